// Rewrites parsed T-SQL statements into SQLite SQL that computes SQL Server's results, and
// works out the SQL Server type of every expression on the way (the result metadata a client
// sees, the + that concatenates or adds, the conversions SQL Server applies implicitly).
#pragma once

#include "ast.h"
#include "catalog.h"
#include "datetime.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace standin {

// A translated expression: SQLite text plus what SQL Server would know about it.
struct Typed {
    std::string sql;
    SqlType type;
    bool nullable = true;
    std::optional<Value> constant;  // known before the statement runs (literals, folded conversions)
    bool aggregate = false;         // holds an aggregate function
    bool literal = false;           // written as a literal (an integer literal meets decimals with its own digits)
    bool exact = false;             // its values are already rounded to its type (a column, a constant, a CONVERT)
    const ColumnMeta* column = nullptr;  // a plain column of a table, for SELECT INTO's identity
    // Columns of the query's own FROM used outside aggregates (SQL text, display name): what
    // GROUP BY must cover.
    std::vector<std::pair<std::string, std::string>> refs;
};

struct OutputColumn {
    std::string name;
    SqlType type;
    bool nullable = true;
    bool identity = false;  // a table's identity column selected as it is
    bool exact = false;     // values already rounded to the type: storing them needs no conversion
    long long seed = 1, increment = 1;
};

struct TranslatedQuery {
    std::string sql;  // a SQLite SELECT; its columns are named c1, c2 ...
    std::vector<OutputColumn> columns;
};

struct Variable {
    SqlType type;
    Value value;
};

// What the translator needs to know about the session running the statement.
struct Environment {
    DateOrder dateOrder = DateOrder::MDY;
    std::string databaseName;
    std::function<const Variable*(const std::string&)> variable;              // @name, nullptr when undeclared
    std::function<std::optional<Value>(const std::string&)> systemVariable;   // @@ROWCOUNT ...
    std::function<std::optional<long long>(const std::string&, const std::string&)> objectId;  // OBJECT_ID(name, type)
    std::function<bool(const ObjectMeta&)> identityInsert;                    // SET IDENTITY_INSERT ON for the table
};

struct Scope;
class FunctionCall;

class Translator {
public:
    // `persistent`: the SQL is kept (a view, a column default), so nothing may be folded into it
    // that belongs to one run: no parameters, and GETDATE() stays a call.
    Translator(Catalog& catalog, const Environment& environment, bool persistent = false);

    TranslatedQuery query(const Query& q);
    // An expression outside any FROM (SET @v = ..., DECLARE ... = ...).
    Typed value(const Expr& e);
    // A condition outside any FROM (IF ...): SQL yielding 1, 0 or NULL.
    std::string condition(const Expr& e);

    struct Modification {
        std::string sql;
        ObjectMeta table;
        bool identity = false;  // the statement draws identity values
    };
    Modification insert(const Statement& s);
    Modification update(const Statement& s);
    Modification remove(const Statement& s);

    // The DEFAULT of a column: SQLite text and SQL Server's own rendering.
    std::pair<std::string, std::string> columnDefault(const Expr& e, const SqlType& columnType);

    // Values for the ?N parameters of the SQL produced so far.
    const std::vector<Value>& parameters() const { return parameters_; }

    // ---- used by the function rules
    Typed expression(const Expr& e, const Scope& scope);
    std::string coerce(const Typed& t, const SqlType& target);  // SQL of t in target's storage form
    std::string asText(const Typed& t);                        // SQL of t as varchar
    std::string asDays(const Typed& t);                        // SQL of t as days since 1900 (datetime arithmetic)
    Typed constantOf(const Value& v, const SqlType& type);
    const Environment& environment() const { return env_; }
    bool persistent() const { return persistent_; }
    Typed combine(char op, const Typed& a, const Typed& b);  // the arithmetic of + - * / %
    Catalog& catalog() { return catalog_; }
    std::string compare(const std::string& op, const Typed& a, const Typed& b);

private:
    friend class FunctionCall;
    struct SpecResult;

    TranslatedQuery queryIn(const Query& q, const Scope* outer, bool subquery);
    TranslatedQuery spec(const QuerySpec& s, const std::vector<OrderItem>& orderBy, const Scope* outer, bool subquery);
    void bindSources(const std::vector<TableRefPtr>& from, Scope& scope, std::string& sql);
    std::string bindTable(const TableRef& ref, Scope& scope);
    Typed column(const Expr& e, const Scope& scope);
    Typed variable(const Expr& e);
    Typed binary(const Expr& e, const Scope& scope);
    Typed function(const Expr& e, const Scope& scope);
    Typed userFunction(const Expr& e, const Scope& scope);
    Typed convert(const Expr& e, const Scope& scope);
    Typed caseExpression(const Expr& e, const Scope& scope);
    Typed subquery(const Expr& e, const Scope& scope);
    Typed inList(const Expr& e, const Scope& scope);
    std::string parameter(const Value& v);
    std::string store(const Typed& t, const ColumnMeta& column);
    std::string orderTerm(const Typed& t, bool descending);

    Catalog& catalog_;
    const Environment& env_;
    std::vector<Value> parameters_;
    std::map<std::string, Typed> overrides_;  // parameters and variables of an inlined function
    bool persistent_ = false;
    int aliasCounter_ = 0;  // every source gets its own SQLite alias, so inlined bodies cannot capture the caller's
};

// A function call being translated: its arguments on demand, for the rules in builtins.cpp.
class FunctionCall {
public:
    FunctionCall(Translator& translator, const Expr& call, const Scope& scope) : translator(translator), call(call), scope(scope) {}
    size_t count() const { return call.args.size(); }
    const Typed& arg(size_t i);
    std::string datePart(size_t i) const;  // the datepart keyword of DATEADD & co.
    std::string constantText(size_t i);    // a constant text argument (OBJECT_ID's name)
    std::vector<const Typed*> translated() const;

    Translator& translator;
    const Expr& call;
    const Scope& scope;

private:
    std::map<size_t, Typed> args_;
};

// One built-in function: how SQL Server types it and how SQLite computes it, with an example
// whose result the engine tests check.
struct FunctionRule {
    const char* name;
    int minArguments;
    int maxArguments;
    bool aggregate;
    Typed (*translate)(FunctionCall& call);
    const char* example;   // a T-SQL expression using the function
    const char* expected;  // its value as text, "NULL" for null
};

const std::vector<FunctionRule>& functionRules();
const FunctionRule* findFunctionRule(const std::string& upperName);

}  // namespace standin
