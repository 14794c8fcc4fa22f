/*
 * Keeps what SQL Server reports about tables, views and functions, which SQLite does not record,
 * in three side tables created in both the main and temp schemas. It serves that data back through
 * read-only TEMP views and hard-coded system ObjectMeta. Create and drop calls change the real
 * SQLite object and the side-table rows together. find and load rebuild an ObjectMeta from those
 * rows. A name starting with '#' is routed to the temp schema. prepare must run first, because
 * every lookup and insert here queries the side tables, and system lookups read the views it
 * creates.
 */
#include "catalog.h"

#include "datetime.h"
#include "sqlerror.h"
#include "sqlitestatement.h"
#include "tokenizer.h"

namespace standin {

namespace {

// Template for the side tables; forSchema fills each %s so main and temp get identical copies. IF
// NOT EXISTS makes a second prepare harmless. The unique NOCASE index on name means two objects
// whose names differ only in case cannot share a schema.
const char* const sideTables = R"(
CREATE TABLE IF NOT EXISTS %s._standin_objects (
  id INTEGER PRIMARY KEY, name TEXT NOT NULL COLLATE NOCASE, xtype TEXT NOT NULL, crdate TEXT NOT NULL,
  identity_current INTEGER, definition TEXT);
CREATE UNIQUE INDEX IF NOT EXISTS %s._standin_objects_name ON _standin_objects(name);
CREATE TABLE IF NOT EXISTS %s._standin_columns (
  object INTEGER NOT NULL, colid INTEGER NOT NULL, name TEXT NOT NULL COLLATE NOCASE, type INTEGER NOT NULL,
  nullable INTEGER NOT NULL, is_identity INTEGER NOT NULL, seed INTEGER, increment INTEGER, default_sql TEXT,
  default_text TEXT, xtype INTEGER, length INTEGER, prec INTEGER, scale INTEGER, data_type TEXT, char_length INTEGER,
  num_prec INTEGER, num_scale INTEGER, PRIMARY KEY (object, colid));
CREATE TABLE IF NOT EXISTS %s._standin_keys (
  object INTEGER NOT NULL, name TEXT NOT NULL COLLATE NOCASE, kind INTEGER NOT NULL, columns TEXT NOT NULL);
)";

// Replaces each two-character "%s" with schema and copies everything else, including a '%' not
// followed by 's'; ++p skips the 's'. Example: "%s._standin_keys" with "temp" gives
// "temp._standin_keys".
std::string forSchema(const char* text, const std::string& schema)
{
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            out += schema;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

std::string schemaOf(bool temporary) { return temporary ? "temp" : "main"; }

// The separator goes only between items, so {"a","b"} with "," gives "a,b" and an empty vector
// gives "".
std::string joinNames(const std::vector<std::string>& names, const char* separator)
{
    std::string out;
    for (size_t i = 0; i < names.size(); ++i)
        out += (i ? separator : "") + names[i];
    return out;
}

// Inverse of joinNames with ",": "a,b" gives {"a","b"}, "a," gives {"a",""}, and "" gives one
// empty name. The loop ends on the first search that finds no comma.
std::vector<std::string> splitNames(const std::string& text)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        names.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return names;
}

// Tests run in order, so a type for which more than one test holds gets the first match; integer
// kinds map to INT before the numeric test is reached.
std::string sqliteAffinity(const SqlType& t)
{
    if (t.isInteger())
        return "INT";
    if (t.isNumeric())
        return "REAL";
    if (t.isBinary())
        return "BLOB";
    if (t.isCharacter())
        return "TEXT COLLATE ssci";
    return "TEXT";
}

// Feeds the prec field and NUMERIC_PRECISION: fixed digit counts for integer kinds, Float, Money
// and DateTime; declared precision for Decimal; declared length for Char, VarChar and VarBinary; 0
// for anything else.
int precisionOf(const SqlType& t)
{
    switch (t.type) {
    case ColumnType::Int: return 10;
    case ColumnType::SmallInt: return 5;
    case ColumnType::TinyInt: return 3;
    case ColumnType::BigInt: return 19;
    case ColumnType::Bit: return 1;
    case ColumnType::Decimal: return t.precision;
    case ColumnType::Float: return 53;
    case ColumnType::Money: return 19;
    case ColumnType::DateTime: return 23;
    case ColumnType::Char: case ColumnType::VarChar: case ColumnType::VarBinary: return t.length;
    default: return 0;
    }
}

// Column for a system view's hard-coded schema; not nullable unless asked, with no identity or
// default.
ColumnMeta system(const char* name, SqlType type, bool nullable = false)
{
    ColumnMeta c;
    c.name = name;
    c.type = type;
    c.nullable = nullable;
    return c;
}

}  // namespace

// Compares the upper-cased forms, so the lookup is case-insensitive and returns the first match.
int ObjectMeta::columnIndex(const std::string& column) const
{
    const std::string wanted = upper(column);
    for (size_t i = 0; i < columns.size(); ++i)
        if (upper(columns[i].name) == wanted)
            return static_cast<int>(i);
    return -1;
}

// Returns the first column flagged identity, or null; the pointer points into columns and is valid
// only while this ObjectMeta and its vector are unchanged.
const ColumnMeta* ObjectMeta::identityColumn() const
{
    for (const ColumnMeta& c : columns)
        if (c.identity)
            return &c;
    return nullptr;
}

// Only stores the handle and name; nothing exists in the database until prepare runs.
Catalog::Catalog(sqlite3* db, std::string databaseName) : db_(db), databaseName_(std::move(databaseName)) {}

// The views are TEMP and read only main's side tables, so #temporary tables never appear in them.
// The database name is embedded as a string literal for TABLE_CATALOG.
void Catalog::prepare()
{
    runSql(db_, forSchema(sideTables, "main"));
    runSql(db_, forSchema(sideTables, "temp"));
    const std::string db = quoteString(databaseName_);
    // In the index-columns view, the recursive split appends ',' to the stored list and peels one
    // name per step. Example: "a,b" becomes "a,b,", then (1,"a","b,"), then (2,"b",""), where it
    // stops; the seed row with ordinal 0 is filtered out. Names are joined to columns with c.name
    // on the left, so that column's NOCASE collation applies. is_unique holds for kinds below 3,
    // that is PrimaryKey, Unique and UniqueIndex.
    runSql(db_,
            "CREATE TEMP VIEW IF NOT EXISTS _ss_sysobjects AS SELECT name, id, xtype, 1 AS uid, 0 AS parent_obj, crdate, xtype AS type, "
            "crdate AS refdate, 0 AS status, 0 AS category FROM main._standin_objects;"
            "CREATE TEMP VIEW IF NOT EXISTS _ss_syscolumns AS SELECT name, object AS id, xtype, xtype AS xusertype, length, prec AS xprec, "
            "scale AS xscale, colid, colid AS colorder, prec, scale, nullable AS isnullable, CASE WHEN xtype IN (35, 167, 175) THEN "
            "'SQL_Latin1_General_CP1_CI_AS' END AS collation FROM main._standin_columns;"
            "CREATE TEMP VIEW IF NOT EXISTS _ss_tables AS SELECT "
            + db
            + " AS TABLE_CATALOG, 'dbo' AS TABLE_SCHEMA, name AS TABLE_NAME, CASE xtype WHEN 'V ' THEN 'VIEW' ELSE 'BASE TABLE' END "
              "AS TABLE_TYPE FROM main._standin_objects WHERE xtype IN ('U ', 'V ');"
              "CREATE TEMP VIEW IF NOT EXISTS _ss_columns AS SELECT "
            + db
            + " AS TABLE_CATALOG, 'dbo' AS TABLE_SCHEMA, o.name AS TABLE_NAME, c.name AS COLUMN_NAME, c.colid AS ORDINAL_POSITION, "
              "c.default_text AS COLUMN_DEFAULT, CASE WHEN c.nullable THEN 'YES' ELSE 'NO' END AS IS_NULLABLE, c.data_type AS DATA_TYPE, "
              "c.char_length AS CHARACTER_MAXIMUM_LENGTH, c.num_prec AS NUMERIC_PRECISION, c.num_scale AS NUMERIC_SCALE "
              "FROM main._standin_columns c JOIN main._standin_objects o ON o.id = c.object;"
              // The catalogue views of SQL Server 2005 on: a primary key is the clustered index 1, the
              // other keys and indexes follow in the order they were made.
              "CREATE TEMP VIEW IF NOT EXISTS _ss_sys_indexes AS SELECT object AS object_id, CASE kind WHEN 0 THEN 1 ELSE rowid + 1 END "
              "AS index_id, name, CASE kind WHEN 0 THEN 1 ELSE 2 END AS type, CASE kind WHEN 0 THEN 'CLUSTERED' ELSE 'NONCLUSTERED' END "
              "AS type_desc, CASE WHEN kind < 3 THEN 1 ELSE 0 END AS is_unique, CASE kind WHEN 0 THEN 1 ELSE 0 END AS is_primary_key, "
              "0 AS has_filter FROM main._standin_keys;"
              "CREATE TEMP VIEW IF NOT EXISTS _ss_sys_index_columns AS WITH RECURSIVE split(object, index_id, ordinal, name, rest) AS ("
              "SELECT object, CASE kind WHEN 0 THEN 1 ELSE rowid + 1 END, 0, '', columns || ',' FROM main._standin_keys UNION ALL "
              "SELECT object, index_id, ordinal + 1, substr(rest, 1, instr(rest, ',') - 1), substr(rest, instr(rest, ',') + 1) FROM split "
              "WHERE rest <> '') SELECT s.object AS object_id, s.index_id, s.ordinal AS index_column_id, c.colid AS column_id, "
              "s.ordinal AS key_ordinal, 0 AS is_descending_key, 0 AS is_included_column FROM split s JOIN main._standin_columns c ON "
              "c.object = s.object AND c.name = s.name WHERE s.ordinal > 0;"
              "CREATE TEMP VIEW IF NOT EXISTS _ss_sys_columns AS SELECT object AS object_id, colid AS column_id, name, nullable AS "
              "is_nullable, is_identity FROM main._standin_columns;");
}

// Upper-cases both parts and matches against fixed names, returning a read-only ObjectMeta with id
// 0 whose sqlName is one of the temp views. Each column list must follow the order of the view's
// SELECT. sysobjects and syscolumns accept an empty, dbo or sys schema. The sys.* views need SYS
// written out, and INFORMATION_SCHEMA views need that schema. Anything else returns nullopt so
// find can go on to user objects.
std::optional<ObjectMeta> Catalog::systemObject(const std::string& schema, const std::string& objectName) const
{
    const std::string s = upper(schema);
    const std::string o = upper(objectName);
    // Shared varchar(128) type for every name-like column in these views.
    const SqlType name = SqlType::varchar(128);
    ObjectMeta meta;
    meta.system = true;
    meta.xtype = "S ";
    meta.name = objectName;
    if ((s.empty() || s == "DBO" || s == "SYS") && o == "SYSOBJECTS") {
        meta.sqlName = "_ss_sysobjects";
        meta.columns = {system("name", name), system("id", SqlType::of(ColumnType::Int)), system("xtype", SqlType::of(ColumnType::Char, 2)),
                        system("uid", SqlType::of(ColumnType::SmallInt)), system("parent_obj", SqlType::of(ColumnType::Int)),
                        system("crdate", SqlType::of(ColumnType::DateTime)), system("type", SqlType::of(ColumnType::Char, 2)),
                        system("refdate", SqlType::of(ColumnType::DateTime)), system("status", SqlType::of(ColumnType::Int)),
                        system("category", SqlType::of(ColumnType::Int))};
        return meta;
    }
    if ((s.empty() || s == "DBO" || s == "SYS") && o == "SYSCOLUMNS") {
        meta.sqlName = "_ss_syscolumns";
        const SqlType smallint = SqlType::of(ColumnType::SmallInt);
        const SqlType tinyint = SqlType::of(ColumnType::TinyInt);
        meta.columns = {system("name", name), system("id", SqlType::of(ColumnType::Int)), system("xtype", tinyint),
                        system("xusertype", smallint), system("length", smallint), system("xprec", tinyint), system("xscale", tinyint),
                        system("colid", smallint), system("colorder", smallint), system("prec", smallint, true),
                        system("scale", SqlType::of(ColumnType::Int), true), system("isnullable", SqlType::of(ColumnType::Int)),
                        system("collation", name, true)};
        return meta;
    }
    // An unqualified "indexes" does not match here and falls through to user objects.
    if (s == "SYS" && o == "INDEXES") {
        meta.sqlName = "_ss_sys_indexes";
        const SqlType bit = SqlType::of(ColumnType::Bit);
        meta.columns = {system("object_id", SqlType::of(ColumnType::Int)), system("index_id", SqlType::of(ColumnType::Int)),
                        system("name", name, true), system("type", SqlType::of(ColumnType::TinyInt)),
                        system("type_desc", SqlType::varchar(60), true), system("is_unique", bit),
                        system("is_primary_key", bit), system("has_filter", bit)};
        return meta;
    }
    if (s == "SYS" && o == "INDEX_COLUMNS") {
        meta.sqlName = "_ss_sys_index_columns";
        const SqlType integer = SqlType::of(ColumnType::Int);
        const SqlType bit = SqlType::of(ColumnType::Bit);
        meta.columns = {system("object_id", integer), system("index_id", integer), system("index_column_id", integer),
                        system("column_id", integer), system("key_ordinal", SqlType::of(ColumnType::TinyInt)),
                        system("is_descending_key", bit), system("is_included_column", bit)};
        return meta;
    }
    if (s == "SYS" && o == "COLUMNS") {
        meta.sqlName = "_ss_sys_columns";
        const SqlType bit = SqlType::of(ColumnType::Bit);
        meta.columns = {system("object_id", SqlType::of(ColumnType::Int)), system("column_id", SqlType::of(ColumnType::Int)),
                        system("name", name, true), system("is_nullable", bit), system("is_identity", bit)};
        return meta;
    }
    if (s == "INFORMATION_SCHEMA" && o == "TABLES") {
        meta.sqlName = "_ss_tables";
        meta.columns = {system("TABLE_CATALOG", name, true), system("TABLE_SCHEMA", name, true), system("TABLE_NAME", name),
                        system("TABLE_TYPE", SqlType::varchar(10), true)};
        return meta;
    }
    if (s == "INFORMATION_SCHEMA" && o == "COLUMNS") {
        meta.sqlName = "_ss_columns";
        meta.columns = {system("TABLE_CATALOG", name, true), system("TABLE_SCHEMA", name, true), system("TABLE_NAME", name),
                        system("COLUMN_NAME", name), system("ORDINAL_POSITION", SqlType::of(ColumnType::Int)),
                        system("COLUMN_DEFAULT", SqlType::varchar(4000), true), system("IS_NULLABLE", SqlType::varchar(3), true),
                        system("DATA_TYPE", name, true), system("CHARACTER_MAXIMUM_LENGTH", SqlType::of(ColumnType::Int), true),
                        system("NUMERIC_PRECISION", SqlType::of(ColumnType::TinyInt), true),
                        system("NUMERIC_SCALE", SqlType::of(ColumnType::Int), true)};
        return meta;
    }
    return std::nullopt;
}

// Reads name parts from the end: erp.dbo.X gives database ERP, schema dbo, object X. '#' names
// ignore the schema and need no database or TEMPDB. Other names need no database or this database,
// compared case-insensitively. System objects are tried before the dbo check, so sys.* and
// INFORMATION_SCHEMA resolve; an unqualified "sysobjects" resolves to the system view even if a
// user table carries that name.
std::optional<ObjectMeta> Catalog::find(const Name& name) const
{
    if (name.empty())
        return std::nullopt;
    const std::string& object = name.back();
    const std::string schema = name.size() >= 2 ? name[name.size() - 2] : std::string();
    const std::string database = name.size() >= 3 ? upper(name[name.size() - 3]) : std::string();
    if (isTemporary(object)) {
        if (!database.empty() && database != "TEMPDB")
            return std::nullopt;
        return load(object, true);
    }
    if (!database.empty() && database != upper(databaseName_))
        return std::nullopt;
    if (auto meta = systemObject(schema, object))
        return meta;
    if (!schema.empty() && upper(schema) != "DBO")
        return std::nullopt;
    return load(object, false);
}

// Three queries: the object row, its columns by colid, and its keys by rowid, which is creation
// order. The name comparison uses the column's NOCASE collation, so lookup ignores case while
// meta.name keeps the stored spelling. sqlName carries the schema prefix so later SQL reaches the
// right schema.
std::optional<ObjectMeta> Catalog::load(const std::string& objectName, bool temporary) const
{
    const std::string schema = schemaOf(temporary);
    SqliteStatement objects(db_, "SELECT id, name, xtype, identity_current, definition FROM " + schema + "._standin_objects WHERE name = ?1");
    objects.bind(1, objectName);
    // No row means no such object; checkFree relies on this nullopt.
    if (!objects.step())
        return std::nullopt;
    ObjectMeta meta;
    meta.id = objects.integer(0);
    meta.name = objects.text(1);
    meta.xtype = objects.text(2);
    meta.temporary = temporary;
    meta.sqlName = (temporary ? "temp." : "main.") + quoteIdentifier(meta.name);
    if (!objects.isNull(3))
        meta.identityCurrent = objects.integer(3);
    meta.definition = objects.text(4);
    SqliteStatement columns(db_, "SELECT name, type, nullable, is_identity, seed, increment, default_sql, default_text FROM " + schema
                                     + "._standin_columns WHERE object = ?1 ORDER BY colid");
    columns.bind(1, meta.id);
    while (columns.step()) {
        ColumnMeta c;
        c.name = columns.text(0);
        c.type = decodeType(columns.integer(1));
        c.nullable = columns.integer(2) != 0;
        c.identity = columns.integer(3) != 0;
        c.seed = columns.integer(4);
        c.increment = columns.integer(5);
        c.defaultSql = columns.text(6);
        c.defaultText = columns.text(7);
        meta.columns.push_back(std::move(c));
    }
    SqliteStatement keys(db_, "SELECT name, kind, columns FROM " + schema + "._standin_keys WHERE object = ?1 ORDER BY rowid");
    keys.bind(1, meta.id);
    while (keys.step())
        meta.keys.push_back({keys.text(0), static_cast<KeyMeta::Kind>(keys.integer(1)), splitNames(keys.text(2))});
    return meta;
}

// Main ids count up from 1001 and temp ids count down from -1001, so the two schemas never
// collide. Example: an empty main gives 1001, and a max of 1005 gives 1006. Because ids come from
// the current max or min, dropping the extreme object lets its id be reused.
long long Catalog::nextId(bool temporary) const
{
    SqliteStatement s(db_, temporary ? "SELECT coalesce(min(id), -1000) - 1 FROM temp._standin_objects"
                                     : "SELECT coalesce(max(id), 1000) + 1 FROM main._standin_objects");
    s.step();
    return s.integer(0);
}

// Searches only the schema that the name's leading '#' selects.
void Catalog::checkFree(const std::string& name) const
{
    if (load(name, isTemporary(name)))
        throw errors::alreadyExists(name);
}

// Identity and keys are not expressed here; the default expression is wrapped in parentheses, as
// SQLite requires for a non-literal DEFAULT.
std::string Catalog::sqliteColumn(const ColumnMeta& c)
{
    std::string sql = quoteIdentifier(c.name) + " " + sqliteAffinity(c.type);
    if (!c.nullable)
        sql += " NOT NULL";
    if (!c.defaultSql.empty())
        sql += " DEFAULT (" + c.defaultSql + ")";
    return sql;
}

void Catalog::recordColumns(long long id, bool temporary, const std::vector<ColumnMeta>& columns, int firstColid)
{
    SqliteStatement insert(db_, "INSERT INTO " + schemaOf(temporary)
                                    + "._standin_columns (object, colid, name, type, nullable, is_identity, seed, increment, default_sql, "
                                      "default_text, xtype, length, prec, scale, data_type, char_length, num_prec, num_scale) "
                                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)");
    int colid = firstColid;
    for (const ColumnMeta& c : columns) {
        const SqlType& t = c.type;
        insert.bind(1, id).bind(2, static_cast<long long>(colid++)).bind(3, c.name).bind(4, encodeType(t));
        insert.bind(5, static_cast<long long>(c.nullable)).bind(6, static_cast<long long>(c.identity));
        insert.bind(7, c.seed).bind(8, c.increment);
        // An empty default is stored as NULL, so COLUMN_DEFAULT shows NULL rather than an empty
        // string.
        insert.bind(9, c.defaultSql.empty() ? Value::null() : Value::ofText(c.defaultSql));
        insert.bind(10, c.defaultText.empty() ? Value::null() : Value::ofText(c.defaultText));
        insert.bind(11, static_cast<long long>(t.xtype())).bind(12, static_cast<long long>(t.storageLength()));
        insert.bind(13, static_cast<long long>(precisionOf(t)));
        // Scale: a Decimal's own scale, 0 for integer kinds, 4 for Money, NULL otherwise.
        insert.bind(14, t.type == ColumnType::Decimal ? Value::ofInteger(t.scale) : t.isInteger() ? Value::ofInteger(0)
                                                                                     : t.type == ColumnType::Money ? Value::ofInteger(4)
                                                                                                                   : Value::null());
        insert.bind(15, t.type == ColumnType::Decimal ? std::string("decimal") : t.name());
        const bool character = t.isCharacter() || t.isBinary();
        // Character maximum length: 2147483647 for Text and Image, the declared length for other
        // character and binary types, NULL for the rest.
        insert.bind(16, character ? Value::ofInteger(t.type == ColumnType::Text || t.type == ColumnType::Image ? 2147483647 : t.length)
                                  : Value::null());
        insert.bind(17, t.isNumeric() ? Value::ofInteger(precisionOf(t)) : Value::null());
        // Numeric scale is NULL for Float and non-numeric types; Money reports 4 and integers 0.
        insert.bind(18, t.isNumeric() && t.type != ColumnType::Float ? Value::ofInteger(t.type == ColumnType::Decimal ? t.scale : t.type == ColumnType::Money ? 4 : 0)
                                                                      : Value::null());
        insert.step();
        insert.reset();
    }
}

// Order matters: checkFree throws before anything is created, then SQLite's table, then the object
// row, columns and keys. Any key that is not PrimaryKey becomes a UNIQUE constraint in the DDL.
// Each key is recorded with its own kind.
long long Catalog::createTable(const std::string& name, const std::vector<ColumnMeta>& columns, const std::vector<KeyMeta>& keys)
{
    const bool temporary = isTemporary(name);
    checkFree(name);
    std::string ddl = std::string("CREATE ") + (temporary ? "TEMP " : "") + "TABLE " + quoteIdentifier(name) + " (";
    for (size_t i = 0; i < columns.size(); ++i)
        ddl += (i ? ", " : "") + sqliteColumn(columns[i]);
    for (const KeyMeta& key : keys) {
        std::vector<std::string> quoted;
        for (const std::string& c : key.columns)
            quoted.push_back(quoteIdentifier(c));
        ddl += std::string(", ") + (key.kind == KeyMeta::Kind::PrimaryKey ? "PRIMARY KEY (" : "UNIQUE (") + joinNames(quoted, ", ") + ")";
    }
    ddl += ")";
    runSql(db_, ddl);
    const long long id = nextId(temporary);
    SqliteStatement insert(db_, "INSERT INTO " + schemaOf(temporary) + "._standin_objects (id, name, xtype, crdate) VALUES (?1, ?2, 'U ', ?3)");
    insert.bind(1, id).bind(2, name).bind(3, DateTime::now().canonical());
    insert.step();
    recordColumns(id, temporary, columns, 1);
    SqliteStatement key(db_, "INSERT INTO " + schemaOf(temporary) + "._standin_keys (object, name, kind, columns) VALUES (?1, ?2, ?3, ?4)");
    for (const KeyMeta& k : keys) {
        // Key columns are stored comma-joined; load splits them with splitNames, and the
        // index-columns view splits them in SQL.
        key.bind(1, id).bind(2, k.name).bind(3, static_cast<long long>(k.kind)).bind(4, joinNames(k.columns, ","));
        key.step();
        key.reset();
    }
    return id;
}

// Views always go into main and get xtype 'V ' with the definition text. The column list renames
// the SELECT's outputs by position, so sqliteSelect must yield them in the same order as columns.
long long Catalog::createView(const std::string& name, const std::vector<ColumnMeta>& columns, const std::string& sqliteSelect,
                              const std::string& definition)
{
    checkFree(name);
    std::vector<std::string> names;
    for (const ColumnMeta& c : columns)
        names.push_back(quoteIdentifier(c.name));
    runSql(db_, "CREATE VIEW main." + quoteIdentifier(name) + " (" + joinNames(names, ", ") + ") AS " + sqliteSelect);
    const long long id = nextId(false);
    SqliteStatement insert(db_, "INSERT INTO main._standin_objects (id, name, xtype, crdate, definition) VALUES (?1, ?2, 'V ', ?3, ?4)");
    insert.bind(1, id).bind(2, name).bind(3, DateTime::now().canonical()).bind(4, definition);
    insert.step();
    recordColumns(id, false, columns, 1);
    return id;
}

// Records only a catalog row with xtype 'FN' and no columns; no SQLite object is created, which is
// why drop issues no DROP for it.
long long Catalog::createFunction(const std::string& name, const std::string& definition)
{
    checkFree(name);
    const long long id = nextId(false);
    SqliteStatement insert(db_, "INSERT INTO main._standin_objects (id, name, xtype, crdate, definition) VALUES (?1, ?2, 'FN', ?3, ?4)");
    insert.bind(1, id).bind(2, name).bind(3, DateTime::now().canonical()).bind(4, definition);
    insert.step();
    return id;
}

// The duplicate check uses table.keys as loaded, case-insensitively. The SQLite index is named
// table$index in the table's schema, so the same index name on two tables does not clash there.
// The recorded kind is UniqueIndex or Index.
void Catalog::createIndex(const ObjectMeta& table, const std::string& indexName, bool unique, const std::vector<std::string>& columns)
{
    for (const KeyMeta& k : table.keys) {
        if (upper(k.name) == upper(indexName))
            throw SqlError(1913, "The operation failed because an index or statistics with name '" + indexName + "' already exists on table '"
                                     + table.name + "'.");
    }
    std::vector<std::string> quoted;
    for (const std::string& c : columns)
        quoted.push_back(quoteIdentifier(c));
    const std::string schema = schemaOf(table.temporary);
    runSql(db_, std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " + schema + "." + quoteIdentifier(table.name + "$" + indexName)
                     + " ON " + quoteIdentifier(table.name) + " (" + joinNames(quoted, ", ") + ")");
    SqliteStatement key(db_, "INSERT INTO " + schema + "._standin_keys (object, name, kind, columns) VALUES (?1, ?2, ?3, ?4)");
    key.bind(1, table.id).bind(2, indexName);
    key.bind(3, static_cast<long long>(unique ? KeyMeta::Kind::UniqueIndex : KeyMeta::Kind::Index)).bind(4, joinNames(columns, ","));
    key.step();
}

// IF EXISTS keeps a missing SQLite index from raising an error; the row delete matches the name
// through the NOCASE column.
void Catalog::dropIndex(const ObjectMeta& table, const std::string& indexName)
{
    const std::string schema = schemaOf(table.temporary);
    runSql(db_, "DROP INDEX IF EXISTS " + schema + "." + quoteIdentifier(table.name + "$" + indexName));
    SqliteStatement remove(db_, "DELETE FROM " + schema + "._standin_keys WHERE object = ?1 AND name = ?2");
    remove.bind(1, table.id).bind(2, indexName);
    remove.step();
}

// The duplicate check is case-insensitive through columnIndex. The new colid is the current column
// count plus one, so table must reflect every column already added.
void Catalog::addColumn(const ObjectMeta& table, const ColumnMeta& column)
{
    if (table.columnIndex(column.name) >= 0)
        throw SqlError(2705, "Column names in each table must be unique. Column name '" + column.name + "' in table '" + table.name
                                 + "' is specified more than once.");
    runSql(db_, "ALTER TABLE " + table.sqlName + " ADD COLUMN " + sqliteColumn(column));
    recordColumns(table.id, table.temporary, {column}, static_cast<int>(table.columns.size()) + 1);
}

// Drops the SQLite view or table first (functions have none), then removes the object's rows from
// columns, keys and objects in the object's own schema.
void Catalog::drop(const ObjectMeta& object)
{
    const std::string schema = schemaOf(object.temporary);
    if (object.isView())
        runSql(db_, "DROP VIEW " + object.sqlName);
    else if (object.xtype == "U ")
        runSql(db_, "DROP TABLE " + object.sqlName);
    for (const char* table : {"_standin_columns", "_standin_keys"}) {
        SqliteStatement remove(db_, "DELETE FROM " + schema + "." + table + " WHERE object = ?1");
        remove.bind(1, object.id);
        remove.step();
    }
    SqliteStatement remove(db_, "DELETE FROM " + schema + "._standin_objects WHERE id = ?1");
    remove.bind(1, object.id);
    remove.step();
}

// nullopt writes NULL, which load turns back into an empty identityCurrent.
void Catalog::setIdentityCurrent(const ObjectMeta& table, std::optional<long long> value)
{
    SqliteStatement update(db_, "UPDATE " + schemaOf(table.temporary) + "._standin_objects SET identity_current = ?1 WHERE id = ?2");
    update.bind(1, value ? Value::ofInteger(*value) : Value::null()).bind(2, table.id);
    update.step();
}

}  // namespace standin
