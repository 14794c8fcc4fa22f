// The parsed form of a T-SQL batch: statements, queries and expressions.
#pragma once

#include "sqltype.h"

#include <memory>
#include <string>
#include <vector>

namespace standin {

struct Query;
struct Expr;
using ExprPtr = std::unique_ptr<Expr>;
using QueryPtr = std::unique_ptr<Query>;

// A possibly qualified name as written: dbo.SACLIE is {"dbo", "SACLIE"}; tempdb..#X keeps an
// empty middle part.
using Name = std::vector<std::string>;
std::string nameText(const Name& name);  // as SQL Server quotes it in messages: dbo.SACLIE

struct Expr {
    enum class Kind {
        Literal,   // value + literalType
        Column,    // name: qualifier parts and the column
        Variable,  // text: @name (or @@name)
        Star,      // name: the qualifier of T.*, empty for *
        Unary,     // text: "-", "+", "~"; args[0]
        Binary,    // text: + - * / % & | ^; args[0], args[1]
        Compare,   // text: = <> < > <= >=; args[0], args[1]
        And, Or,   // args
        Not,       // args[0]
        IsNull,    // args[0]; negated for IS NOT NULL
        Like,      // args[0] LIKE args[1] [ESCAPE args[2]]; negated
        In,        // args[0] IN (args[1..]) or IN (query); negated
        Between,   // args[0] BETWEEN args[1] AND args[2]; negated
        Exists,    // query
        Subquery,  // query, a scalar value
        Function,  // text: upper-case name (schema dropped, kept in name); args; distinct; star for COUNT(*)
        Convert,   // CONVERT(type, args[0][, args[1] style]) and CAST(args[0] AS type): type
        Case,      // operand (simple CASE) or none; args: when, then, when, then ...; elseExpr
        Default,   // DEFAULT in an INSERT's VALUES
    };
    Kind kind = Kind::Literal;
    int line = 1;
    std::string text;
    Name name;
    Value value;
    SqlType literalType;
    SqlType type;  // Convert's target
    std::vector<ExprPtr> args;
    QueryPtr query;
    ExprPtr operand;
    ExprPtr elseExpr;
    bool negated = false;
    bool distinct = false;
    bool star = false;
};

struct TableRef {
    enum class Kind { Named, Derived, Join };
    Kind kind = Kind::Named;
    Name name;            // Named
    std::string alias;    // Named or Derived
    QueryPtr derived;     // Derived
    std::string joinType;  // Join: INNER, LEFT, RIGHT, FULL, CROSS
    std::unique_ptr<TableRef> left, right;
    ExprPtr on;
    int line = 1;
};
using TableRefPtr = std::unique_ptr<TableRef>;

struct SelectItem {
    ExprPtr expr;
    std::string alias;     // empty: the column's own name, or none for an expression
    bool hasAlias = false;
    std::string variable;  // SELECT @v = expr
};

struct OrderItem {
    ExprPtr expr;
    bool descending = false;
};

struct QuerySpec {
    bool distinct = false;
    ExprPtr top;
    std::vector<SelectItem> items;
    Name into;  // SELECT ... INTO
    std::vector<TableRefPtr> from;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
};

struct Query {
    std::unique_ptr<QuerySpec> spec;  // a single SELECT, or
    std::string setOperator;           // UNION, UNION ALL, EXCEPT, INTERSECT joining left and right
    QueryPtr left, right;
    std::vector<OrderItem> orderBy;
    int line = 1;
};

struct ColumnDef {
    std::string name;
    SqlType type;
    bool nullable = true;
    bool identity = false;
    long long seed = 1, increment = 1;
    ExprPtr defaultValue;
    std::string constraintName;  // of an inline PRIMARY KEY / UNIQUE
    bool primaryKey = false;
    bool unique = false;
};

struct TableConstraint {
    std::string name;
    bool primaryKey = true;  // else UNIQUE
    std::vector<std::string> columns;
};

struct Assignment {
    Name target;  // column (possibly qualified) or {"@var"}
    std::string op = "=";  // =, +=, -= ...
    ExprPtr value;
};

struct Declaration {
    std::string name;
    SqlType type;
    ExprPtr initial;
};

struct Statement;
using StatementPtr = std::unique_ptr<Statement>;

struct Statement {
    enum class Kind {
        Select, Insert, Update, Delete, Truncate,
        CreateTable, CreateView, CreateIndex, CreateFunction, AlterTableAdd, Drop,
        Declare, SetVariable, SetOption, If, Block, Transaction, Execute, Noop
    };
    Kind kind = Kind::Noop;
    int line = 1;
    QueryPtr query;                         // Select, CreateView, Insert from a query
    Name target;                            // Insert/Update/Delete/Truncate/Create*/Alter
    std::vector<std::string> columns;       // Insert column list, CreateIndex columns, CreateView column list
    std::vector<std::vector<ExprPtr>> rows; // Insert VALUES
    bool defaultValues = false;
    std::vector<Assignment> assignments;    // Update SET, SetVariable, Execute's named arguments
    std::string returnVariable;             // Execute: EXEC @status = ...
    std::vector<TableRefPtr> from;          // Update/Delete FROM
    ExprPtr where;
    ExprPtr top;                            // Update/Delete TOP (n)
    std::vector<ColumnDef> columnDefs;      // CreateTable, AlterTableAdd
    std::vector<TableConstraint> constraints;
    std::vector<Declaration> declarations;  // Declare
    std::string option;                     // SetOption: DATEFORMAT, NOCOUNT, IDENTITY_INSERT, ...; Transaction: BEGIN, COMMIT, ROLLBACK
    std::string optionValue;                // ON, OFF, DMY ...
    std::string objectKind;                 // Drop: TABLE, VIEW, FUNCTION, INDEX; CreateIndex: UNIQUE or empty
    std::vector<Name> names;                // Drop
    bool ifExists = false;                  // DROP ... IF EXISTS
    ExprPtr condition;                      // If
    StatementPtr thenBranch, elseBranch;    // If
    std::vector<StatementPtr> body;         // Block
    std::string sourceText;                 // CreateView, CreateFunction: the text as written
    SqlType returnType;                     // CreateFunction (declarations hold its parameters)
    ExprPtr returnValue;                    // CreateFunction's RETURN
};

}  // namespace standin
