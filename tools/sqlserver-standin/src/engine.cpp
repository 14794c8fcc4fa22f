#include "engine.h"

#include "applocks.h"
#include "convert.h"
#include "parser.h"
#include "session.h"
#include "sqlerror.h"
#include "sqlitestatement.h"
#include "tokenizer.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

namespace standin {

namespace {

// The batch was cancelled while a statement ran.
struct Cancelled {};

std::string keyText(const Value& v, const SqlType& type)
{
    if (v.kind == Value::Kind::Null)
        return "<NULL>";
    if (type.isDateTime())
        return v.bytes;
    return convertValue(v, type, SqlType::of(ColumnType::Text), 0, DateOrder::YMD).bytes;
}

ColumnInfo columnInfo(const OutputColumn& column)
{
    OutputColumn c = column;
    c.type = concrete(c.type);
    ColumnInfo info;
    info.name = c.name;
    info.type = c.type.type;
    info.nullable = c.nullable;
    info.national = c.type.national && c.type.isCharacter();
    switch (c.type.type) {
    case ColumnType::Char: case ColumnType::VarChar: case ColumnType::VarBinary: info.length = c.type.length; break;
    case ColumnType::Decimal:
        info.precision = c.type.precision;
        info.scale = c.type.scale;
        break;
    default: break;
    }
    return info;
}

// A stored value as the client receives it for a column of the given type.
Value outputValue(const Value& v, const SqlType& type)
{
    if (v.kind == Value::Kind::Null)
        return v;
    switch (type.type) {
    case ColumnType::Int: case ColumnType::SmallInt: case ColumnType::TinyInt: case ColumnType::BigInt: case ColumnType::Bit:
        if (v.kind == Value::Kind::Integer && type.type == ColumnType::Int && v.integer != static_cast<int>(v.integer))
            throw SqlError(8115, "Arithmetic overflow error converting expression to data type int.", ErrorScope::Statement);
        if (v.kind == Value::Kind::Integer)
            return v;
        return convertValue(v, SqlType::null(), type, 0, DateOrder::YMD);
    case ColumnType::Decimal:
        if (v.kind == Value::Kind::Integer)
            return Value::ofText(formatDecimal(static_cast<double>(v.integer), type.scale));
        if (v.kind == Value::Kind::Real)
            return Value::ofText(formatDecimal(v.real, type.scale));
        return v;
    case ColumnType::Money:
        if (v.kind == Value::Kind::Integer || v.kind == Value::Kind::Real)
            return Value::ofText(formatDecimal(v.kind == Value::Kind::Integer ? static_cast<double>(v.integer) : v.real, 4));
        return v;
    case ColumnType::Float:
        if (v.kind == Value::Kind::Integer)
            return Value::ofReal(static_cast<double>(v.integer));
        return v;
    case ColumnType::DateTime:
        if (v.kind == Value::Kind::Integer || v.kind == Value::Kind::Real)
            return convertValue(v, SqlType::null(), type, 0, DateOrder::YMD);
        return v;
    case ColumnType::Char: case ColumnType::VarChar: case ColumnType::Text:
        if (v.kind == Value::Kind::Text)
            return v;
        if (v.kind == Value::Kind::Bytes)
            return Value::ofText(v.bytes);
        return Value::ofText(convertValue(v, SqlType::null(), SqlType::of(ColumnType::Text), 0, DateOrder::YMD).bytes);
    case ColumnType::VarBinary: case ColumnType::Image:
        if (v.kind == Value::Kind::Text)
            return Value::ofBytes(v.bytes);
        return v;
    }
    return v;
}

// The options one SET names: SET ANSI_NULLS, QUOTED_IDENTIFIER ON names two.
std::vector<std::string> optionNames(const Statement& s)
{
    std::vector<std::string> names;
    size_t start = 0;
    for (;;) {
        const size_t comma = s.option.find(',', start);
        names.push_back(s.option.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return names;
        start = comma + 1;
    }
}

// Refuses the SET options whose effect the engine does not reproduce. Runs over the whole
// batch before any statement, as SQL Server rejects a batch it cannot compile.
void checkOption(const Statement& s)
{
    if (s.option == "DATEFORMAT" || s.option == "IDENTITY_INSERT")
        return;
    const std::string& value = s.optionValue;
    // Options whose ON state is what the engine does anyway; OFF would change results.
    static const std::set<std::string> onOnly = {"ANSI_NULLS", "ANSI_WARNINGS", "ANSI_PADDING", "QUOTED_IDENTIFIER", "CONCAT_NULL_YIELDS_NULL",
                                                 "ANSI_NULL_DFLT_ON", "ANSI_DEFAULTS"};
    // Options the session keeps and the engine follows either way.
    static const std::set<std::string> followed = {"NOCOUNT", "XACT_ABORT"};
    // Options that do not touch results at all.
    static const std::set<std::string> harmless = {"ARITHABORT", "TEXTSIZE", "LOCK_TIMEOUT", "DEADLOCK_PRIORITY", "NUMERIC_ROUNDABORT",
                                                   "CURSOR_CLOSE_ON_COMMIT", "ARITHIGNORE", "TRANSACTION", "QUERY_GOVERNOR_COST_LIMIT",
                                                   "STATISTICS", "SHOWPLAN_ALL", "NOEXEC"};
    for (const std::string& option : optionNames(s)) {
        if (followed.count(option)) {
            if (value != "ON" && value != "OFF")
                throw errors::syntax(value);
        } else if (onOnly.count(option)) {
            if (value != "ON")
                throw errors::unsupported("SET " + option + " " + value);
        } else if (option == "IMPLICIT_TRANSACTIONS" || option == "FMTONLY" || option == "PARSEONLY" || option == "FORCEPLAN"
                   || option == "SHOWPLAN_TEXT" || option == "SHOWPLAN_XML") {
            if (value != "OFF")
                throw errors::unsupported("SET " + option + " " + value);
        } else if (option == "ROWCOUNT") {
            if (value != "0")
                throw errors::unsupported("SET ROWCOUNT " + value);
        } else if (option == "LANGUAGE") {
            const std::string language = upper(value);
            if (language != "US_ENGLISH" && language != "ENGLISH")
                throw errors::unsupported("SET LANGUAGE " + value);
        } else if (option == "DATEFIRST") {
            if (value != "7")
                throw errors::unsupported("SET DATEFIRST " + value);
        } else if (!harmless.count(option) || (option == "NOEXEC" && value != "OFF")) {
            throw errors::unsupported("SET " + option);
        }
    }
}

void checkOptions(const Statement& s)
{
    if (s.kind == Statement::Kind::SetOption)
        checkOption(s);
    for (const StatementPtr& inner : s.body)
        checkOptions(*inner);
    if (s.thenBranch)
        checkOptions(*s.thenBranch);
    if (s.elseBranch)
        checkOptions(*s.elseBranch);
}

}  // namespace

SqlType concrete(const SqlType& t)
{
    return t.unknown ? SqlType::of(ColumnType::Int) : t;
}

Database::Database(std::string path) : path_(std::move(path)) {}

std::string Database::name() const { return std::filesystem::path(path_).stem().string(); }

Environment Session::Impl::environment()
{
    return environment(variables);
}

Environment Session::Impl::environment(const std::map<std::string, Variable>& declared)
{
    Environment env;
    env.dateOrder = functions.dateOrder;
    env.databaseName = databaseName;
    env.variable = [&declared](const std::string& name) -> const Variable* {
        auto it = declared.find(upper(name));
        return it == declared.end() ? nullptr : &it->second;
    };
    env.systemVariable = [this](const std::string& name) -> std::optional<Value> {
        if (name == "@@ROWCOUNT") return Value::ofInteger(rowCount);
        if (name == "@@ERROR") return Value::ofInteger(lastError);
        if (name == "@@TRANCOUNT") return Value::ofInteger(tranCount);
        if (name == "@@IDENTITY") return lastIdentity ? Value::ofInteger(*lastIdentity) : Value::null();
        if (name == "@@SPID") return Value::ofInteger(51);
        if (name == "@@DATEFIRST") return Value::ofInteger(7);
        if (name == "@@MAX_PRECISION") return Value::ofInteger(38);
        if (name == "@@LANGUAGE") return Value::ofText("us_english");
        if (name == "@@SERVERNAME") return Value::ofText("STANDIN");
        if (name == "@@VERSION") return Value::ofText("Microsoft SQL Server stand-in on SQLite " + std::string(sqlite3_libversion()));
        return std::nullopt;
    };
    env.objectId = [this](const std::string& name, const std::string& type) -> std::optional<long long> {
        std::vector<Token> tokens;
        Name parts;
        try {
            tokens = tokenize(name);
        } catch (const TokenizeError&) {
            return std::nullopt;
        }
        std::string part;
        for (const Token& t : tokens) {
            if (t.kind == Token::Kind::End)
                break;
            if (t.isSymbol(".")) {
                parts.push_back(part);
                part.clear();
            } else {
                part += t.text;
            }
        }
        parts.push_back(part);
        const std::optional<ObjectMeta> object = catalog->find(parts);
        if (!object || object->system)
            return std::nullopt;
        if (!type.empty() && upper(object->xtype).find(type) != 0)
            return std::nullopt;
        return object->id;
    };
    env.identityInsert = [this](const ObjectMeta& table) { return identityInsert.count(upper(table.name)) > 0; };
    return env;
}

void Session::Impl::fail(int code, const std::string& message)
{
    if (functions.pendingError) {
        SqlError e = *functions.pendingError;
        functions.pendingError.reset();
        throw e;
    }
    if (code == SQLITE_INTERRUPT)
        throw Cancelled{};
    if (code == SQLITE_BUSY || (code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED)
        throw SqlError(1222, "Lock request time out period exceeded.", ErrorScope::Statement);
    if (message.find("integer overflow") != std::string::npos)
        throw SqlError(8115, "Arithmetic overflow error converting expression to data type int.", ErrorScope::Statement);
    throw SqlError(unsupportedErrorNumber, "The SQL Server stand-in could not run the statement: " + message);
}

sqlite3_stmt* Session::Impl::prepare(const std::string& sql, const std::vector<Value>& parameters)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
        fail(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
    for (size_t i = 0; i < parameters.size(); ++i) {
        const Value& v = parameters[i];
        const int index = static_cast<int>(i + 1);
        switch (v.kind) {
        case Value::Kind::Null: sqlite3_bind_null(stmt, index); break;
        case Value::Kind::Integer: sqlite3_bind_int64(stmt, index, v.integer); break;
        case Value::Kind::Real: sqlite3_bind_double(stmt, index, v.real); break;
        case Value::Kind::Text: sqlite3_bind_text(stmt, index, v.bytes.data(), static_cast<int>(v.bytes.size()), SQLITE_TRANSIENT); break;
        case Value::Kind::Bytes: sqlite3_bind_blob(stmt, index, v.bytes.data(), static_cast<int>(v.bytes.size()), SQLITE_TRANSIENT); break;
        }
    }
    return stmt;
}

bool Session::Impl::step(sqlite3_stmt* stmt)
{
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const int code = sqlite3_extended_errcode(db);
    const std::string message = sqlite3_errmsg(db);
    sqlite3_reset(stmt);
    fail(code, message);
}


void Session::Impl::atomically(bool writesMain, const std::function<void()>& f)
{
    const bool own = tranCount == 0 && writesMain;
    runSql(db, own ? "BEGIN IMMEDIATE" : "SAVEPOINT standin_statement");
    try {
        f();
    } catch (...) {
        sqlite3_exec(db, own ? "ROLLBACK" : "ROLLBACK TO standin_statement; RELEASE standin_statement", nullptr, nullptr, nullptr);
        functions.identityLast.reset();
        throw;
    }
    runSql(db, own ? "COMMIT" : "RELEASE standin_statement");
}

Value Session::Impl::evaluate(Translator& translator, const Typed& t)
{
    if (t.constant)
        return *t.constant;
    sqlite3_stmt* stmt = prepare("SELECT " + t.sql, translator.parameters());
    Finalizer finalizer{stmt};
    if (!step(stmt))
        return Value::null();
    return valueOf(stmt, 0);
}

bool Session::Impl::evaluateCondition(const Expr& condition)
{
    const Environment env = environment();
    Translator translator(*catalog, env);
    const std::string sql = translator.condition(condition);
    sqlite3_stmt* stmt = prepare("SELECT CASE WHEN " + sql + " THEN 1 ELSE 0 END", translator.parameters());
    Finalizer finalizer{stmt};
    return step(stmt) && sqlite3_column_int(stmt, 0) == 1;
}

// ---------------------------------------------------------------------------------------------

// SQL Server compiles a batch before running it: a statement on tables that exist already fails
// then, and none of the batch runs. Tables made by the batch itself are resolved when their
// statement runs, as SQL Server defers them too.
void Session::Impl::compile(const std::vector<StatementPtr>& statements)
{
    static const std::set<int> compileErrors = {104, 108, 109, 110, 116, 120, 121, 130, 144, 145, 147, 174, 189, 195, 205, 207, 209, 264,
                                                 4104, 8120, 8121, 8127};
    std::map<std::string, Variable> declared;
    std::function<void(const Statement&)> visit = [&](const Statement& s) {
        if (s.kind == Statement::Kind::Declare) {
            for (const Declaration& d : s.declarations)
                declared[upper(d.name)] = Variable{d.type, Value::null()};
            return;
        }
        const Environment env = environment(declared);
        Translator translator(*catalog, env);
        try {
            switch (s.kind) {
            case Statement::Kind::Select: translator.query(*s.query); break;
            case Statement::Kind::Insert: translator.insert(s); break;
            case Statement::Kind::Update: translator.update(s); break;
            case Statement::Kind::Delete: translator.remove(s); break;
            case Statement::Kind::If: translator.condition(*s.condition); break;
            default: break;
            }
        } catch (SqlError& e) {
            if (compileErrors.count(e.number)) {
                if (e.line == 0)
                    e.line = s.line;
                throw;
            }
        }
        if (s.thenBranch)
            visit(*s.thenBranch);
        if (s.elseBranch)
            visit(*s.elseBranch);
        for (const StatementPtr& inner : s.body)
            visit(*inner);
    };
    for (const StatementPtr& s : statements)
        visit(*s);
}

bool Session::Impl::runGuarded(const Statement& s)
{
    functions.pendingError.reset();
    StatementOutcome o;
    try {
        run(s);
        lastError = 0;
        return true;
    } catch (SqlError& e) {
        o.error = ServerError{e.number, e.severity, e.state, e.line > 0 ? e.line : s.line, e.text};
        o.abortsBatch = e.scope == ErrorScope::Batch;
        lastError = e.number;
    } catch (const SqliteFailure& e) {
        o.error = ServerError{unsupportedErrorNumber, 16, 1, s.line, std::string("The SQL Server stand-in could not run the statement: ") + e.what()};
        o.abortsBatch = true;
    }
    // Every error met while running is a run-time error (compile errors stopped the batch before it
    // ran): under XACT_ABORT it takes the batch and the open transaction with it.
    if (xactAbort) {
        o.abortsBatch = true;
        abandonTransaction();
    }
    const bool goesOn = !o.abortsBatch;
    report(std::move(o));
    return goesOn;
}

void Session::Impl::abandonTransaction()
{
    if (tranCount == 0)
        return;
    tranCount = 0;
    // Nothing is left to undo when SQLite ended the transaction itself (an interrupted write). An
    // attention repeated meanwhile interrupts the ROLLBACK too, which is then asked again.
    while (!sqlite3_get_autocommit(db) && sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_INTERRUPT) {
    }
}

void Session::Impl::run(const Statement& s)
{
    if (cancelled)
        throw Cancelled{};
    switch (s.kind) {
    case Statement::Kind::Select: runSelect(s); break;
    case Statement::Kind::Insert: case Statement::Kind::Update: case Statement::Kind::Delete: runModification(s); break;
    case Statement::Kind::Truncate: runTruncate(s); break;
    case Statement::Kind::CreateTable: runCreateTable(s); break;
    case Statement::Kind::CreateView: runCreateView(s); break;
    case Statement::Kind::CreateIndex: runCreateIndex(s); break;
    case Statement::Kind::CreateFunction:
        atomically(true, [&] { catalog->createFunction(s.target.back(), s.sourceText); });
        break;
    case Statement::Kind::AlterTableAdd: runAlter(s); break;
    case Statement::Kind::Drop: runDrop(s); break;
    case Statement::Kind::Declare: runDeclare(s); break;
    case Statement::Kind::SetVariable: runSetVariable(s); break;
    case Statement::Kind::SetOption: runSetOption(s); break;
    case Statement::Kind::Transaction: runTransaction(s); break;
    case Statement::Kind::Execute: runExecute(s); break;
    case Statement::Kind::If: {
        const Statement* branch = evaluateCondition(*s.condition) ? s.thenBranch.get() : s.elseBranch.get();
        if (branch && !runGuarded(*branch))
            throw Cancelled{};  // the branch's error ended the batch; it is reported already
        break;
    }
    case Statement::Kind::Block:
        for (const StatementPtr& inner : s.body)
            if (!runGuarded(*inner))
                throw Cancelled{};
        break;
    case Statement::Kind::Noop:
        break;
    }
}

void Session::Impl::runSelect(const Statement& s)
{
    const Query* leftmost = s.query.get();
    while (!leftmost->spec)
        leftmost = leftmost->left.get();
    if (!leftmost->spec->into.empty())
        return runSelectInto(s, leftmost->spec->into);
    bool assigns = false, returns = false;
    for (const SelectItem& item : leftmost->spec->items)
        (item.variable.empty() ? returns : assigns) = true;
    if ((assigns && returns) || (assigns && !s.query->spec))
        throw SqlError(141, "A SELECT statement that assigns a value to a variable must not be combined with data-retrieval operations.");
    if (assigns)
        return runAssignment(s);

    const Environment env = environment();
    Translator translator(*catalog, env);
    const TranslatedQuery q = translator.query(*s.query);
    sqlite3_stmt* stmt = prepare(q.sql, translator.parameters());
    Finalizer finalizer{stmt};
    ResultSet rs;
    for (const OutputColumn& c : q.columns)
        rs.columns.push_back(columnInfo(c));
    const int n = static_cast<int>(q.columns.size());
    while (step(stmt)) {
        std::vector<Value> row;
        row.reserve(q.columns.size());
        for (int i = 0; i < n; ++i)
            row.push_back(outputValue(valueOf(stmt, i), q.columns[static_cast<size_t>(i)].type));
        rs.rows.push_back(std::move(row));
    }
    StatementOutcome o;
    rowCount = static_cast<long long>(rs.rows.size());
    if (!noCount)
        o.rowCount = rowCount;
    o.result = std::move(rs);
    report(std::move(o));
}

void Session::Impl::runAssignment(const Statement& s)
{
    const Environment env = environment();
    Translator translator(*catalog, env);
    const TranslatedQuery q = translator.query(*s.query);
    const QuerySpec& spec = *s.query->spec;
    std::vector<Variable*> targets;
    for (const SelectItem& item : spec.items) {
        auto it = variables.find(upper(item.variable));
        if (it == variables.end())
            throw errors::undeclared(item.variable);
        targets.push_back(&it->second);
    }
    sqlite3_stmt* stmt = prepare(q.sql, translator.parameters());
    Finalizer finalizer{stmt};
    long long rows = 0;
    std::vector<Value> last;
    while (step(stmt)) {
        last.clear();
        for (size_t i = 0; i < targets.size(); ++i)
            last.push_back(valueOf(stmt, static_cast<int>(i)));
        ++rows;
    }
    if (rows > 0)
        for (size_t i = 0; i < targets.size(); ++i)
            targets[i]->value = convertValue(last[i], q.columns[i].type, targets[i]->type, 0, functions.dateOrder);
    reportCount(rows);
}

void Session::Impl::runSelectInto(const Statement& s, const Name& into)
{
    const std::string name = into.back();
    const bool temporary = Catalog::isTemporary(name);
    long long changes = 0;
    atomically(!temporary, [&] {
        if (catalog->find(into) || (!temporary && catalog->find({name})))
            throw errors::alreadyExists(name);
        const Environment env = environment();
        Translator translator(*catalog, env);
        const TranslatedQuery q = translator.query(*s.query);
        std::vector<ColumnMeta> columns;
        bool identityTaken = false;
        std::string names, values;
        for (size_t i = 0; i < q.columns.size(); ++i) {
            const OutputColumn& out = q.columns[i];
            if (out.name.empty())
                throw SqlError(1038, "An object or column name is missing or empty. For SELECT INTO statements, verify each column has a name. "
                                     "For other statements, look for empty alias names. Aliases defined as \"\" or [] are not allowed. Change "
                                     "the alias to a valid name.", ErrorScope::Batch, 15);
            for (const ColumnMeta& c : columns)
                if (upper(c.name) == upper(out.name))
                    throw SqlError(2705, "Column names in each table must be unique. Column name '" + out.name + "' in table '" + name
                                             + "' is specified more than once.");
            ColumnMeta c;
            c.name = out.name;
            c.type = concrete(out.type);
            c.nullable = out.nullable;
            if (out.identity && !identityTaken) {
                c.identity = identityTaken = true;
                c.seed = out.seed;
                c.increment = out.increment;
                c.nullable = false;
            }
            columns.push_back(c);
            names += (i ? ", " : "") + quoteIdentifier(c.name);
            const std::string source = "c" + std::to_string(i + 1);
            // Decimals computed in floating point are rounded to their scale as they are stored.
            const bool round = (c.type.type == ColumnType::Decimal || c.type.type == ColumnType::Money) && !out.exact;
            values += (i ? ", " : "") + (round ? "ss_store(" + source + ", " + std::to_string(encodeType(c.type)) + ", "
                                                     + std::to_string(encodeType(c.type)) + ")"
                                               : source);
        }
        catalog->createTable(name, columns, {});
        const std::optional<ObjectMeta> table = catalog->find({name});
        sqlite3_stmt* stmt = prepare("INSERT INTO " + table->sqlName + " (" + names + ") SELECT " + values + " FROM (" + q.sql + ")",
                                     translator.parameters());
        Finalizer finalizer{stmt};
        step(stmt);
        changes = sqlite3_changes(db);
        if (const ColumnMeta* identity = table->identityColumn()) {
            SqliteStatement max(db, "SELECT max(" + quoteIdentifier(identity->name) + ") FROM " + table->sqlName);
            if (max.step() && !max.isNull(0))
                catalog->setIdentityCurrent(*table, max.integer(0));
        }
    });
    reportCount(changes);
}

namespace {

// The columns SQLite names in "UNIQUE constraint failed: T.a, T.b".
std::vector<std::string> constraintColumns(const std::string& message)
{
    std::vector<std::string> columns;
    const std::string list = message.substr(message.find(": ") + 2);
    size_t start = 0;
    for (;;) {
        const size_t comma = list.find(", ", start);
        const std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        columns.push_back(item.substr(item.find('.') + 1));
        if (comma == std::string::npos)
            return columns;
        start = comma + 2;
    }
}

const KeyMeta* keyOn(const ObjectMeta& table, const std::vector<std::string>& columns)
{
    for (const KeyMeta& k : table.keys) {
        if (k.kind == KeyMeta::Kind::Index || k.columns.size() != columns.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < columns.size(); ++i)
            same = same && upper(k.columns[i]) == upper(columns[i]);
        if (same)
            return &k;
    }
    return nullptr;
}

}  // namespace

// SQL Server names the repeated key value; SQLite does not. The failed statement (rolled back
// already) is replayed on a copy of the table without constraints to find it.
std::string Session::Impl::duplicateKey(const Translator::Modification& m, bool update, const std::vector<std::string>& columns)
{
    const ObjectMeta& table = m.table;
    std::string keyList, keyMatch, keyGroup;
    std::vector<SqlType> types;
    for (size_t i = 0; i < columns.size(); ++i) {
        const int index = table.columnIndex(columns[i]);
        const SqlType type = index >= 0 ? table.columns[static_cast<size_t>(index)].type : SqlType::varchar(8000);
        types.push_back(type);
        const std::string c = quoteIdentifier(columns[i]);
        const std::string collate = type.isCharacter() ? " COLLATE ssci" : "";
        keyList += (i ? ", p." : "p.") + c;
        keyMatch += (i ? " AND t." : "t.") + c + " = p." + c + collate;
        keyGroup += (i ? ", " : "") + c + collate;
    }
    const std::string probe = "temp._standin_probe";
    std::string replay, find;
    if (update) {
        replay = "UPDATE " + probe + " AS" + m.sql.substr(m.sql.find(" AS ") + 3);
        find = "SELECT " + keyList + " FROM " + probe + " p GROUP BY " + keyGroup + " HAVING count(*) > 1 LIMIT 1";
    } else {
        replay = "INSERT INTO " + probe + m.sql.substr(std::string("INSERT INTO ").size() + table.sqlName.size());
        find = "SELECT " + keyList + " FROM " + probe + " p WHERE EXISTS (SELECT 1 FROM " + table.sqlName + " t WHERE " + keyMatch
               + ") OR EXISTS (SELECT 1 FROM " + probe + " t WHERE " + keyMatch + " AND t.rowid < p.rowid) ORDER BY p.rowid LIMIT 1";
    }
    std::string duplicate;
    const long long next = functions.identityNext;
    try {
        runSql(db, "DROP TABLE IF EXISTS " + probe);
        runSql(db, "CREATE TEMP TABLE _standin_probe AS SELECT * FROM " + table.sqlName + (update ? "" : " WHERE 0"));
        sqlite3_exec(db, replay.c_str(), nullptr, nullptr, nullptr);
        SqliteStatement rows(db, find);
        if (rows.step())
            for (size_t i = 0; i < columns.size(); ++i)
                duplicate += (i ? ", " : "") + keyText(rows.value(static_cast<int>(i)), types[i]);
    } catch (const SqliteFailure&) {
        // Without the value the message still names the key.
    }
    functions.identityNext = next;
    functions.pendingError.reset();
    sqlite3_exec(db, ("DROP TABLE IF EXISTS " + probe).c_str(), nullptr, nullptr, nullptr);
    return duplicate;
}

SqlError Session::Impl::constraintError(const std::string& message, const Translator::Modification& m, bool update)
{
    const ObjectMeta& table = m.table;
    if (message.rfind("NOT NULL constraint failed: ", 0) == 0) {
        const std::string objectName = (table.temporary ? "tempdb" : databaseName) + ".dbo." + table.name;
        return SqlError(515, "Cannot insert the value NULL into column '" + message.substr(message.find('.') + 1) + "', table '" + objectName
                                 + "'; column does not allow nulls. " + (update ? "UPDATE" : "INSERT") + " fails.",
                        ErrorScope::Statement, 16, 2);
    }
    const std::vector<std::string> columns = constraintColumns(message);
    const KeyMeta* key = keyOn(table, columns);
    const std::string duplicate = duplicateKey(m, update, columns);
    const std::string object = "dbo." + table.name;
    if (key && key->kind == KeyMeta::Kind::UniqueIndex)
        return SqlError(2601, "Cannot insert duplicate key row in object '" + object + "' with unique index '" + key->name
                                  + "'. The duplicate key value is (" + duplicate + ").",
                        ErrorScope::Statement, 14, 1);
    const bool primary = !key || key->kind == KeyMeta::Kind::PrimaryKey;
    return SqlError(2627, std::string("Violation of ") + (primary ? "PRIMARY KEY" : "UNIQUE KEY") + " constraint '" + (key ? key->name : "")
                              + "'. Cannot insert duplicate key in object '" + object + "'. The duplicate key value is (" + duplicate + ").",
                    ErrorScope::Statement, 14, 1);
}

void Session::Impl::runModification(const Statement& s)
{
    const bool temporary = Catalog::isTemporary(s.target.back());
    long long changes = 0;
    atomically(!temporary, [&] {
        const Environment env = environment();
        Translator translator(*catalog, env);
        const Translator::Modification m = s.kind == Statement::Kind::Insert   ? translator.insert(s)
                                           : s.kind == Statement::Kind::Update ? translator.update(s)
                                                                               : translator.remove(s);
        const ColumnMeta* identity = m.table.identityColumn();
        if (m.identity) {
            functions.identityNext = m.table.identityCurrent ? *m.table.identityCurrent + identity->increment : identity->seed;
            functions.identityIncrement = identity->increment;
            functions.identityLast.reset();
        }
        sqlite3_stmt* stmt = prepare(m.sql, translator.parameters());
        Finalizer finalizer{stmt};
        try {
            step(stmt);
        } catch (const SqlError& e) {
            if (e.number != unsupportedErrorNumber)
                throw;
            const int code = sqlite3_extended_errcode(db);
            if ((code & 0xFF) == SQLITE_CONSTRAINT)
                throw constraintError(sqlite3_errmsg(db), m, s.kind == Statement::Kind::Update);
            throw;
        }
        changes = sqlite3_changes(db);
        if (m.identity && functions.identityLast) {
            catalog->setIdentityCurrent(m.table, functions.identityLast);
            lastIdentity = functions.identityLast;
        } else if (identity && s.kind == Statement::Kind::Insert && changes > 0) {
            // Explicit identity values (IDENTITY_INSERT ON) move the counter past the largest.
            SqliteStatement max(db, "SELECT max(" + quoteIdentifier(identity->name) + ") FROM " + m.table.sqlName);
            if (max.step() && !max.isNull(0) && (!m.table.identityCurrent || max.integer(0) > *m.table.identityCurrent))
                catalog->setIdentityCurrent(m.table, max.integer(0));
        }
    });
    reportCount(changes);
}

void Session::Impl::runDeclare(const Statement& s)
{
    for (const Declaration& d : s.declarations) {
        const std::string key = upper(d.name);
        if (variables.count(key))
            throw SqlError(134, "The variable name '" + d.name + "' has already been declared. Variable names must be unique within a query batch "
                                "or stored procedure.", ErrorScope::Batch, 15);
        Variable v;
        v.type = d.type;
        variables[key] = v;
        if (d.initial) {
            const Environment env = environment();
            Translator translator(*catalog, env);
            const Typed t = translator.value(*d.initial);
            variables[key].value = convertValue(evaluate(translator, t), t.type, d.type, 0, functions.dateOrder);
        }
    }
}

void Session::Impl::runSetVariable(const Statement& s)
{
    const Assignment& a = s.assignments[0];
    const std::string key = upper(a.target[0]);
    auto it = variables.find(key);
    if (it == variables.end())
        throw errors::undeclared(a.target[0]);
    const Environment env = environment();
    Translator translator(*catalog, env);
    Typed t = translator.value(*a.value);
    if (a.op != "=") {
        Expr self;
        self.kind = Expr::Kind::Variable;
        self.text = a.target[0];
        t = translator.combine(a.op[0], translator.value(self), t);
    }
    it->second.value = convertValue(evaluate(translator, t), t.type, it->second.type, 0, functions.dateOrder);
    rowCount = 1;
}

void Session::Impl::runSetOption(const Statement& s)
{
    const std::string& value = s.optionValue;
    if (s.option == "DATEFORMAT") {
        std::string order = value;
        if (!order.empty() && order[0] == '@') {
            auto it = variables.find(upper(order));
            if (it == variables.end())
                throw errors::undeclared(order);
            order = it->second.value.bytes;
        }
        const std::optional<DateOrder> parsed = dateOrderFromName(order);
        if (!parsed)
            throw SqlError(1005, "SET DATEFORMAT date order '" + order + "' is invalid.");
        functions.dateOrder = *parsed;
        return;
    }
    if (s.option == "IDENTITY_INSERT") {
        const std::optional<ObjectMeta> table = catalog->find(s.target);
        if (!table || !table->isTable() || table->system)
            throw errors::invalidObject(nameText(s.target));
        if (!table->identityColumn())
            throw SqlError(8106, "Table '" + table->name + "' does not have the identity property. Cannot perform SET operation.");
        if (value == "ON") {
            if (!identityInsert.empty() && !identityInsert.count(upper(table->name)))
                throw SqlError(8107, "IDENTITY_INSERT is already ON for table '" + databaseName + ".dbo." + *identityInsert.begin()
                                         + "'. Cannot perform SET operation for table '" + table->name + "'.");
            identityInsert.insert(upper(table->name));
        } else {
            identityInsert.erase(upper(table->name));
        }
        return;
    }
    // The compile step let through only ON and OFF for these.
    for (const std::string& option : optionNames(s)) {
        if (option == "NOCOUNT")
            noCount = value == "ON";
        else if (option == "XACT_ABORT")
            xactAbort = value == "ON";
    }
}

void Session::Impl::runTransaction(const Statement& s)
{
    if (s.option == "BEGIN") {
        if (tranCount++ == 0)
            runSql(db, "BEGIN IMMEDIATE");
    } else if (s.option == "COMMIT") {
        if (tranCount == 0)
            throw SqlError(3902, "The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.", ErrorScope::Statement);
        if (--tranCount == 0)
            runSql(db, "COMMIT");
    } else {
        if (tranCount == 0)
            throw SqlError(3903, "The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.", ErrorScope::Statement);
        tranCount = 0;
        runSql(db, "ROLLBACK");
    }
    rowCount = 0;
}

// sp_getapplock and sp_releaseapplock, as far as a session-owned exclusive lock taken without
// waiting goes; anything else they could be asked is refused rather than half done.
void Session::Impl::runExecute(const Statement& s)
{
    const std::string procedure = s.target.back();
    const bool getting = upper(procedure) == "SP_GETAPPLOCK";
    std::map<std::string, Value> arguments;
    const Environment env = environment();
    for (const Assignment& a : s.assignments) {
        Translator translator(*catalog, env);
        const Typed t = translator.value(*a.value);
        arguments[upper(a.target[0])] = evaluate(translator, t);
    }
    const auto text = [&](const std::string& name, const std::string& otherwise) {
        const auto it = arguments.find(name);
        if (it == arguments.end())
            return otherwise;
        return it->second.kind == Value::Kind::Integer ? std::to_string(it->second.integer) : it->second.bytes;
    };
    const auto required = [&](const std::string& name) {
        if (!arguments.count(name))
            throw SqlError(201, "Procedure or function '" + procedure + "' expects parameter '@" + name.substr(1) + "', which was not supplied.",
                           ErrorScope::Statement, 16, 4);
        return text(name, {});
    };
    const std::string resource = required("@RESOURCE");
    if (getting && upper(required("@LOCKMODE")) != "EXCLUSIVE")
        throw errors::unsupported("application locks other than Exclusive");
    if (upper(text("@LOCKOWNER", "Transaction")) != "SESSION")
        throw errors::unsupported("application locks owned by a transaction");
    if (upper(text("@DBPRINCIPAL", "public")) != "PUBLIC")
        throw errors::unsupported("application locks for a principal other than public");
    if (getting && text("@LOCKTIMEOUT", "-1") != "0")
        throw errors::unsupported("application locks that wait (@LockTimeout other than 0)");

    int status = 0;
    if (getting) {
        status = applocks::acquire(functions.applockDatabase, resource, this) ? 0 : -1;
    } else if (!applocks::release(functions.applockDatabase, resource, this)) {
        status = -999;
        StatementOutcome o;
        o.error = ServerError{1223, 16, 1, s.line,
                              "Cannot release the application lock (Database Principal: 'public', Resource: '" + resource
                                  + "') because it is not currently held."};
        report(std::move(o));
    }
    if (!s.returnVariable.empty()) {
        const auto it = variables.find(upper(s.returnVariable));
        if (it == variables.end())
            throw errors::undeclared(s.returnVariable);
        it->second.value = convertValue(Value::ofInteger(status), SqlType::of(ColumnType::Int), it->second.type, 0, functions.dateOrder);
    }
}

// ---------------------------------------------------------------------------------------------

Session::Session(const Database& database) : impl_(std::make_unique<Impl>(database))
{
    Impl& d = *impl_;
    if (sqlite3_open_v2(database.path().c_str(), &d.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        const std::string message = d.db ? sqlite3_errmsg(d.db) : "out of memory";
        sqlite3_close(d.db);
        throw std::runtime_error("cannot open " + database.path() + ": " + message);
    }
    try {
        sqlite3_busy_timeout(d.db, 30000);
        d.functions.applockOwner = &d;
        d.functions.applockDatabase = database.path();
        registerFunctions(d.db, &d.functions);
        runSql(d.db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA temp_store=MEMORY; PRAGMA cache_size=-32000");
        d.catalog = std::make_unique<Catalog>(d.db, d.databaseName);
        runSql(d.db, "BEGIN IMMEDIATE");
        d.catalog->prepare();
        runSql(d.db, "COMMIT");
    } catch (const std::exception& e) {
        sqlite3_close(d.db);
        throw std::runtime_error("cannot prepare " + database.path() + ": " + e.what());
    }
}

Session::~Session()
{
    applocks::releaseAll(impl_.get());
    sqlite3_close(impl_->db);
}

void Session::cancel()
{
    impl_->cancelled = true;
    sqlite3_interrupt(impl_->db);
}

BatchOutcome Session::execute(const std::string& batch)
{
    Impl& d = *impl_;
    BatchOutcome outcome;
    d.outcome = &outcome;
    d.cancelled = false;
    d.variables.clear();
    std::vector<StatementPtr> statements;
    try {
        statements = parseBatch(batch);
        for (size_t i = 1; i < statements.size(); ++i) {
            const Statement::Kind kind = statements[i]->kind;
            if (kind == Statement::Kind::CreateView || kind == Statement::Kind::CreateFunction) {
                SqlError e(111, std::string("'CREATE ") + (kind == Statement::Kind::CreateView ? "VIEW" : "FUNCTION")
                                    + "' must be the first statement in a query batch.", ErrorScope::Batch, 15);
                e.line = statements[i]->line;
                throw e;
            }
        }
        for (const StatementPtr& s : statements)
            checkOptions(*s);
        d.compile(statements);
    } catch (const SqlError& e) {
        StatementOutcome o;
        o.error = ServerError{e.number, e.severity, e.state, e.line > 0 ? e.line : 1, e.text};
        o.abortsBatch = true;
        outcome.statements.push_back(std::move(o));
        d.outcome = nullptr;
        return outcome;
    } catch (const SqliteFailure& e) {
        // Compiling reads the catalogue, which an attention can interrupt; nothing has run yet,
        // and nothing of the batch will.
        statements.clear();
        if (!d.cancelled) {
            StatementOutcome o;
            o.error = ServerError{unsupportedErrorNumber, 16, 1, 1,
                                  std::string("The SQL Server stand-in could not compile the batch: ") + e.what()};
            o.abortsBatch = true;
            outcome.statements.push_back(std::move(o));
        }
    }
    try {
        for (const StatementPtr& s : statements) {
            if (d.cancelled)
                throw Cancelled{};
            if (!d.runGuarded(*s))
                break;
        }
    } catch (const Cancelled&) {
        // A failing statement inside IF or BEGIN ... END has been reported; a cancel has not.
    }
    if (d.cancelled) {
        outcome.cancelled = true;
        // Under XACT_ABORT an attention ends the transaction as an error does: a client that gave
        // up waiting leaves no locks behind.
        if (d.xactAbort)
            d.abandonTransaction();
    }
    // An interrupted write inside BEGIN TRANSACTION makes SQLite roll the transaction back.
    if (d.tranCount > 0 && sqlite3_get_autocommit(d.db))
        d.tranCount = 0;
    d.outcome = nullptr;
    return outcome;
}

}  // namespace standin
