// CREATE TABLE / VIEW / INDEX / FUNCTION, ALTER TABLE ... ADD, DROP and TRUNCATE.
#include "convert.h"
#include "session.h"
#include "sqlerror.h"
#include "sqlitestatement.h"
#include "tokenizer.h"

#include <algorithm>
#include <functional>

namespace standin {

namespace {

std::string generatedKeyName(const char* prefix, const std::string& table)
{
    // SQL Server names unnamed keys PK__<table>__<16 hex digits>.
    const size_t hash = std::hash<std::string>{}(table + std::to_string(DateTime::now().ticks));
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llX", static_cast<unsigned long long>(hash));
    return std::string(prefix) + "__" + table.substr(0, 8) + "__" + hex;
}

}  // namespace

void Session::Impl::runTruncate(const Statement& s)
{
    const std::optional<ObjectMeta> table = catalog->find(s.target);
    if (!table || !table->isTable() || table->system)
        throw SqlError(4701, "Cannot find the object \"" + s.target.back() + "\" because it does not exist or you do not have permissions.");
    atomically(!table->temporary, [&] {
        runSql(db, "DELETE FROM " + table->sqlName);
        catalog->setIdentityCurrent(*table, std::nullopt);
    });
}

void Session::Impl::runCreateTable(const Statement& s)
{
    const std::string name = s.target.back();
    const Environment env = environment();
    Translator translator(*catalog, env, true);
    std::vector<ColumnMeta> columns;
    std::vector<KeyMeta> keys;
    for (const ColumnDef& d : s.columnDefs) {
        for (const ColumnMeta& c : columns)
            if (upper(c.name) == upper(d.name))
                throw SqlError(2705, "Column names in each table must be unique. Column name '" + d.name + "' in table '" + name
                                         + "' is specified more than once.");
        ColumnMeta c;
        c.name = d.name;
        c.type = d.type;
        c.nullable = d.nullable;
        c.identity = d.identity;
        c.seed = d.seed;
        c.increment = d.increment;
        if (d.identity) {
            if (!(d.type.isInteger() && d.type.type != ColumnType::Bit) && !(d.type.type == ColumnType::Decimal && d.type.scale == 0))
                throw SqlError(2749, "Identity column '" + d.name + "' must be of data type int, bigint, smallint, tinyint, or decimal or numeric "
                                     "with a scale of 0, and constrained to be nonnullable.");
            for (const ColumnMeta& other : columns)
                if (other.identity)
                    throw SqlError(2744, "Multiple identity columns specified for table '" + name
                                             + "'. Only one identity column per table is allowed.");
        }
        if (d.defaultValue) {
            if (d.identity)
                throw SqlError(1754, "Defaults cannot be created on columns with an IDENTITY attribute. Table '" + name + "', column '" + d.name + "'.");
            std::tie(c.defaultSql, c.defaultText) = translator.columnDefault(*d.defaultValue, d.type);
        }
        if (d.primaryKey || d.unique)
            keys.push_back({d.constraintName.empty() ? generatedKeyName(d.primaryKey ? "PK" : "UQ", name) : d.constraintName,
                            d.primaryKey ? KeyMeta::Kind::PrimaryKey : KeyMeta::Kind::Unique, {d.name}});
        columns.push_back(std::move(c));
    }
    for (const TableConstraint& t : s.constraints)
        keys.push_back({t.name.empty() ? generatedKeyName(t.primaryKey ? "PK" : "UQ", name) : t.name,
                        t.primaryKey ? KeyMeta::Kind::PrimaryKey : KeyMeta::Kind::Unique, t.columns});
    int primaryKeys = 0;
    for (const KeyMeta& k : keys) {
        if (k.kind == KeyMeta::Kind::PrimaryKey && ++primaryKeys > 1)
            throw SqlError(8110, "Cannot add multiple PRIMARY KEY constraints to table '" + name + "'.");
        for (const std::string& column : k.columns) {
            auto it = std::find_if(columns.begin(), columns.end(), [&](const ColumnMeta& c) { return upper(c.name) == upper(column); });
            if (it == columns.end())
                throw SqlError(1911, "Column name '" + column + "' does not exist in the target table or view.");
            if (k.kind == KeyMeta::Kind::PrimaryKey)
                it->nullable = false;
        }
    }
    atomically(!Catalog::isTemporary(name), [&] { catalog->createTable(name, columns, keys); });
}

void Session::Impl::runCreateView(const Statement& s)
{
    const std::string name = s.target.back();
    if (Catalog::isTemporary(name))
        throw SqlError(4103, "\"" + name + "\": Temporary views are not allowed.");
    const Environment env = environment();
    atomically(true, [&] {
        Translator translator(*catalog, env, true);
        const TranslatedQuery q = translator.query(*s.query);
        std::vector<ColumnMeta> columns;
        if (!s.columns.empty() && s.columns.size() != q.columns.size())
            throw SqlError(8159, "'" + name + "' has fewer columns than were specified in the column list.");
        for (size_t i = 0; i < q.columns.size(); ++i) {
            ColumnMeta c;
            c.name = s.columns.empty() ? q.columns[i].name : s.columns[i];
            c.type = concrete(q.columns[i].type);
            c.nullable = q.columns[i].nullable;
            if (c.name.empty())
                throw SqlError(4511, "Create View or Function failed because no column name was specified for column " + std::to_string(i + 1) + ".");
            for (const ColumnMeta& other : columns)
                if (upper(other.name) == upper(c.name))
                    throw SqlError(4506, "Column names in each view or function must be unique. Column name '" + c.name + "' in view or function '"
                                             + name + "' is specified more than once.");
            columns.push_back(std::move(c));
        }
        if (q.sql.find("temp.") != std::string::npos)
            throw SqlError(4508, "Views or functions are not allowed on temporary tables. Table names that begin with '#' denote temporary tables.");
        catalog->createView(name, columns, q.sql, s.sourceText);
    });
}

void Session::Impl::runCreateIndex(const Statement& s)
{
    const std::optional<ObjectMeta> table = catalog->find(s.target);
    if (!table || !table->isTable() || table->system)
        throw errors::invalidObject(nameText(s.target));
    for (const std::string& column : s.columns)
        if (table->columnIndex(column) < 0)
            throw SqlError(1911, "Column name '" + column + "' does not exist in the target table or view.");
    atomically(!table->temporary, [&] { catalog->createIndex(*table, s.names[0][0], s.objectKind == "UNIQUE", s.columns); });
}

void Session::Impl::runAlter(const Statement& s)
{
    const std::optional<ObjectMeta> table = catalog->find(s.target);
    if (!table || !table->isTable() || table->system)
        throw errors::invalidObject(nameText(s.target));
    const Environment env = environment();
    Translator translator(*catalog, env, true);
    atomically(!table->temporary, [&] {
        ObjectMeta current = *table;
        for (const ColumnDef& d : s.columnDefs) {
            if (d.identity || d.primaryKey || d.unique)
                throw errors::unsupported("ALTER TABLE ... ADD of identity or key columns");
            ColumnMeta c;
            c.name = d.name;
            c.type = d.type;
            c.nullable = d.nullable;
            if (d.defaultValue)
                std::tie(c.defaultSql, c.defaultText) = translator.columnDefault(*d.defaultValue, d.type);
            if (!c.nullable && c.defaultSql.empty()) {
                SqliteStatement rows(db, "SELECT 1 FROM " + current.sqlName + " LIMIT 1");
                if (rows.step())
                    throw SqlError(4901, "ALTER TABLE only allows columns to be added that can contain nulls, or have a DEFAULT definition "
                                         "specified, or the column being added is an identity or timestamp column, or alternatively if none of "
                                         "the previous conditions are satisfied the table must be empty to allow addition of this column. Column '"
                                             + c.name + "' cannot be added to non-empty table '" + current.name
                                             + "' because it does not satisfy these conditions.",
                                   ErrorScope::Statement);
                c.defaultSql = sqlLiteral(storeValue(Value::ofInteger(0), SqlType::of(ColumnType::Int), c.type, DateOrder::YMD));
            }
            catalog->addColumn(current, c);
            current.columns.push_back(c);
        }
    });
}

void Session::Impl::runDrop(const Statement& s)
{
    const std::string kind = s.objectKind;
    for (const Name& name : s.names) {
        if (kind == "INDEX") {
            if (name.size() < 2)
                throw SqlError(159, "Must specify the table name and index name for the DROP INDEX statement.");
            const Name tableName(name.begin(), name.end() - 1);
            const std::optional<ObjectMeta> table = catalog->find(tableName);
            const bool exists = table && std::any_of(table->keys.begin(), table->keys.end(), [&](const KeyMeta& k) {
                                    return (k.kind == KeyMeta::Kind::Index || k.kind == KeyMeta::Kind::UniqueIndex) && upper(k.name) == upper(name.back());
                                });
            if (!exists) {
                if (s.ifExists)
                    continue;
                throw SqlError(3701, "Cannot drop the index '" + nameText(name) + "', because it does not exist or you do not have permission.",
                               ErrorScope::Statement, 11, 7);
            }
            atomically(!table->temporary, [&] { catalog->dropIndex(*table, name.back()); });
            continue;
        }
        const std::optional<ObjectMeta> object = catalog->find(name);
        const std::string noun = kind == "TABLE" ? "table" : kind == "VIEW" ? "view" : "function";
        const bool matches = object && !object->system
                             && ((kind == "TABLE" && object->xtype == "U ") || (kind == "VIEW" && object->xtype == "V ")
                                 || (kind == "FUNCTION" && object->xtype == "FN"));
        if (!matches) {
            if (object && !object->system && !matches) {
                const std::string is = object->xtype == "U " ? "table" : object->xtype == "V " ? "view" : "function";
                const std::string use = object->xtype == "U " ? "DROP TABLE" : object->xtype == "V " ? "DROP VIEW" : "DROP FUNCTION";
                throw SqlError(3705, "Cannot use DROP " + kind + " with '" + name.back() + "' because '" + name.back() + "' is a " + is + ". Use "
                                         + use + ".", ErrorScope::Statement);
            }
            if (s.ifExists)
                continue;
            throw SqlError(3701, "Cannot drop the " + noun + " '" + nameText(name) + "', because it does not exist or you do not have permission.",
                           ErrorScope::Statement, 11, 5);
        }
        atomically(!object->temporary, [&] { catalog->drop(*object); });
        identityInsert.erase(upper(object->name));
    }
}

}  // namespace standin
