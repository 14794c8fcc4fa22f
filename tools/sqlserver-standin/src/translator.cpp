/*
 * Translates parsed T-SQL statements and expressions into SQLite SQL text, keeping SQL Server's
 * typing, name binding and error numbers. Each expression becomes a Typed value that carries its
 * SQL, type, nullability, any folded constant, an aggregate flag and the column references the
 * GROUP BY check needs. Queries become TranslatedQuery values whose select columns are renamed c1,
 * c2, and so on. FROM clauses are bound into Scope chains that column lookup searches innermost
 * first. Values too awkward for literals go out as ?N parameters in parameters_. Scalar user
 * functions are inlined by swapping overrides_ while their body is translated.
 */
#include "translator.h"

#include "convert.h"
#include "functions.h"
#include "parser.h"
#include "sqlerror.h"
#include "sqlitestatement.h"
#include "tokenizer.h"

#include <algorithm>
#include <memory>
#include <set>

namespace standin {

// Columns a query can name: its FROM sources, then those of the queries around it.
struct BoundColumn {
    // The column's name as T-SQL spells it; lookups compare it with sameName, so case is ignored.
    std::string name;
    // The SQLite expression that reads the column: the source's generated alias plus the quoted
    // column name, or alias.cN for a column of a derived table.
    std::string sql;
    SqlType type;
    // Starts from the column's own nullability; bindTable sets it to true for the side of an outer
    // join that may produce no row.
    bool nullable = true;
    // Points into the owning BoundSource's ObjectMeta for table columns and is null for
    // derived-table columns; spec uses it to carry identity data and to skip COLLATE on direct
    // column reads.
    const ColumnMeta* meta = nullptr;
};

// One FROM source as bound in a Scope, with the names it exposes to expressions and the SQL that
// reads it.
struct BoundSource {
    std::string exposedName;  // what qualifies its columns: the alias, else the table's name
    // A generated name "tN" from aliasCounter_, unique within one Translator, so SQLite aliases
    // never clash with user aliases.
    std::string sqlAlias;
    std::string sqlTable;     // the table or subquery as SQLite names it, without the alias
    bool named = false;       // a table or view (not a derived table)
    std::vector<BoundColumn> columns;
    // Held through a shared_ptr so the ColumnMeta pointers in columns stay valid when the
    // BoundSource is moved into a growing scope.sources vector.
    std::shared_ptr<ObjectMeta> object;
};

// The sources of one FROM clause; outer links to the enclosing query's Scope, or is null at the
// top, and column() walks that chain.
struct Scope {
    std::vector<BoundSource> sources;
    const Scope* outer = nullptr;
};

namespace {

// Groups SqlTypes by how their values are stored in SQLite; coerce converts only when an operand's
// group differs from the target's.
enum class Storage { Integer, Real, DateTime, Text, Blob, Unknown };

// The first test that matches wins, so integer types land in Integer before the numeric test can
// place them in Real; anything that is neither numeric, date/time nor character is treated as
// Blob.
Storage storageOf(const SqlType& t)
{
    if (t.unknown)
        return Storage::Unknown;
    if (t.isInteger())
        return Storage::Integer;
    if (t.isNumeric())
        return Storage::Real;
    if (t.isDateTime())
        return Storage::DateTime;
    if (t.isCharacter())
        return Storage::Text;
    return Storage::Blob;
}

// Merges only the aggregate flag and the column references of an operand into a result; type, SQL
// and nullability are left to the caller.
void absorb(Typed& into, const Typed& from)
{
    into.aggregate = into.aggregate || from.aggregate;
    into.refs.insert(into.refs.end(), from.refs.begin(), from.refs.end());
}

// The encoded type as decimal text, the form passed as arguments to the ss_conv and ss_store SQL
// functions.
std::string code(const SqlType& t) { return std::to_string(encodeType(t)); }

bool isCharacterPair(const Typed& a, const Typed& b) { return a.type.isCharacter() && b.type.isCharacter(); }

// Error 8117 names the operand's type and the operator word from operatorName, or the operator
// character itself for bitwise operators.
SqlError operandError(const SqlType& t, const std::string& op)
{
    return {8117, "Operand data type " + t.name() + " is invalid for " + op + " operator."};
}

// The word SQL Server uses for an arithmetic operator in error 8117; any other character comes
// back unchanged as a one-character string.
std::string operatorName(char op)
{
    switch (op) {
    case '+': return "add";
    case '-': return "subtract";
    case '*': return "multiply";
    case '/': return "divide";
    case '%': return "modulo";
    default: return std::string(1, op);
    }
}

// Case-insensitive name equality, done by upper-casing both names.
bool sameName(const std::string& a, const std::string& b) { return upper(a) == upper(b); }

// A value of type `from` fits a column of type `to` without conversion.
bool fitsWithout(const SqlType& from, const SqlType& to)
{
    if (from.unknown)
        return true;
    // Unicode text stored as 8-bit keeps only the code page's characters.
    if (from.national && !to.national && from.isCharacter())
        return false;
    // Same base type: only the size attributes decide.
    if (from.type == to.type) {
        switch (to.type) {
        case ColumnType::Decimal: return from.scale == to.scale && from.precision <= to.precision;
        // char must match in length exactly; any other length goes through ss_store.
        case ColumnType::Char: return from.length == to.length;
        case ColumnType::VarChar: case ColumnType::VarBinary: return from.length <= to.length;
        default: return true;
        }
    }
    if (to.type == ColumnType::VarChar && from.type == ColumnType::Char)
        return from.length <= to.length;
    if (to.type == ColumnType::Text && from.isCharacter())
        return true;
    if (to.type == ColumnType::Image && from.isBinary())
        return true;
    // Integer widening follows rank order, so tinyint(1) into int(3) fits; every integer type
    // outside the four listed ranks as 4.
    if (from.isInteger() && to.isInteger()) {
        auto rank = [](ColumnType t) {
            switch (t) {
            case ColumnType::Bit: return 0;
            case ColumnType::TinyInt: return 1;
            case ColumnType::SmallInt: return 2;
            case ColumnType::Int: return 3;
            default: return 4;
            }
        };
        return from.type != ColumnType::Bit && to.type != ColumnType::Bit && rank(from.type) <= rank(to.type);
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Scalar user-defined functions are inlined: parameters become their arguments, variables set
// by SELECT @v = ... become scalar subqueries, and the function is its RETURN expression.

namespace {

// Keeps the parsed statements alive so the Statement reference handed out by parsedFunction stays
// valid.
struct ParsedFunction {
    std::vector<StatementPtr> statements;  // one CreateFunction
};

// Parses a function's stored definition once per thread and returns its first statement. The cache
// is keyed by the full definition text, so an altered definition gets a new entry. Entries are
// never removed, so the returned reference lasts as long as the thread.
const Statement& parsedFunction(const std::string& definition)
{
    static thread_local std::map<std::string, std::shared_ptr<ParsedFunction>> cache;
    auto& entry = cache[definition];
    if (!entry) {
        entry = std::make_shared<ParsedFunction>();
        entry->statements = parseBatch(definition);
    }
    return *entry->statements.front();
}

}  // namespace

// ---------------------------------------------------------------------------------------------

Translator::Translator(Catalog& catalog, const Environment& environment, bool persistent)
    : catalog_(catalog), env_(environment), persistent_(persistent)
{
}

// Queues a value for binding and returns its 1-based placeholder; the third queued value gives
// "?3". Persistent translations are stored as SQL text with no bound values, so they refuse
// parameters outright.
std::string Translator::parameter(const Value& v)
{
    if (persistent_)
        throw errors::unsupported("variables in views and defaults");
    parameters_.push_back(v);
    return "?" + std::to_string(parameters_.size());
}

// Wraps a folded value as a Typed constant that is nullable only when the value is NULL. Text
// longer than 200 bytes is bound as a parameter in non-persistent mode; every other value is
// written inline by sqlLiteral.
Typed Translator::constantOf(const Value& v, const SqlType& type)
{
    Typed t;
    t.type = type;
    t.constant = v;
    t.exact = true;
    t.nullable = v.kind == Value::Kind::Null;
    if (v.kind == Value::Kind::Text && v.bytes.size() > 200 && !persistent_)
        t.sql = parameter(v);
    else
        t.sql = sqlLiteral(v);
    return t;
}

// Constants are converted now with convertValue and re-emitted as literals. Values in the same
// Storage group pass unchanged. Integer to real gets a plain CAST. Every other pair defers to
// ss_conv with both encoded types and a NULL style. For example, an int column compared as decimal
// becomes CAST(x AS REAL), while a varchar column used as int goes through ss_conv.
std::string Translator::coerce(const Typed& t, const SqlType& target)
{
    if (target.unknown || t.type.unknown)
        return t.sql;
    if (t.constant)
        return constantOf(convertValue(*t.constant, t.type, target, 0, env_.dateOrder), target).sql;
    const Storage from = storageOf(t.type), to = storageOf(target);
    if (from == to)
        return t.sql;
    if (from == Storage::Integer && to == Storage::Real)
        return "CAST(" + t.sql + " AS REAL)";
    return "ss_conv(" + t.sql + ", " + code(t.type) + ", " + code(target) + ", NULL)";
}

// Gives the text form that ss_like takes; non-character operands are converted to varchar(8000).
std::string Translator::asText(const Typed& t)
{
    if (t.type.isCharacter() || t.type.unknown)
        return t.sql;
    return coerce(t, SqlType::varchar(8000));
}

// Gives an operand of date/time arithmetic as a number of days. Numbers already count as days. A
// non-NULL constant is converted to datetime and folded into a real literal. Other values go
// through ss_days at run time.
std::string Translator::asDays(const Typed& t)
{
    if (t.type.isNumeric() && !t.type.unknown)
        return t.sql;
    if (t.constant && t.constant->kind != Value::Kind::Null) {
        const Value dt = convertValue(*t.constant, t.type, SqlType::of(ColumnType::DateTime), 0, env_.dateOrder);
        return sqlLiteral(Value::ofReal(DateTime::fromCanonical(dt.bytes)->toDays()));
    }
    return "ss_days(" + t.sql + ")";
}

// Gives the SQL for a value written into a column. Constants are converted with storeValue now.
// Values that fitsWithout accepts are written unchanged. Everything else goes through ss_store
// with the encoded source and column types.
std::string Translator::store(const Typed& t, const ColumnMeta& column)
{
    if (t.type.unknown)
        return t.sql;
    if (t.constant)
        return constantOf(storeValue(*t.constant, t.type, column.type, env_.dateOrder), column.type).sql;
    if (fitsWithout(t.type, column.type))
        return t.sql;
    return "ss_store(" + t.sql + ", " + code(t.type) + ", " + code(column.type) + ")";
}

// Comparisons of two character operands get COLLATE ssci, so the collation applies to the whole
// comparison. Binary pairs compare raw. Other pairs, such as int against decimal, are both coerced
// to their commonType.
std::string Translator::compare(const std::string& op, const Typed& a, const Typed& b)
{
    if (a.type.unknown || b.type.unknown)
        return "(" + a.sql + " " + op + " " + b.sql + ")";
    if (isCharacterPair(a, b))
        return "(" + a.sql + " " + op + " " + b.sql + " COLLATE ssci)";
    if (a.type.isBinary() && b.type.isBinary())
        return "(" + a.sql + " " + op + " " + b.sql + ")";
    const SqlType common = commonType(a.type, b.type);
    return "(" + coerce(a, common) + " " + op + " " + coerce(b, common) + ")";
}

// Character sort keys get the ssci collation so ORDER BY sorts them as the comparisons do.
std::string Translator::orderTerm(const Typed& t, bool descending)
{
    return t.sql + (t.type.isCharacter() ? " COLLATE ssci" : "") + (descending ? " DESC" : "");
}

// ---------------------------------------------------------------------------------------------
// Expressions

Typed Translator::expression(const Expr& e, const Scope& scope)
{
    // The catch below stamps a SqlError with this expression's line only if no deeper expression
    // set one, so the innermost line wins.
    try {
        switch (e.kind) {
        case Expr::Kind::Literal:
            // An untyped literal is a bare NULL: it has the null type and a NULL constant, and it
            // is not marked literal, so arithmetic never treats it as an integer literal.
            if (e.literalType.unknown) {
                Typed t;
                t.sql = "NULL";
                t.type = SqlType::null();
                t.constant = Value::null();
                return t;
            }
            {
                Typed t = constantOf(e.value, e.literalType);
                // Marks it as written in the source; arithmetic only gives decimal(digits,0) to
                // integer constants that carry this flag.
                t.literal = true;
                return t;
            }
        case Expr::Kind::Column:
            return column(e, scope);
        case Expr::Kind::Variable:
            return variable(e);
        case Expr::Kind::Star:
            // A star is valid only as a select item, and spec expands those before calling
            // expression.
            throw errors::syntax("*");
        case Expr::Kind::Default:
            throw errors::syntaxKeyword("DEFAULT");
        case Expr::Kind::Unary: {
            Typed a = expression(*e.args[0], scope);
            if (e.text == "+")
                return a;
            // NULL of unknown type passes through unary operators unchanged.
            if (a.type.unknown)
                return a;
            if (e.text == "~") {
                if (!a.type.isInteger())
                    throw operandError(a.type, "~");
                Typed t = a;
                t.sql = "(~" + a.sql + ")";
                // The result is computed in SQL, so any folded constant from the operand is
                // dropped.
                t.constant.reset();
                return t;
            }
            if (!a.type.isNumeric())
                throw operandError(a.type, "minus");
            Typed t = a;
            t.sql = "(-" + a.sql + ")";
            t.constant.reset();
            // Negating bit or tinyint yields int, so negative results are not typed as a type
            // without negatives.
            if (t.type.type == ColumnType::Bit || t.type.type == ColumnType::TinyInt)
                t.type = SqlType::of(ColumnType::Int);
            return t;
        }
        case Expr::Kind::Binary:
            return binary(e, scope);
        case Expr::Kind::Compare: {
            const Typed a = expression(*e.args[0], scope);
            const Typed b = expression(*e.args[1], scope);
            Typed t;
            t.sql = compare(e.text, a, b);
            t.type = SqlType::of(ColumnType::Bit);
            absorb(t, a);
            absorb(t, b);
            return t;
        }
        case Expr::Kind::And: case Expr::Kind::Or: {
            const Typed a = expression(*e.args[0], scope);
            const Typed b = expression(*e.args[1], scope);
            Typed t;
            t.sql = "(" + a.sql + (e.kind == Expr::Kind::And ? " AND " : " OR ") + b.sql + ")";
            t.type = SqlType::of(ColumnType::Bit);
            absorb(t, a);
            absorb(t, b);
            return t;
        }
        case Expr::Kind::Not: {
            const Typed a = expression(*e.args[0], scope);
            Typed t;
            t.sql = "(NOT " + a.sql + ")";
            t.type = SqlType::of(ColumnType::Bit);
            absorb(t, a);
            return t;
        }
        case Expr::Kind::IsNull: {
            const Typed a = expression(*e.args[0], scope);
            Typed t;
            // IS NULL and IS NOT NULL always yield true or false, never NULL.
            t.sql = "(" + a.sql + (e.negated ? " IS NOT NULL)" : " IS NULL)");
            t.type = SqlType::of(ColumnType::Bit);
            t.nullable = false;
            absorb(t, a);
            return t;
        }
        case Expr::Kind::Like: {
            const Typed a = expression(*e.args[0], scope);
            const Typed p = expression(*e.args[1], scope);
            Typed t;
            // LIKE goes through ss_like on text forms of the value and the pattern, plus the
            // ESCAPE expression as a third argument when it is given.
            t.sql = "ss_like(" + asText(a) + ", " + asText(p);
            if (e.args.size() > 2)
                t.sql += ", " + asText(expression(*e.args[2], scope));
            t.sql += ")";
            if (e.negated)
                t.sql = "(NOT " + t.sql + ")";
            t.type = SqlType::of(ColumnType::Bit);
            absorb(t, a);
            absorb(t, p);
            return t;
        }
        case Expr::Kind::In:
            return inList(e, scope);
        case Expr::Kind::Between: {
            const Typed a = expression(*e.args[0], scope);
            const Typed lo = expression(*e.args[1], scope);
            const Typed hi = expression(*e.args[2], scope);
            Typed t;
            // BETWEEN expands to two comparisons, so the tested expression's SQL appears twice.
            t.sql = "(" + compare(">=", a, lo) + " AND " + compare("<=", a, hi) + ")";
            if (e.negated)
                t.sql = "(NOT " + t.sql + ")";
            t.type = SqlType::of(ColumnType::Bit);
            absorb(t, a);
            absorb(t, lo);
            absorb(t, hi);
            return t;
        }
        case Expr::Kind::Exists: {
            // The subquery sees this scope as its outer scope. Passing subquery=true rejects ORDER
            // BY without TOP. Its references and aggregate flag are not absorbed into the result.
            const TranslatedQuery q = queryIn(*e.query, &scope, true);
            Typed t;
            t.sql = "EXISTS (" + q.sql + ")";
            t.type = SqlType::of(ColumnType::Bit);
            t.nullable = false;
            return t;
        }
        case Expr::Kind::Subquery:
            return subquery(e, scope);
        case Expr::Kind::Function:
            return function(e, scope);
        case Expr::Kind::Convert:
            return convert(e, scope);
        case Expr::Kind::Case:
            return caseExpression(e, scope);
        }
    } catch (SqlError& error) {
        if (error.line == 0)
            error.line = e.line;
        throw;
    }
    // Reached only when e.kind matches no case above.
    throw errors::syntax(e.text);
}

// Only the last two name parts are used; for dbo.T.Col the qualifier is T. Scopes are searched
// innermost first, and a match in a nearer scope hides outer ones. Within one scope, a second
// match raises an ambiguous-column error. If a qualifier names a source in a scope but the column
// is missing there, the search stops with an invalid-column error instead of looking further out.
Typed Translator::column(const Expr& e, const Scope& scope)
{
    const Name& parts = e.name;
    const std::string& name = parts.back();
    const std::string qualifier = parts.size() >= 2 ? parts[parts.size() - 2] : std::string();
    for (const Scope* s = &scope; s; s = s->outer) {
        const BoundColumn* found = nullptr;
        const BoundSource* foundIn = nullptr;
        bool qualifierSeen = false;
        for (const BoundSource& source : s->sources) {
            if (!qualifier.empty() && !sameName(source.exposedName, qualifier))
                continue;
            qualifierSeen = true;
            for (const BoundColumn& c : source.columns) {
                if (!sameName(c.name, name))
                    continue;
                if (found)
                    throw errors::ambiguousColumn(name);
                found = &c;
                foundIn = &source;
            }
        }
        if (found) {
            Typed t;
            t.sql = found->sql;
            t.type = found->type;
            t.nullable = found->nullable;
            t.column = found->meta;
            t.exact = true;
            // Only columns of the current query are recorded as references; the GROUP BY check in
            // spec concerns this query's own columns, not outer references.
            if (s == &scope)
                t.refs.push_back({found->sql, foundIn->exposedName + "." + found->name});
            return t;
        }
        if (!qualifier.empty() && qualifierSeen)
            throw errors::invalidColumn(name);
    }
    // A qualifier that no scope exposes gives the unbound-identifier error; an unqualified name
    // that is never found gives the invalid-column error.
    if (!qualifier.empty())
        throw errors::unboundIdentifier(nameText(parts));
    throw errors::invalidColumn(name);
}

// Inlined-function parameters and locals in overrides_ take precedence over every other variable.
// @@ variables fold to constants: text is typed varchar of its byte length with a minimum of 1,
// @@IDENTITY is decimal, and any other non-text value is int. A user variable becomes a bound
// parameter that also keeps its value as the constant, so conversions of it fold at translation
// time.
Typed Translator::variable(const Expr& e)
{
    const std::string key = upper(e.text);
    if (auto it = overrides_.find(key); it != overrides_.end())
        return it->second;
    if (key.rfind("@@", 0) == 0) {
        const std::optional<Value> v = env_.systemVariable ? env_.systemVariable(key) : std::nullopt;
        if (!v)
            throw errors::undeclared(e.text);
        return constantOf(*v, v->kind == Value::Kind::Text ? SqlType::varchar(std::max<int>(1, static_cast<int>(v->bytes.size())))
                                                         : SqlType::of(key == "@@IDENTITY" ? ColumnType::Decimal : ColumnType::Int));
    }
    const Variable* v = env_.variable ? env_.variable(e.text) : nullptr;
    if (!v)
        throw errors::undeclared(e.text);
    Typed t;
    t.sql = parameter(v->value);
    t.type = v->type;
    t.constant = v->value;
    return t;
}

namespace {

// The arithmetic of SQL Server's operators on typed operands.
Typed arithmetic(Translator& tr, char op, const Typed& a, const Typed& b)
{
    Typed t;
    absorb(t, a);
    absorb(t, b);
    t.nullable = a.nullable || b.nullable;
    if (a.type.unknown || b.type.unknown) {
        t.sql = "NULL";
        t.type = a.type.unknown ? b.type : a.type;
        t.constant = Value::null();
        return t;
    }
    if (op == '&' || op == '|' || op == '^') {
        if (!a.type.isInteger() || !b.type.isInteger())
            throw operandError(a.type.isInteger() ? b.type : a.type, std::string(1, op));
        t.type = commonType(a.type, b.type);
        // SQLite has no XOR operator, so a ^ b is computed as (a | b) - (a & b); for 6 ^ 3 that is
        // 7 - 2 = 5.
        t.sql = op == '^' ? "((" + a.sql + " | " + b.sql + ") - (" + a.sql + " & " + b.sql + "))" : "(" + a.sql + " " + op + " " + b.sql + ")";
        return t;
    }
    // + between two character operands is concatenation, written with SQLite's ||.
    if (op == '+' && isCharacterPair(a, b)) {
        t.type = arithmeticType('+', a.type, b.type);
        t.sql = "(" + a.sql + " || " + b.sql + ")";
        return t;
    }
    if (a.type.isBinary() || b.type.isBinary())
        throw operandError(a.type.isBinary() ? a.type : b.type, operatorName(op));
    // Only + and - apply to date/time values. Both sides are turned into day counts and the sum or
    // difference goes to ss_dt, so adding 1 to a datetime adds one day.
    if (a.type.isDateTime() || b.type.isDateTime()) {
        if (op != '+' && op != '-')
            throw operandError(SqlType::of(ColumnType::DateTime), operatorName(op));
        t.type = SqlType::of(ColumnType::DateTime);
        t.sql = "ss_dt(" + tr.asDays(a) + " " + op + " " + tr.asDays(b) + ")";
        return t;
    }
    // Two character operands with any operator other than + are rejected here.
    if (a.type.isCharacter() && b.type.isCharacter())
        throw operandError(a.type, operatorName(op));
    // A character operand takes the type of the number it meets; an integer literal meeting a
    // decimal counts as decimal(digits, 0), as SQL Server types it.
    auto literalDecimal = [](const Typed& t, const SqlType& other) {
        // For example, the literal 123 meeting decimal(5,2) is typed decimal(3,0), and -45 becomes
        // decimal(2,0), because llabs drops the sign before digits are counted.
        if (!t.literal || !t.type.isInteger() || other.type != ColumnType::Decimal || !t.constant || t.constant->kind != Value::Kind::Integer)
            return t.type;
        return SqlType::decimal(static_cast<int>(std::to_string(std::llabs(t.constant->integer)).size()), 0);
    };
    // A character operand is coerced to the other side's type, so '5' * 2 treats '5' as int.
    const SqlType ta = a.type.isCharacter() ? b.type : literalDecimal(a, b.type);
    const SqlType tb = b.type.isCharacter() ? a.type : literalDecimal(b, a.type);
    const std::string sa = tr.coerce(a, ta), sb = tr.coerce(b, tb);
    t.type = arithmeticType(op, ta, tb);
    if (op == '/') {
        // Values of decimal and float types are stored as reals, so SQLite's / divides them as
        // SQL Server does and integers in integer arithmetic; only a zero divisor needs care.
        const bool nonZeroConstant = b.constant && ((b.constant->kind == Value::Kind::Integer && b.constant->integer != 0)
                                                    || (b.constant->kind == Value::Kind::Real && b.constant->real != 0));
        t.sql = nonZeroConstant ? "(" + sa + " / " + sb + ")" : "ss_div(" + sa + ", " + sb + ")";
    } else if (op == '%') {
        // Modulo always goes through ss_mod.
        t.sql = "ss_mod(" + sa + ", " + sb + ")";
    } else {
        t.sql = "(" + sa + " " + op + " " + sb + ")";
    }
    return t;
}

}  // namespace

// The same arithmetic as binary(), for operands that are already translated.
Typed Translator::combine(char op, const Typed& a, const Typed& b)
{
    return arithmetic(*this, op, a, b);
}

Typed Translator::binary(const Expr& e, const Scope& scope)
{
    const Typed a = expression(*e.args[0], scope);
    const Typed b = expression(*e.args[1], scope);
    // The operator is the first character of the expression's text.
    return arithmetic(*this, e.text[0], a, b);
}

// With a subquery, its single column is read as c1 and compared in one of three ways. A character
// pair gets COLLATE ssci. When the common type's storage matches the column's, only the left side
// is coerced. Otherwise the subquery is wrapped so c1 is coerced too. A literal list folds
// commonType across the tested value and all items. A NULL item keeps a list of strings
// all-character, so x IN ('a', NULL) compares with ssci and no coercions.
Typed Translator::inList(const Expr& e, const Scope& scope)
{
    const Typed a = expression(*e.args[0], scope);
    Typed t;
    t.type = SqlType::of(ColumnType::Bit);
    absorb(t, a);
    if (e.query) {
        const TranslatedQuery q = queryIn(*e.query, &scope, true);
        if (q.columns.size() != 1)
            throw SqlError(116, "Only one expression can be specified in the select list when the subquery is not introduced with EXISTS.");
        Typed column;
        column.type = q.columns[0].type;
        column.sql = "c1";
        const SqlType common = commonType(a.type, column.type);
        if (a.type.isCharacter() && column.type.isCharacter())
            t.sql = "(" + a.sql + " COLLATE ssci IN (" + q.sql + "))";
        else if (storageOf(common) == storageOf(column.type))
            t.sql = "(" + coerce(a, common) + " IN (" + q.sql + "))";
        else
            t.sql = "(" + coerce(a, common) + " IN (SELECT " + coerce(column, common) + " FROM (" + q.sql + ")))";
    } else {
        std::vector<Typed> items;
        SqlType common = a.type;
        bool allCharacter = a.type.isCharacter();
        for (size_t i = 1; i < e.args.size(); ++i) {
            items.push_back(expression(*e.args[i], scope));
            absorb(t, items.back());
            common = commonType(common, items.back().type);
            allCharacter = allCharacter && (items.back().type.isCharacter() || items.back().type.unknown);
        }
        std::string list;
        for (size_t i = 0; i < items.size(); ++i)
            list += (i ? ", " : "") + (allCharacter ? items[i].sql : coerce(items[i], common));
        t.sql = "(" + (allCharacter ? a.sql + " COLLATE ssci" : coerce(a, common)) + " IN (" + list + "))";
    }
    if (e.negated)
        t.sql = "(NOT " + t.sql + ")";
    return t;
}

// A constant value whose style is absent or constant is converted now; the style number is 0 when
// the style is absent, NULL or not an integer. The folded constant keeps the aggregate flag
// gathered from the operand. Converting to the operand's own type with no style is a no-op that
// keeps the operand's exactness. Other cases call ss_conv with the style's SQL, or NULL.
Typed Translator::convert(const Expr& e, const Scope& scope)
{
    const Typed x = expression(*e.args[0], scope);
    std::optional<Typed> style;
    if (e.args.size() > 1)
        style = expression(*e.args[1], scope);
    const SqlType& target = e.type;
    Typed t;
    absorb(t, x);
    t.type = target;
    t.nullable = x.nullable;
    const bool constantStyle = !style || style->constant;
    if (x.constant && constantStyle) {
        const int styleNumber = style && style->constant->kind == Value::Kind::Integer ? static_cast<int>(style->constant->integer) : 0;
        Typed folded = constantOf(convertValue(*x.constant, x.type, target, styleNumber, env_.dateOrder), target);
        folded.aggregate = t.aggregate;
        return folded;
    }
    t.exact = true;
    if (x.type == target && !style) {
        t.sql = x.sql;
        t.exact = x.exact;
        return t;
    }
    t.sql = "ss_conv(" + x.sql + ", " + code(x.type) + ", " + code(target) + ", " + (style ? style->sql : std::string("NULL")) + ")";
    return t;
}

// args alternate WHEN and THEN expressions. A simple CASE compares its operand with each WHEN
// through compare("="), which repeats the operand's SQL. The result type is commonType over all
// THEN and ELSE results, and int when every one is untyped NULL. The result is nullable when ELSE
// is missing or any branch is nullable. Each branch is coerced to the result type.
Typed Translator::caseExpression(const Expr& e, const Scope& scope)
{
    std::optional<Typed> operand;
    if (e.operand)
        operand = expression(*e.operand, scope);
    std::vector<std::string> conditions;
    std::vector<Typed> results;
    Typed t;
    if (operand)
        absorb(t, *operand);
    for (size_t i = 0; i + 1 < e.args.size(); i += 2) {
        const Typed when = expression(*e.args[i], scope);
        absorb(t, when);
        conditions.push_back(operand ? compare("=", *operand, when) : when.sql);
        results.push_back(expression(*e.args[i + 1], scope));
    }
    std::optional<Typed> otherwise;
    if (e.elseExpr)
        otherwise = expression(*e.elseExpr, scope);
    SqlType type = SqlType::null();
    bool nullable = !otherwise;
    for (const Typed& r : results) {
        type = commonType(type, r.type);
        nullable = nullable || r.nullable;
        absorb(t, r);
    }
    if (otherwise) {
        type = commonType(type, otherwise->type);
        nullable = nullable || otherwise->nullable;
        absorb(t, *otherwise);
    }
    if (type.unknown)
        type = SqlType::of(ColumnType::Int);
    t.type = type;
    t.nullable = nullable;
    // Exact only if every branch is exact, or is an integer, and either already has the result
    // type or is an integer or NULL.
    t.exact = !otherwise || otherwise->exact || otherwise->type.isInteger();
    for (const Typed& r : results)
        t.exact = t.exact && (r.exact || r.type.isInteger()) && (r.type == type || r.type.isInteger() || r.type.unknown);
    if (otherwise)
        t.exact = t.exact && (otherwise->type == type || otherwise->type.isInteger() || otherwise->type.unknown);
    t.sql = "CASE";
    for (size_t i = 0; i < results.size(); ++i)
        t.sql += " WHEN " + conditions[i] + " THEN " + coerce(results[i], type);
    if (otherwise)
        t.sql += " ELSE " + coerce(*otherwise, type);
    t.sql += " END";
    return t;
}

// A subquery that may return several rows is limited to two rows. Two rows raise error 512 through
// ss_error. Otherwise max(c1) yields the single value, or NULL when there are none. Row counts 0,
// 1 and 2 give NULL, the value and the error.
Typed Translator::subquery(const Expr& e, const Scope& scope)
{
    const TranslatedQuery q = queryIn(*e.query, &scope, true);
    if (q.columns.size() != 1)
        throw SqlError(116, "Only one expression can be specified in the select list when the subquery is not introduced with EXISTS.");
    Typed t;
    t.type = q.columns[0].type;
    // One row at most: an aggregate without GROUP BY, or TOP 1.
    bool single = false;
    if (const QuerySpec* s = e.query->spec.get()) {
        if (s->top && s->top->kind == Expr::Kind::Literal && s->top->value.kind == Value::Kind::Integer && s->top->value.integer <= 1)
            single = true;
        if (s->groupBy.empty() && s->items.size() == 1 && s->items[0].expr->kind == Expr::Kind::Function) {
            const FunctionRule* rule = findFunctionRule(s->items[0].expr->text);
            // Counts as an aggregate only when the function name has a single part, matching how
            // function() sends dotted names to user functions.
            single = single || (rule && rule->aggregate && s->items[0].expr->name.size() == 1);
        }
        // A SELECT with neither FROM nor WHERE yields exactly one row.
        if (s->from.empty() && !s->where)
            single = true;
    }
    if (single)
        t.sql = "(" + q.sql + ")";
    else
        t.sql = "(SELECT CASE WHEN count(*) > 1 THEN ss_error(512, '') ELSE max(c1) END FROM (SELECT c1 FROM (" + q.sql + ") LIMIT 2))";
    return t;
}

Typed Translator::function(const Expr& e, const Scope& scope)
{
    if (e.name.size() <= 1) {
        const FunctionRule* rule = findFunctionRule(e.text);
        if (!rule)
            throw SqlError(195, "'" + (e.name.empty() ? e.text : e.name.back()) + "' is not a recognized built-in function name.");
        // count(*) counts its star as one argument.
        const int n = static_cast<int>(e.args.size()) + (e.star ? 1 : 0);
        if (n < rule->minArguments || n > rule->maxArguments) {
            // Error 174 is for functions that take a fixed count; 189 reports a range.
            if (rule->minArguments == rule->maxArguments)
                throw SqlError(174, "The " + upper(e.text) + " function requires " + std::to_string(rule->minArguments) + " argument(s).",
                               ErrorScope::Batch, 15);
            throw SqlError(189, "The " + upper(e.text) + " function requires " + std::to_string(rule->minArguments) + " to "
                                    + std::to_string(rule->maxArguments) + " arguments.", ErrorScope::Batch, 15);
        }
        FunctionCall call(*this, e, scope);
        Typed t = rule->translate(call);
        // Only the arguments the rule actually translated through FunctionCall are checked and
        // merged; an aggregate nested in an aggregate raises error 130.
        for (const Typed* arg : call.translated()) {
            if (rule->aggregate && arg->aggregate)
                throw SqlError(130, "Cannot perform an aggregate function on an expression containing an aggregate or a subquery.");
            absorb(t, *arg);
        }
        if (rule->aggregate) {
            t.aggregate = true;
            // Columns inside an aggregate need not be grouped, so its references are dropped.
            t.refs.clear();
        }
        return t;
    }
    return userFunction(e, scope);
}

// The catalog object must be a scalar function (xtype FN), and the argument count must equal its
// parameter count. Each argument is converted to its parameter's type: constants are folded, and
// other values are wrapped in ss_conv unless the types already match. The body is translated with
// an empty Scope, so it sees no columns of the caller. Only the aggregate flag and references of
// the arguments reach the result.
Typed Translator::userFunction(const Expr& e, const Scope& scope)
{
    const std::optional<ObjectMeta> object = catalog_.find(e.name);
    if (!object || object->xtype != "FN")
        throw SqlError(4121, "Cannot find either column \"" + e.name[e.name.size() - 2] + "\" or the user-defined function or aggregate \""
                                 + nameText(e.name) + "\", or the name is ambiguous.");
    const Statement& f = parsedFunction(object->definition);
    if (e.args.size() < f.declarations.size())
        throw SqlError(313, "An insufficient number of arguments were supplied for the procedure or function " + nameText(e.name) + ".");
    if (e.args.size() > f.declarations.size())
        throw SqlError(8144, "Procedure or function " + nameText(e.name) + " has too many arguments specified.");
    std::map<std::string, Typed> locals;
    Typed result;
    for (size_t i = 0; i < e.args.size(); ++i) {
        const Typed arg = expression(*e.args[i], scope);
        absorb(result, arg);
        Typed p;
        p.type = f.declarations[i].type;
        if (arg.constant) {
            p = constantOf(convertValue(*arg.constant, arg.type, p.type, 0, env_.dateOrder), p.type);
        } else {
            p.sql = arg.type == p.type || arg.type.unknown ? arg.sql
                                                           : "ss_conv(" + arg.sql + ", " + code(arg.type) + ", " + code(p.type) + ", NULL)";
        }
        locals[upper(f.declarations[i].name)] = p;
    }
    // The body sees its parameters and its own variables, nothing of the caller.
    std::map<std::string, Typed> saved = std::move(overrides_);
    overrides_ = std::move(locals);
    // Puts the caller's overrides_ back when this frame unwinds, whether by return or by an
    // exception.
    struct Restore {
        std::map<std::string, Typed>& target;
        std::map<std::string, Typed>& saved;
        ~Restore() { target = std::move(saved); }
    } restore{overrides_, saved};
    const Scope empty;
    // A variable must already be a parameter or declared local. The value is converted to the
    // variable's declared type. The stored Typed has no constant, so later reads of the variable
    // use its SQL and are not folded further.
    auto assign = [&](const std::string& name, const Typed& value) {
        auto it = overrides_.find(upper(name));
        if (it == overrides_.end())
            throw errors::undeclared(name);
        const SqlType type = it->second.type;
        Typed v;
        v.type = type;
        v.sql = value.constant ? constantOf(convertValue(*value.constant, value.type, type, 0, env_.dateOrder), type).sql : coerce(value, type);
        it->second = v;
    };
    for (const StatementPtr& statement : f.body) {
        switch (statement->kind) {
        case Statement::Kind::Declare:
            for (const Declaration& d : statement->declarations) {
                // A declared local starts as a NULL of its type before any initial value is
                // assigned.
                Typed v = constantOf(Value::null(), d.type);
                overrides_[upper(d.name)] = v;
                if (d.initial)
                    assign(d.name, expression(*d.initial, empty));
            }
            break;
        case Statement::Kind::SetVariable:
            if (statement->assignments[0].op != "=")
                throw errors::unsupported("compound assignment in a function body");
            assign(statement->assignments[0].target[0], expression(*statement->assignments[0].value, empty));
            break;
        case Statement::Kind::Select: {
            const QuerySpec* spec = statement->query->spec.get();
            if (!spec || !spec->into.empty())
                throw errors::unsupported("this SELECT in a function body");
            // Translated with no outer scope; each variable then becomes a scalar subquery reading
            // its column cN.
            const TranslatedQuery q = queryIn(*statement->query, nullptr, true);
            for (size_t i = 0; i < spec->items.size(); ++i) {
                if (spec->items[i].variable.empty())
                    throw SqlError(444, "Select statements included within a function cannot return data to a client.");
                Typed column;
                column.type = q.columns[i].type;
                column.sql = "c" + std::to_string(i + 1);
                Typed value;
                value.type = column.type;
                value.sql = "(SELECT " + column.sql + " FROM (" + q.sql + "))";
                assign(spec->items[i].variable, value);
            }
            break;
        }
        default:
            throw errors::unsupported("this statement in a function body (functions are inlined: DECLARE, SET, SELECT @v = ... and RETURN)");
        }
    }
    const Typed returned = expression(*f.returnValue, empty);
    // A constant return value is converted now; otherwise the returned SQL is wrapped in ss_conv
    // unless its type already equals the declared return type.
    Typed t = returned.constant ? constantOf(convertValue(*returned.constant, returned.type, f.returnType, 0, env_.dateOrder), f.returnType)
                                : Typed{};
    if (!returned.constant) {
        t.type = f.returnType;
        t.sql = returned.type == f.returnType ? returned.sql
                                              : "ss_conv(" + returned.sql + ", " + code(returned.type) + ", " + code(f.returnType) + ", NULL)";
    }
    t.aggregate = result.aggregate;
    t.refs = result.refs;
    return t;
}

// ---------------------------------------------------------------------------------------------
// FROM

std::string Translator::bindTable(const TableRef& ref, Scope& scope)
{
    try {
        if (ref.kind == TableRef::Kind::Join) {
            const size_t before = scope.sources.size();
            std::string sql = bindTable(*ref.left, scope);
            const size_t middle = scope.sources.size();
            const std::string right = bindTable(*ref.right, scope);
            if (ref.joinType == "LEFT" || ref.joinType == "FULL")
                for (size_t i = middle; i < scope.sources.size(); ++i)
                    for (BoundColumn& c : scope.sources[i].columns)
                        c.nullable = true;
            if (ref.joinType == "RIGHT" || ref.joinType == "FULL")
                for (size_t i = before; i < middle; ++i)
                    for (BoundColumn& c : scope.sources[i].columns)
                        c.nullable = true;
            sql += " " + std::string(ref.joinType == "CROSS" ? "CROSS" : ref.joinType == "INNER" ? "INNER" : ref.joinType + " OUTER") + " JOIN ";
            sql += ref.right->kind == TableRef::Kind::Join ? "(" + right + ")" : right;
            if (ref.on) {
                const Typed on = expression(*ref.on, scope);
                sql += " ON " + on.sql;
            }
            return sql;
        }
        BoundSource source;
        source.sqlAlias = "t" + std::to_string(++aliasCounter_);
        // A derived table is translated with no outer scope, so it cannot see sibling sources.
        // Each of its columns needs a name, no two names may match, and each is read as alias.cK.
        if (ref.kind == TableRef::Kind::Derived) {
            const TranslatedQuery q = queryIn(*ref.derived, nullptr, true);
            source.exposedName = ref.alias;
            for (size_t i = 0; i < q.columns.size(); ++i) {
                const OutputColumn& c = q.columns[i];
                if (c.name.empty())
                    throw SqlError(8155, "No column name was specified for column " + std::to_string(i + 1) + " of '" + ref.alias + "'.");
                for (size_t j = 0; j < i; ++j)
                    if (sameName(q.columns[j].name, c.name))
                        throw SqlError(8156, "The column '" + c.name + "' was specified multiple times for '" + ref.alias + "'.");
                source.columns.push_back({c.name, quoteIdentifier(source.sqlAlias) + ".c" + std::to_string(i + 1), c.type, c.nullable, nullptr});
            }
            source.sqlTable = "(" + q.sql + ")";
        } else {
            std::optional<ObjectMeta> object = catalog_.find(ref.name);
            // Scalar functions cannot be FROM sources.
            if (!object || object->xtype == "FN")
                throw errors::invalidObject(nameText(ref.name));
            source.object = std::make_shared<ObjectMeta>(std::move(*object));
            source.named = true;
            // An unaliased table is exposed by the last part of its name, so dbo.T is exposed as
            // T.
            source.exposedName = ref.alias.empty() ? ref.name.back() : ref.alias;
            for (const ColumnMeta& c : source.object->columns)
                source.columns.push_back({c.name, quoteIdentifier(source.sqlAlias) + "." + quoteIdentifier(c.name), c.type, c.nullable, &c});
            source.sqlTable = source.object->sqlName;
        }
        // A repeated exposed name gives error 1013 when both sources are unaliased tables, as in
        // FROM A, A. Every other clash gives 1011, as in FROM A x, B x.
        for (const BoundSource& other : scope.sources) {
            if (sameName(other.exposedName, source.exposedName)) {
                if (ref.alias.empty() && other.named && ref.kind == TableRef::Kind::Named)
                    throw SqlError(1013, "The objects \"" + other.exposedName + "\" and \"" + source.exposedName
                                             + "\" in the FROM clause have the same exposed names. Use correlation names to distinguish them.");
                throw SqlError(1011, "The correlation name '" + source.exposedName + "' is specified multiple times in a FROM clause.");
            }
        }
        const std::string sql = source.sqlTable + " AS " + quoteIdentifier(source.sqlAlias);
        scope.sources.push_back(std::move(source));
        return sql;
    } catch (SqlError& error) {
        if (error.line == 0)
            error.line = ref.line;
        throw;
    }
}

// Binds each comma-separated FROM item in order and appends their SQL separated by commas.
void Translator::bindSources(const std::vector<TableRefPtr>& from, Scope& scope, std::string& sql)
{
    for (size_t i = 0; i < from.size(); ++i) {
        const std::string part = bindTable(*from[i], scope);
        sql += (i ? ", " : "") + part;
    }
}


// ---------------------------------------------------------------------------------------------
// Queries

TranslatedQuery Translator::query(const Query& q)
{
    return queryIn(q, nullptr, false);
}

// Expressions outside a query have no columns to name.
Typed Translator::value(const Expr& e)
{
    const Scope empty;
    return expression(e, empty);
}

std::string Translator::condition(const Expr& e)
{
    const Scope empty;
    return expression(e, empty).sql;
}

// Both sides of a set operator are translated as subqueries, so an ORDER BY inside either side is
// rejected. The result takes its column names from the left side, the common type of both sides,
// and nullability from either. Identity is dropped, and a column is exact only when both sides are
// exact and of equal type.
TranslatedQuery Translator::queryIn(const Query& q, const Scope* outer, bool subquery)
{
    if (q.spec)
        return spec(*q.spec, q.orderBy, outer, subquery);
    const TranslatedQuery left = queryIn(*q.left, outer, true);
    const TranslatedQuery right = queryIn(*q.right, outer, true);
    if (left.columns.size() != right.columns.size())
        throw SqlError(205, "All queries combined using a UNION, INTERSECT or EXCEPT operator must have an equal number of expressions in "
                            "their target lists.");
    TranslatedQuery result;
    result.columns = left.columns;
    for (size_t i = 0; i < result.columns.size(); ++i) {
        result.columns[i].type = commonType(left.columns[i].type, right.columns[i].type);
        result.columns[i].nullable = left.columns[i].nullable || right.columns[i].nullable;
        result.columns[i].identity = false;
        result.columns[i].exact = left.columns[i].exact && right.columns[i].exact && left.columns[i].type == right.columns[i].type;
    }
    // Each side in the common types; text compared as SQL Server compares it when UNION
    // removes duplicates.
    auto member = [&](const TranslatedQuery& side) {
        std::string sql = "SELECT ";
        for (size_t i = 0; i < side.columns.size(); ++i) {
            Typed c;
            c.type = side.columns[i].type;
            c.sql = "c" + std::to_string(i + 1);
            const SqlType& type = result.columns[i].type;
            // Each side is re-selected with its columns coerced to the common types. Character
            // columns get COLLATE ssci so duplicate removal compares them with that collation.
            sql += (i ? ", " : "") + coerce(c, type) + (type.isCharacter() ? " COLLATE ssci" : "") + " AS c" + std::to_string(i + 1);
        }
        return sql + " FROM (" + side.sql + ")";
    };
    std::string op = q.setOperator;
    result.sql = member(left) + " " + op + " " + member(right);
    if (!q.orderBy.empty()) {
        if (subquery)
            throw SqlError(1033, "The ORDER BY clause is invalid in views, inline functions, derived tables, subqueries, and common table "
                                 "expressions, unless TOP, OFFSET or FOR XML is also specified.");
        std::string order;
        for (const OrderItem& item : q.orderBy) {
            size_t position = 0;
            // ORDER BY on a set operation accepts only a position or a select-list column name and
            // emits the position. For example, ORDER BY 2 DESC on a varchar column becomes ORDER
            // BY 2 COLLATE ssci DESC.
            if (item.expr->kind == Expr::Kind::Literal && item.expr->value.kind == Value::Kind::Integer) {
                position = static_cast<size_t>(item.expr->value.integer);
                if (position < 1 || position > result.columns.size())
                    throw SqlError(108, "The ORDER BY position number " + std::to_string(position)
                                            + " is out of range of the number of items in the select list.");
            } else if (item.expr->kind == Expr::Kind::Column) {
                for (size_t i = 0; i < result.columns.size() && !position; ++i)
                    if (sameName(result.columns[i].name, item.expr->name.back()))
                        position = i + 1;
            }
            if (!position)
                throw SqlError(104, "ORDER BY items must appear in the select list if the statement contains a UNION, INTERSECT or EXCEPT operator.");
            const SqlType& type = result.columns[position - 1].type;
            order += std::string(order.empty() ? " ORDER BY " : ", ") + std::to_string(position) + (type.isCharacter() ? " COLLATE ssci" : "")
                     + (item.descending ? " DESC" : "");
        }
        result.sql += order;
    }
    return result;
}

// FROM is bound first so that select items, WHERE, GROUP BY, HAVING and ORDER BY can all resolve
// columns. Stars expand to every column of all sources, or of the named source. Every output
// column is aliased cN. Character items not read straight from a table column get COLLATE ssci.
// TOP becomes a LIMIT placed after ORDER BY.
TranslatedQuery Translator::spec(const QuerySpec& s, const std::vector<OrderItem>& orderBy, const Scope* outer, bool subquery)
{
    Scope scope;
    scope.outer = outer;
    std::string from;
    bindSources(s.from, scope, from);

    TranslatedQuery result;
    std::vector<Typed> items;
    for (const SelectItem& item : s.items) {
        if (item.expr->kind == Expr::Kind::Star) {
            const std::string qualifier = item.expr->name.empty() ? std::string() : item.expr->name.back();
            bool matched = false;
            for (const BoundSource& source : scope.sources) {
                if (!qualifier.empty() && !sameName(source.exposedName, qualifier))
                    continue;
                matched = true;
                for (const BoundColumn& c : source.columns) {
                    Typed t;
                    t.sql = c.sql;
                    t.type = c.type;
                    t.nullable = c.nullable;
                    t.column = c.meta;
                    t.refs.push_back({c.sql, source.exposedName + "." + c.name});
                    items.push_back(t);
                    OutputColumn out;
                    out.name = c.name;
                    out.type = c.type;
                    out.nullable = c.nullable;
                    out.exact = true;
                    result.columns.push_back(out);
                }
            }
            if (!matched) {
                if (qualifier.empty())
                    throw SqlError(263, "Must specify table to select from.");
                throw errors::unboundIdentifier(nameText(item.expr->name));
            }
            continue;
        }
        Typed t = expression(*item.expr, scope);
        OutputColumn out;
        // An item is named by its alias, else by its column name; computed items stay unnamed.
        out.name = item.hasAlias ? item.alias : item.expr->kind == Expr::Kind::Column ? item.expr->name.back() : std::string();
        out.type = t.type;  // a bare NULL keeps no type yet: UNION may give it one
        out.nullable = t.nullable;
        out.exact = t.exact;
        // Identity data passes on only for a plain reference to an identity column.
        if (t.column && t.column->identity && item.expr->kind == Expr::Kind::Column) {
            out.identity = true;
            out.seed = t.column->seed;
            out.increment = t.column->increment;
        }
        result.columns.push_back(out);
        items.push_back(std::move(t));
    }

    std::string sql = s.distinct ? "SELECT DISTINCT " : "SELECT ";
    for (size_t i = 0; i < items.size(); ++i)
        sql += (i ? ", " : "") + items[i].sql + (items[i].type.isCharacter() && !items[i].column ? " COLLATE ssci" : "") + " AS c"
               + std::to_string(i + 1);
    if (!from.empty())
        sql += " FROM " + from;
    if (s.where) {
        const Typed where = expression(*s.where, scope);
        if (where.aggregate)
            throw SqlError(147, "An aggregate may not appear in the WHERE clause unless it is in a subquery contained in a HAVING clause or a "
                                "select list, and the column being aggregated is an outer reference.");
        sql += " WHERE " + where.sql;
    }
    // Holds the SQL of each GROUP BY expression; checkGrouped compares against these strings.
    std::set<std::string> grouped;
    if (!s.groupBy.empty()) {
        std::string groups;
        for (const ExprPtr& g : s.groupBy) {
            const Typed t = expression(*g, scope);
            if (t.aggregate)
                throw SqlError(144, "Cannot use an aggregate or a subquery in an expression used for the group by list of a GROUP BY clause.");
            grouped.insert(t.sql);
            groups += (groups.empty() ? "" : ", ") + t.sql + (t.type.isCharacter() ? " COLLATE ssci" : "");
        }
        sql += " GROUP BY " + groups;
    }
    std::optional<Typed> having;
    if (s.having) {
        having = expression(*s.having, scope);
        sql += " HAVING " + having->sql;
    }
    // The query groups when it has GROUP BY, an aggregate HAVING or any aggregate select item;
    // otherwise checkGrouped does nothing.
    bool grouping = !s.groupBy.empty() || (having && having->aggregate);
    for (const Typed& t : items)
        grouping = grouping || t.aggregate;
    // SQL Server refuses a column that is neither grouped nor aggregated; SQLite would pick a row.
    auto checkGrouped = [&](const Typed& t, int number, const char* clause) {
        // An expression passes when its whole SQL is grouped, or when every column it references
        // is. So a + 1 passes under GROUP BY a. SELECT b, count(*) ... GROUP BY a fails with 8120
        // naming the source and b.
        if (!grouping || grouped.count(t.sql))
            return;
        for (const auto& [refSql, display] : t.refs) {
            if (grouped.count(refSql))
                continue;
            if (number == 8127)
                throw SqlError(8127, "Column \"" + display + "\" is invalid in the ORDER BY clause because it is not contained in either an "
                                                             "aggregate function or the GROUP BY clause.");
            throw SqlError(number, "Column '" + display + "' is invalid in the " + clause
                                       + " because it is not contained in either an aggregate function or the GROUP BY clause.");
        }
    };
    for (const Typed& t : items)
        checkGrouped(t, 8120, "select list");
    if (having)
        checkGrouped(*having, 8121, "HAVING clause");

    if (!orderBy.empty()) {
        if (subquery && !s.top)
            throw SqlError(1033, "The ORDER BY clause is invalid in views, inline functions, derived tables, subqueries, and common table "
                                 "expressions, unless TOP, OFFSET or FOR XML is also specified.");
        std::string order;
        for (const OrderItem& item : orderBy) {
            std::optional<Typed> term;
            // An integer literal with a known type is a position; a NULL literal is not treated as
            // one.
            if (item.expr->kind == Expr::Kind::Literal && item.expr->value.kind == Value::Kind::Integer && !item.expr->literalType.unknown) {
                const long long position = item.expr->value.integer;
                if (position < 1 || position > static_cast<long long>(items.size()))
                    throw SqlError(108, "The ORDER BY position number " + std::to_string(position)
                                            + " is out of range of the number of items in the select list.");
                term = items[static_cast<size_t>(position - 1)];
            } else if (item.expr->kind == Expr::Kind::Column && item.expr->name.size() == 1) {
                // A name in ORDER BY means a select-list column first.
                for (size_t i = 0; i < result.columns.size(); ++i) {
                    if (!sameName(result.columns[i].name, item.expr->name[0]))
                        continue;
                    // Two select items sharing the name are ambiguous only when their SQL differs.
                    if (term && term->sql != items[i].sql)
                        throw errors::ambiguousColumn(item.expr->name[0]);
                    term = items[i];
                }
            }
            if (!term) {
                // A name or expression not found in the select list is translated against the FROM
                // sources. Under DISTINCT, it must have the same SQL as one of the select items.
                term = expression(*item.expr, scope);
                checkGrouped(*term, 8127, "ORDER BY clause");
                const bool selected = std::any_of(items.begin(), items.end(), [&](const Typed& t) { return t.sql == term->sql; });
                if (s.distinct && !selected)
                    throw SqlError(145, "ORDER BY items must appear in the select list if SELECT DISTINCT is specified.");
            }
            order += std::string(order.empty() ? " ORDER BY " : ", ") + orderTerm(*term, item.descending);
        }
        sql += order;
    }
    if (s.top) {
        const Typed top = expression(*s.top, scope);
        // TOP's value is coerced to bigint for SQLite's LIMIT.
        sql += " LIMIT " + coerce(top, SqlType::of(ColumnType::BigInt));
    }
    result.sql = sql;
    return result;
}

// ---------------------------------------------------------------------------------------------
// INSERT, UPDATE, DELETE

namespace {

// Modifications need a base table: scalar functions are reported as invalid objects, and views and
// system tables are refused.
const ObjectMeta& requireTable(const std::optional<ObjectMeta>& object, const Name& name, const char* action)
{
    if (!object || object->xtype == "FN")
        throw errors::invalidObject(nameText(name));
    if (object->system || object->isView())
        throw errors::unsupported(std::string(action) + " on views and system tables (" + nameText(name) + ")");
    return *object;
}

}  // namespace

// IDENTITY_INSERT is on when the table has an identity column and the environment says so. Without
// a column list, every non-identity column is targeted, and an explicit identity raises 8101. With
// a list, columns must exist and be unique (264), identity is allowed only when explicit (544),
// and an explicit identity must be listed (545). Otherwise the identity column is appended last
// and filled by ss_nextidentity().
Translator::Modification Translator::insert(const Statement& s)
{
    Modification m;
    m.table = requireTable(catalog_.find(s.target), s.target, "INSERT");
    // A reference to the copy held in m, so the ColumnMeta pointers collected below point into it.
    const ObjectMeta& table = m.table;
    const ColumnMeta* identity = table.identityColumn();
    const bool explicitIdentity = identity && env_.identityInsert && env_.identityInsert(table);
    std::vector<const ColumnMeta*> columns;
    if (s.columns.empty()) {
        if (explicitIdentity)
            throw SqlError(8101, "An explicit value for the identity column in table '" + table.name
                                     + "' can only be specified when a column list is used and IDENTITY_INSERT is ON.");
        for (const ColumnMeta& c : table.columns)
            if (!c.identity)
                columns.push_back(&c);
    } else {
        for (const std::string& name : s.columns) {
            const int index = table.columnIndex(name);
            if (index < 0)
                throw errors::invalidColumn(name);
            const ColumnMeta* c = &table.columns[static_cast<size_t>(index)];
            if (std::find(columns.begin(), columns.end(), c) != columns.end())
                throw SqlError(264, "The column name '" + c->name + "' is specified more than once in the SET clause or column list of an INSERT. "
                                    "A column cannot be assigned more than one value in the same clause. Modify the clause to make sure that a "
                                    "column is updated only once. If this statement updates or inserts columns into a view, column aliasing can "
                                    "conceal the duplication in your code.");
            if (c->identity && !explicitIdentity)
                throw SqlError(544, "Cannot insert explicit value for identity column in table '" + table.name
                                        + "' when IDENTITY_INSERT is set to OFF.", ErrorScope::Statement);
            columns.push_back(c);
        }
    }
    if (explicitIdentity && std::find(columns.begin(), columns.end(), identity) == columns.end())
        throw SqlError(545, "Explicit value must be specified for identity column in table '" + table.name
                                + "' either when IDENTITY_INSERT is set to ON or when a replication user is inserting into a NOT FOR REPLICATION "
                                  "identity column.");
    const bool drawIdentity = identity && !explicitIdentity;
    m.identity = drawIdentity;

    std::string names;
    for (const ColumnMeta* c : columns)
        names += (names.empty() ? "" : ", ") + quoteIdentifier(c->name);
    if (drawIdentity)
        names += (names.empty() ? "" : ", ") + quoteIdentifier(identity->name);
    const std::string target = "INSERT INTO " + table.sqlName + " (" + names + ")";

    // With a drawn identity, DEFAULT VALUES inserts only the identity value, and the other columns
    // take their table defaults.
    if (s.defaultValues) {
        m.sql = drawIdentity ? "INSERT INTO " + table.sqlName + " (" + quoteIdentifier(identity->name) + ") VALUES (ss_nextidentity())"
                             : "INSERT INTO " + table.sqlName + " DEFAULT VALUES";
        return m;
    }
    if (!s.rows.empty()) {
        const Scope empty;
        std::string rows;
        // Each VALUES row must match the column count exactly: 109 when it has more values, 110
        // when it has fewer.
        for (const std::vector<ExprPtr>& row : s.rows) {
            if (row.size() > columns.size())
                throw SqlError(109, "There are more columns in the INSERT statement than values specified in the VALUES clause. The number of "
                                    "values in the VALUES clause must match the number of columns specified in the INSERT statement.");
            if (row.size() < columns.size())
                throw SqlError(110, "There are fewer columns in the INSERT statement than values specified in the VALUES clause. The number of "
                                    "values in the VALUES clause must match the number of columns specified in the INSERT statement.");
            std::string values;
            for (size_t i = 0; i < row.size(); ++i) {
                std::string value;
                // The DEFAULT keyword uses the column's default SQL in parentheses, or NULL when
                // it has none.
                if (row[i]->kind == Expr::Kind::Default)
                    value = columns[i]->defaultSql.empty() ? "NULL" : "(" + columns[i]->defaultSql + ")";
                else
                    value = store(expression(*row[i], empty), *columns[i]);
                values += (i ? ", " : "") + value;
            }
            if (drawIdentity)
                values += std::string(values.empty() ? "" : ", ") + "ss_nextidentity()";
            // Rows are joined into one multi-row VALUES, each row ending with ss_nextidentity()
            // when identity is drawn.
            rows += (rows.empty() ? "(" : ", (") + values + ")";
        }
        m.sql = target + " VALUES " + rows;
        return m;
    }
    const TranslatedQuery q = query(*s.query);
    if (q.columns.size() < columns.size())
        throw SqlError(120, "The select list for the INSERT statement contains fewer items than the insert list. The number of SELECT values "
                            "must match the number of INSERT columns.");
    if (q.columns.size() > columns.size())
        throw SqlError(121, "The select list for the INSERT statement contains more items than the insert list. The number of SELECT values "
                            "must match the number of INSERT columns.");
    std::string values;
    // INSERT ... SELECT reads the source's columns as src.cK and stores each into its target
    // column.
    for (size_t i = 0; i < columns.size(); ++i) {
        Typed c;
        c.type = q.columns[i].type;
        c.sql = "src.c" + std::to_string(i + 1);
        values += (i ? ", " : "") + store(c, *columns[i]);
    }
    if (drawIdentity)
        values += std::string(values.empty() ? "" : ", ") + "ss_nextidentity()";
    m.sql = target + " SELECT " + values + " FROM (" + q.sql + ") AS src";
    return m;
}

namespace {

// The named sources and ON conditions of a FROM made of inner joins and commas.
void flatten(const TableRef& ref, std::vector<const TableRef*>& leaves, std::vector<const Expr*>& conditions)
{
    if (ref.kind != TableRef::Kind::Join) {
        leaves.push_back(&ref);
        return;
    }
    if (ref.joinType != "INNER" && ref.joinType != "CROSS")
        throw errors::unsupported("UPDATE/DELETE ... FROM with an outer join on the table changed");
    flatten(*ref.left, leaves, conditions);
    flatten(*ref.right, leaves, conditions);
    if (ref.on)
        conditions.push_back(ref.on.get());
}

// An alias, when present, must equal the target's last name part; only unaliased tables match by
// name. So UPDATE x ... FROM T AS x finds T through x, while UPDATE T ... FROM T AS x does not
// match, and T is then bound as a separate table.
bool namesTarget(const TableRef& ref, const Name& target)
{
    if (ref.kind != TableRef::Kind::Named)
        return false;
    if (!ref.alias.empty())
        return sameName(ref.alias, target.back());
    return sameName(ref.name.back(), target.back());
}

bool containsTarget(const TableRef& ref, const Name& target)
{
    if (ref.kind == TableRef::Kind::Join)
        return containsTarget(*ref.left, target) || containsTarget(*ref.right, target);
    return namesTarget(ref, target);
}

}  // namespace

// FROM items that do not contain the target are kept whole. An item that contains it is flattened,
// and its ON conditions join the WHERE. The target is bound first, so it is always
// scope.sources.front(). The other leaves follow as a comma list in UPDATE ... FROM. If no FROM
// leaf names the target, the catalog table itself is bound as the target.
Translator::Modification Translator::update(const Statement& s)
{
    if (s.top)
        throw errors::unsupported("UPDATE TOP");
    Modification m;
    Scope scope;
    std::string from;
    std::vector<std::string> conditions;
    std::string targetAlias;
    // The table changed is either a source of the FROM (by alias or name) or a table of its own.
    const TableRef* targetRef = nullptr;
    std::vector<const TableRef*> leaves;
    std::vector<const Expr*> ons;
    for (const TableRefPtr& ref : s.from) {
        if (!containsTarget(*ref, s.target)) {
            leaves.push_back(ref.get());
            continue;
        }
        std::vector<const TableRef*> refLeaves;
        flatten(*ref, refLeaves, ons);
        for (const TableRef* leaf : refLeaves)
            if (!targetRef && namesTarget(*leaf, s.target))
                targetRef = leaf;
        leaves.insert(leaves.end(), refLeaves.begin(), refLeaves.end());
    }
    if (targetRef) {
        m.table = requireTable(catalog_.find(targetRef->name), targetRef->name, "UPDATE");
        targetAlias = bindTable(*targetRef, scope);
        for (const TableRef* leaf : leaves) {
            if (leaf == targetRef)
                continue;
            const std::string part = bindTable(*leaf, scope);
            from += (from.empty() ? "" : ", ") + part;
        }
        // ON conditions are translated after every leaf is bound, so they can name any of them.
        for (const Expr* on : ons)
            conditions.push_back(expression(*on, scope).sql);
    } else {
        m.table = requireTable(catalog_.find(s.target), s.target, "UPDATE");
        TableRef self;
        self.name = s.target;
        targetAlias = bindTable(self, scope);
        for (const TableRef* leaf : leaves) {
            const std::string part = bindTable(*leaf, scope);
            from += (from.empty() ? "" : ", ") + part;
        }
    }
    const BoundSource& target = scope.sources.front();
    std::string sets;
    std::set<std::string> assigned;
    for (const Assignment& a : s.assignments) {
        if (a.target[0][0] == '@')
            throw errors::unsupported("assigning variables in UPDATE");
        const std::string& name = a.target.back();
        // A qualified SET column must name the target by its exposed name or its table name.
        if (a.target.size() >= 2 && !sameName(a.target[a.target.size() - 2], target.exposedName)
            && !sameName(a.target[a.target.size() - 2], m.table.name))
            throw errors::unboundIdentifier(nameText(a.target));
        const int index = m.table.columnIndex(name);
        if (index < 0)
            throw errors::invalidColumn(name);
        const ColumnMeta& meta = m.table.columns[static_cast<size_t>(index)];
        if (meta.identity)
            throw SqlError(8102, "Cannot update identity column '" + meta.name + "'.");
        if (!assigned.insert(upper(meta.name)).second)
            throw SqlError(264, "The column name '" + meta.name + "' is specified more than once in the SET clause or column list of an INSERT. "
                                "A column cannot be assigned more than one value in the same clause. Modify the clause to make sure that a "
                                "column is updated only once. If this statement updates or inserts columns into a view, column aliasing can "
                                "conceal the duplication in your code.");
        Typed value = expression(*a.value, scope);
        // A compound assignment such as += rebuilds the value as column + value through
        // arithmetic, with the column qualified by the target's exposed name.
        if (a.op != "=") {
            Expr self;
            self.kind = Expr::Kind::Column;
            self.name = {target.exposedName, meta.name};
            value = arithmetic(*this, a.op[0], column(self, scope), value);
        }
        if (value.aggregate)
            throw SqlError(157, "An aggregate may not appear in the set list of an UPDATE statement.");
        sets += (sets.empty() ? "" : ", ") + quoteIdentifier(meta.name) + " = " + store(value, meta);
    }
    if (s.where)
        conditions.push_back(expression(*s.where, scope).sql);
    // All conditions, ON first and then WHERE, are joined with AND.
    m.sql = "UPDATE " + targetAlias + " SET " + sets;
    if (!from.empty())
        m.sql += " FROM " + from;
    for (size_t i = 0; i < conditions.size(); ++i)
        m.sql += (i ? " AND " : " WHERE ") + conditions[i];
    return m;
}

// A plain DELETE binds the target alone so that WHERE can name its columns. DELETE T FROM ...
// binds the FROM, takes the last named source whose exposed name matches the target's last part,
// or cross-joins the target table when none does. It then deletes the target's rows whose rowid
// the FROM and WHERE select.
Translator::Modification Translator::remove(const Statement& s)
{
    if (s.top)
        throw errors::unsupported("DELETE TOP");
    Modification m;
    Scope scope;
    if (s.from.empty()) {
        m.table = requireTable(catalog_.find(s.target), s.target, "DELETE");
        TableRef self;
        self.name = s.target;
        const std::string target = bindTable(self, scope);
        m.sql = "DELETE FROM " + target;
        if (s.where)
            m.sql += " WHERE " + expression(*s.where, scope).sql;
        return m;
    }
    // DELETE T FROM ... : the rows of T that the FROM and WHERE find.
    std::string from;
    bindSources(s.from, scope, from);
    const BoundSource* target = nullptr;
    for (const BoundSource& source : scope.sources)
        if (source.named && sameName(source.exposedName, s.target.back()))
            target = &source;
    if (!target) {
        TableRef self;
        self.name = s.target;
        from += ", " + bindTable(self, scope);
        target = &scope.sources.back();
    }
    // Copies the bound object's metadata so requireTable can refuse views and system tables here
    // too.
    m.table = requireTable(std::optional<ObjectMeta>(*target->object), s.target, "DELETE");
    std::string select = "SELECT " + quoteIdentifier(target->sqlAlias) + ".rowid FROM " + from;
    if (s.where)
        select += " WHERE " + expression(*s.where, scope).sql;
    m.sql = "DELETE FROM " + m.table.sqlName + " WHERE rowid IN (" + select + ")";
    return m;
}

// Returns the SQLite default expression paired with a parenthesised text form of the default.
// GETDATE() and GETUTCDATE() both map to ss_getdate(), with text "(getdate())". Any other default
// must fold to a constant. Its stored form comes from storeValue for the column type, while the
// text form uses the unconverted constant: DEFAULT 0 gives "((0))", and a string gives its quoted
// text in single parentheses.
std::pair<std::string, std::string> Translator::columnDefault(const Expr& e, const SqlType& columnType)
{
    if (e.kind == Expr::Kind::Function && e.name.size() <= 1 && (e.text == "GETDATE" || e.text == "GETUTCDATE") && e.args.empty())
        return {"ss_getdate()", "(getdate())"};
    const Typed t = value(e);
    if (!t.constant)
        throw errors::unsupported("DEFAULT expressions other than constants and GETDATE()");
    const Value stored = storeValue(*t.constant, t.type, columnType, env_.dateOrder);
    std::string text;
    switch (t.constant->kind) {
    case Value::Kind::Text: text = "(" + quoteString(t.constant->bytes) + ")"; break;
    case Value::Kind::Null: text = "(NULL)"; break;
    default: text = "((" + (t.constant->kind == Value::Kind::Integer ? std::to_string(t.constant->integer) : formatDecimal(t.constant->real, t.type.scale)) + "))";
    }
    return {sqlLiteral(stored), text};
}

// ---------------------------------------------------------------------------------------------

const Typed& FunctionCall::arg(size_t i)
{
    auto it = args_.find(i);
    if (it == args_.end())
        it = args_.emplace(i, translator.expression(*call.args.at(i), scope)).first;
    return it->second;
}

// Only the arguments a rule asked for appear here, so function() checks aggregates only in those.
std::vector<const Typed*> FunctionCall::translated() const
{
    std::vector<const Typed*> result;
    for (const auto& [index, typed] : args_)
        result.push_back(&typed);
    return result;
}

// A date part must be a bare one-part name that datePartName recognises. It is read from the parse
// tree, not translated, so it is never looked up as a column; anything else raises error 155.
std::string FunctionCall::datePart(size_t i) const
{
    const Expr& e = *call.args.at(i);
    std::string part;
    if (e.kind == Expr::Kind::Column && e.name.size() == 1)
        part = datePartName(e.name[0]);
    if (part.empty())
        throw SqlError(155, "'" + (e.kind == Expr::Kind::Column ? e.name.back() : e.text) + "' is not a recognized " + upper(call.text)
                                + " option.", ErrorScope::Batch, 15);
    return part;
}

// The argument must fold to a constant. NULL gives an empty string, and any other value is
// converted to varchar(8000) text.
std::string FunctionCall::constantText(size_t i)
{
    const Typed& t = arg(i);
    if (!t.constant)
        throw errors::unsupported(upper(call.text) + " with an argument that is not a constant");
    if (t.constant->kind == Value::Kind::Null)
        return {};
    return convertValue(*t.constant, t.type, SqlType::varchar(8000), 0, translator.environment().dateOrder).bytes;
}

}  // namespace standin
