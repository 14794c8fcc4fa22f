#include "parser.h"

#include "convert.h"
#include "sqlerror.h"

#include <algorithm>
#include <set>

namespace standin {

namespace {

const std::set<std::string>& reservedWords()
{
    static const std::set<std::string> words = {
        "ADD", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "BACKUP", "BEGIN", "BETWEEN", "BREAK", "BY", "CASCADE", "CASE", "CHECK",
        "CLOSE", "CLUSTERED", "COLLATE", "COLUMN", "COMMIT", "CONSTRAINT", "CONTINUE", "CONVERT", "CREATE", "CROSS",
        "CURRENT_TIMESTAMP", "CURSOR", "DEALLOCATE", "DECLARE", "DEFAULT", "DELETE", "DENY", "DESC", "DISTINCT", "DROP", "ELSE",
        "END", "ESCAPE", "EXCEPT", "EXEC", "EXECUTE", "EXISTS", "FETCH", "FOR", "FOREIGN", "FROM", "FULL", "FUNCTION", "GOTO",
        "GRANT", "GROUP", "HAVING", "IDENTITY", "IDENTITY_INSERT", "IF", "IN", "INDEX", "INNER", "INSERT", "INTERSECT", "INTO",
        "IS", "JOIN", "KEY", "KILL", "LEFT", "LIKE", "MERGE", "NOCHECK", "NONCLUSTERED", "NOT", "NULL", "NULLIF", "OF", "OFF",
        "ON", "OPEN", "OPTION", "OR", "ORDER", "OUTER", "OVER", "PERCENT", "PRIMARY", "PRINT", "PROC", "PROCEDURE", "RAISERROR",
        "REFERENCES", "RETURN", "REVOKE", "RIGHT", "ROLLBACK", "SAVE", "SELECT", "SET", "SOME", "TABLE", "THEN", "TO", "TOP",
        "TRAN", "TRANSACTION", "TRUNCATE", "UNION", "UNIQUE", "UPDATE", "USE", "VALUES", "VIEW", "WAITFOR", "WHEN", "WHERE",
        "WHILE", "WITH"};
    return words;
}

bool isReservedWord(const std::string& upperWord)
{
    return reservedWords().count(upperWord) > 0;
}

// Words that begin a statement the engine refuses, with the construct named in the refusal.
const char* unsupportedStatement(const Token& t)
{
    static const std::pair<const char*, const char*> words[] = {
        {"WHILE", "WHILE loops"},
        {"PRINT", "PRINT"}, {"RAISERROR", "RAISERROR"}, {"RETURN", "RETURN"}, {"GOTO", "GOTO"}, {"OPEN", "cursors (OPEN)"},
        {"FETCH", "cursors (FETCH)"}, {"CLOSE", "cursors (CLOSE)"}, {"DEALLOCATE", "cursors (DEALLOCATE)"},
        {"MERGE", "MERGE"}, {"USE", "USE (the stand-in serves one database)"}, {"GRANT", "GRANT"}, {"DENY", "DENY"},
        {"REVOKE", "REVOKE"}, {"WAITFOR", "WAITFOR"}, {"BACKUP", "BACKUP"}, {"KILL", "KILL"}, {"SAVE", "SAVE TRANSACTION"},
        {"BREAK", "BREAK"}, {"CONTINUE", "CONTINUE"}};
    for (const auto& [word, construct] : words)
        if (t.isWord(word))
            return construct;
    return nullptr;
}

// Built-in functions of SQL Server the engine does not compute: refused by name rather than
// reported as unknown.
bool unsupportedFunction(const std::string& upperName)
{
    static const std::set<std::string> names = {
        "NEWID", "NEWSEQUENTIALID", "FORMAT", "STUFF", "PATINDEX", "SOUNDEX", "DIFFERENCE", "QUOTENAME", "STRING_AGG", "STRING_SPLIT",
        "STRING_ESCAPE", "TRANSLATE", "CHOOSE", "EOMONTH", "DATEFROMPARTS", "DATETIMEFROMPARTS", "DATENAME", "SYSDATETIME",
        "SYSUTCDATETIME", "SYSDATETIMEOFFSET", "SWITCHOFFSET", "TODATETIMEOFFSET", "GETUTCDATE", "NCHAR", "UNICODE", "POWER", "SQRT",
        "SQUARE", "EXP", "LOG", "LOG10", "PI", "RAND", "SIGN", "SIN", "COS", "TAN", "ASIN", "ACOS", "ATAN", "ATN2", "COT", "DEGREES",
        "RADIANS", "STDEV", "STDEVP", "VAR", "VARP", "CHECKSUM", "CHECKSUM_AGG", "BINARY_CHECKSUM", "HASHBYTES", "COL_NAME",
        "COL_LENGTH", "OBJECT_NAME", "TYPE_NAME", "USER_NAME", "SUSER_SNAME", "SUSER_NAME", "HOST_NAME", "APP_NAME", "ERROR_MESSAGE",
        "ERROR_NUMBER", "GROUPING",
        "IDENT_CURRENT", "IDENT_SEED", "IDENT_INCR", "ISJSON", "JSON_VALUE", "JSON_QUERY", "OPENJSON", "COMPRESS", "DECOMPRESS",
        "CONTEXT_INFO", "SESSION_CONTEXT", "FORMATMESSAGE", "XACT_STATE", "GREATEST", "LEAST", "TRIM", "CONCAT_WS", "DATEDIFF_BIG"};
    return names.count(upperName) > 0;
}

bool startsStatement(const Token& t)
{
    static const char* const words[] = {"SELECT", "INSERT", "UPDATE", "DELETE", "CREATE", "DROP", "ALTER", "DECLARE", "SET",
                                        "IF", "BEGIN", "TRUNCATE", "COMMIT", "ROLLBACK", "END", "ELSE"};
    for (const char* w : words)
        if (t.isWord(w))
            return true;
    return unsupportedStatement(t) != nullptr;
}

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text), tokens_(tokenize(text)) {}

    std::vector<StatementPtr> batch()
    {
        std::vector<StatementPtr> statements;
        while (!atEnd()) {
            if (at().isSymbol(";")) {
                ++pos_;
                continue;
            }
            statements.push_back(statement());
        }
        return statements;
    }

private:
    const Token& at(size_t ahead = 0) const { return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)]; }
    bool atEnd(size_t ahead = 0) const { return at(ahead).kind == Token::Kind::End; }
    const Token& token(size_t ahead = 0) const { return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)]; }
    const Token& next() { return tokens_[std::min(pos_++, tokens_.size() - 1)]; }

    bool acceptWord(std::string_view w)
    {
        if (at().isWord(w)) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool acceptSymbol(std::string_view s)
    {
        if (at().isSymbol(s)) {
            ++pos_;
            return true;
        }
        return false;
    }
    void expectWord(std::string_view w)
    {
        if (!acceptWord(w))
            fail();
    }
    void expectSymbol(std::string_view s)
    {
        if (!acceptSymbol(s))
            fail();
    }

    [[noreturn]] void fail() const { failAt(token()); }

    [[noreturn]] void failAt(const Token& t) const
    {
        if (t.kind == Token::Kind::End) {
            const Token& last = pos_ > 0 && tokens_.size() > 1 ? tokens_[std::min(pos_, tokens_.size() - 1) - 1] : t;
            SqlError e = last.kind == Token::Kind::Word && isReservedWord(upper(last.text)) ? errors::syntaxKeyword(upper(last.text))
                                                                                             : errors::syntax(display(last));
            e.line = last.line;
            throw e;
        }
        SqlError e = t.kind == Token::Kind::Word && isReservedWord(upper(t.text)) ? errors::syntaxKeyword(upper(t.text)) : errors::syntax(display(t));
        e.line = t.line;
        throw e;
    }

    [[noreturn]] void refuse(const std::string& construct, int line) const
    {
        SqlError e = errors::unsupported(construct);
        e.line = line;
        throw e;
    }

    static std::string display(const Token& t)
    {
        switch (t.kind) {
        case Token::Kind::String: return t.text;
        case Token::Kind::QuotedName: return t.text;
        default: return t.text;
        }
    }

    // A name usable as an alias or column: not a reserved word.
    bool isIdentifier(const Token& t) const
    {
        if (t.kind == Token::Kind::QuotedName)
            return true;
        return t.kind == Token::Kind::Word && !isReservedWord(upper(t.text));
    }

    std::string identifier()
    {
        const Token& t = token();
        if (!isIdentifier(t))
            fail();
        ++pos_;
        return t.text;
    }

    // dbo.T, [dbo].[T], tempdb..#T, server.db.dbo.T
    Name multipartName()
    {
        Name name;
        name.push_back(identifier());
        while (at().isSymbol(".")) {
            ++pos_;
            if (at().isSymbol(".")) {
                name.push_back("");
                continue;
            }
            name.push_back(identifier());
        }
        return name;
    }

    // ---------------------------------------------------------------- statements

    StatementPtr statement()
    {
        const Token& first = token();
        if (const char* construct = unsupportedStatement(first))
            refuse(construct, first.line);
        StatementPtr s;
        if (first.isWord("SELECT") || (first.isSymbol("(") && startsQuery(1))) {
            s = std::make_unique<Statement>();
            s->kind = Statement::Kind::Select;
            s->query = queryExpression();
        } else if (first.isWord("WITH")) {
            refuse("common table expressions (WITH)", first.line);
        } else if (first.isWord("INSERT")) {
            s = insert();
        } else if (first.isWord("UPDATE")) {
            s = update();
        } else if (first.isWord("DELETE")) {
            s = deleteStatement();
        } else if (first.isWord("TRUNCATE")) {
            next();
            expectWord("TABLE");
            s = std::make_unique<Statement>();
            s->kind = Statement::Kind::Truncate;
            s->target = multipartName();
        } else if (first.isWord("CREATE")) {
            s = create();
        } else if (first.isWord("ALTER")) {
            s = alter();
        } else if (first.isWord("DROP")) {
            s = drop();
        } else if (first.isWord("EXEC") || first.isWord("EXECUTE")) {
            s = execute();
        } else if (first.isWord("DECLARE")) {
            s = declare();
        } else if (first.isWord("SET")) {
            s = set();
        } else if (first.isWord("IF")) {
            s = ifStatement();
        } else if (first.isWord("BEGIN")) {
            s = begin();
        } else if (first.isWord("COMMIT") || first.isWord("ROLLBACK")) {
            next();
            if (!acceptWord("TRANSACTION"))
                acceptWord("TRAN");
            if (isIdentifier(token()) && !startsStatement(token()))
                next();
            s = std::make_unique<Statement>();
            s->kind = Statement::Kind::Transaction;
            s->option = upper(first.text);
        } else {
            fail();
        }
        s->line = first.line;
        return s;
    }

    bool startsQuery(size_t ahead) const
    {
        size_t i = ahead;
        while (at(i).isSymbol("("))
            ++i;
        return at(i).isWord("SELECT");
    }

    StatementPtr begin()
    {
        const Token& first = next();
        auto s = std::make_unique<Statement>();
        if (at().isWord("TRAN") || at().isWord("TRANSACTION")) {
            next();
            if (isIdentifier(token()) && !startsStatement(token()))
                next();
            s->kind = Statement::Kind::Transaction;
            s->option = "BEGIN";
            return s;
        }
        if (at().isWord("TRY"))
            refuse("TRY ... CATCH", first.line);
        s->kind = Statement::Kind::Block;
        while (!at().isWord("END")) {
            if (atEnd())
                fail();
            if (acceptSymbol(";"))
                continue;
            s->body.push_back(statement());
        }
        next();
        return s;
    }

    StatementPtr ifStatement()
    {
        next();
        auto s = std::make_unique<Statement>();
        s->kind = Statement::Kind::If;
        s->condition = condition();
        while (acceptSymbol(";")) {}
        s->thenBranch = statement();
        while (at().isSymbol(";") && at(1).isWord("ELSE"))
            next();
        if (acceptWord("ELSE"))
            s->elseBranch = statement();
        return s;
    }

    StatementPtr insert()
    {
        next();
        auto s = std::make_unique<Statement>();
        s->kind = Statement::Kind::Insert;
        acceptWord("INTO");
        s->target = multipartName();
        tableHints();
        refuseOutput();
        if (at().isSymbol("(") && !startsQuery(0)) {
            next();
            do
                s->columns.push_back(identifier());
            while (acceptSymbol(","));
            expectSymbol(")");
        }
        refuseOutput();
        if (acceptWord("VALUES")) {
            do {
                expectSymbol("(");
                std::vector<ExprPtr> row;
                do {
                    if (at().isWord("DEFAULT")) {
                        auto d = std::make_unique<Expr>();
                        d->kind = Expr::Kind::Default;
                        d->line = next().line;
                        row.push_back(std::move(d));
                    } else {
                        row.push_back(expression());
                    }
                } while (acceptSymbol(","));
                expectSymbol(")");
                s->rows.push_back(std::move(row));
            } while (acceptSymbol(","));
        } else if (at().isWord("DEFAULT")) {
            next();
            expectWord("VALUES");
            s->defaultValues = true;
        } else if (at().isWord("EXEC") || at().isWord("EXECUTE")) {
            refuse("INSERT ... EXEC", token().line);
        } else if (at().isWord("SELECT") || at().isSymbol("(")) {
            s->query = queryExpression();
        } else {
            fail();
        }
        return s;
    }

    void refuseOutput() const
    {
        if (at().isWord("OUTPUT"))
            refuse("OUTPUT clauses", token().line);
    }

    ExprPtr topClause()
    {
        if (!acceptWord("TOP"))
            return nullptr;
        ExprPtr n;
        if (acceptSymbol("(")) {
            n = expression();
            expectSymbol(")");
        } else {
            n = primary();
        }
        return n;
    }

    StatementPtr update()
    {
        next();
        auto s = std::make_unique<Statement>();
        s->kind = Statement::Kind::Update;
        s->top = topClause();
        s->target = multipartName();
        tableHints();
        expectWord("SET");
        do {
            Assignment a;
            if (token().kind == Token::Kind::Variable) {
                a.target = {next().text};
            } else {
                a.target = multipartName();
            }
            const Token& op = token();
            if (op.isSymbol("=") || op.isSymbol("+=") || op.isSymbol("-=") || op.isSymbol("*=") || op.isSymbol("/=")) {
                a.op = op.text;
                next();
            } else {
                fail();
            }
            if (a.target.size() == 1 && a.target[0][0] == '@' && token().kind != Token::Kind::Variable && isIdentifier(token())
                && at(1).isSymbol("="))
                refuse("assigning a variable and a column in one UPDATE SET item", op.line);
            a.value = expression();
            s->assignments.push_back(std::move(a));
        } while (acceptSymbol(","));
        refuseOutput();
        if (acceptWord("FROM"))
            s->from = tableSources();
        if (acceptWord("WHERE"))
            s->where = condition();
        return s;
    }

    StatementPtr deleteStatement()
    {
        next();
        auto s = std::make_unique<Statement>();
        s->kind = Statement::Kind::Delete;
        s->top = topClause();
        acceptWord("FROM");
        s->target = multipartName();
        tableHints();
        refuseOutput();
        if (acceptWord("FROM"))
            s->from = tableSources();
        if (acceptWord("WHERE"))
            s->where = condition();
        return s;
    }

    SqlType dataType()
    {
        const Token& t = token();
        if (!t.isName())
            fail();
        next();
        std::string name = upper(t.text);
        if (name == "DOUBLE" && acceptWord("PRECISION"))
            name = "FLOAT";
        int first = 0, second = 0;
        bool hasArguments = false, max = false;
        if (acceptSymbol("(")) {
            hasArguments = true;
            if (acceptWord("MAX")) {
                max = true;
            } else {
                if (token().kind != Token::Kind::Number)
                    fail();
                first = std::stoi(next().text);
                if (acceptSymbol(",")) {
                    if (token().kind != Token::Kind::Number)
                        fail();
                    second = std::stoi(next().text);
                }
            }
            expectSymbol(")");
        }
        return typeFromName(name, first, second, hasArguments, max, castDefaults_);
    }

    void skipIndexOptions()
    {
        acceptWord("CLUSTERED") || acceptWord("NONCLUSTERED");
    }

    std::vector<std::string> columnList()
    {
        std::vector<std::string> columns;
        expectSymbol("(");
        do {
            columns.push_back(identifier());
            acceptWord("ASC") || acceptWord("DESC");
        } while (acceptSymbol(","));
        expectSymbol(")");
        return columns;
    }

    // WITH (PAD_INDEX = OFF, ...) and ON [PRIMARY] after a constraint or a table: storage details.
    void skipStorageClauses()
    {
        for (;;) {
            if (at().isWord("WITH") && at(1).isSymbol("(")) {
                next();
                skipParenthesised();
            } else if (at().isWord("ON") && (at(1).isName() && !at(2).isSymbol("("))) {
                next();
                next();
            } else if (at().isWord("TEXTIMAGE_ON")) {
                next();
                next();
            } else {
                return;
            }
        }
    }

    void skipParenthesised()
    {
        expectSymbol("(");
        int depth = 1;
        while (depth > 0) {
            if (atEnd())
                fail();
            if (at().isSymbol("("))
                ++depth;
            else if (at().isSymbol(")"))
                --depth;
            next();
        }
    }

    bool tableConstraint(Statement& s)
    {
        std::string name;
        const size_t start = pos_;
        if (acceptWord("CONSTRAINT"))
            name = identifier();
        if (at().isWord("PRIMARY") || at().isWord("UNIQUE")) {
            TableConstraint c;
            c.name = name;
            c.primaryKey = at().isWord("PRIMARY");
            next();
            if (c.primaryKey)
                expectWord("KEY");
            skipIndexOptions();
            c.columns = columnList();
            skipStorageClauses();
            s.constraints.push_back(std::move(c));
            return true;
        }
        if (at().isWord("FOREIGN") || at().isWord("CHECK"))
            refuse(upper(token().text) + " constraints", token().line);
        pos_ = start;
        return false;
    }

    ColumnDef columnDefinition()
    {
        ColumnDef c;
        c.name = identifier();
        c.type = dataType();
        std::string constraintName;
        for (;;) {
            if (acceptWord("IDENTITY")) {
                c.identity = true;
                c.nullable = false;
                if (acceptSymbol("(")) {
                    c.seed = signedInteger();
                    expectSymbol(",");
                    c.increment = signedInteger();
                    expectSymbol(")");
                }
            } else if (at().isWord("NOT") && at(1).isWord("NULL")) {
                pos_ += 2;
                c.nullable = false;
            } else if (acceptWord("NULL")) {
                c.nullable = true;
            } else if (acceptWord("CONSTRAINT")) {
                constraintName = identifier();
            } else if (acceptWord("DEFAULT")) {
                constraintName.clear();
                c.defaultValue = expression();
            } else if (at().isWord("PRIMARY")) {
                next();
                expectWord("KEY");
                skipIndexOptions();
                c.primaryKey = true;
                c.nullable = false;
                c.constraintName = constraintName;
            } else if (acceptWord("UNIQUE")) {
                skipIndexOptions();
                c.unique = true;
                c.constraintName = constraintName;
            } else if (acceptWord("COLLATE")) {
                const std::string collation = upper(identifier());
                if (collation.find("_CI_") == std::string::npos)
                    refuse("the collation " + collation, token().line);
            } else if (at().isWord("REFERENCES") || at().isWord("CHECK") || at().isWord("FOREIGN")) {
                refuse(upper(token().text) + " constraints", token().line);
            } else if (at().isWord("ROWGUIDCOL") || at().isWord("SPARSE")) {
                refuse(upper(token().text), token().line);
            } else {
                return c;
            }
        }
    }

    long long signedInteger()
    {
        const bool negative = acceptSymbol("-");
        if (token().kind != Token::Kind::Number)
            fail();
        const long long v = std::stoll(next().text);
        return negative ? -v : v;
    }

    StatementPtr create()
    {
        const Token& createToken = next();
        auto s = std::make_unique<Statement>();
        if (acceptWord("TABLE")) {
            s->kind = Statement::Kind::CreateTable;
            s->target = multipartName();
            expectSymbol("(");
            do {
                if (at().isSymbol(")"))
                    break;  // a trailing comma, as SQL Server allows
                if (!tableConstraint(*s))
                    s->columnDefs.push_back(columnDefinition());
            } while (acceptSymbol(","));
            expectSymbol(")");
            skipStorageClauses();
            return s;
        }
        if (at().isWord("VIEW")) {
            next();
            s->kind = Statement::Kind::CreateView;
            s->target = multipartName();
            if (acceptSymbol("(")) {
                do
                    s->columns.push_back(identifier());
                while (acceptSymbol(","));
                expectSymbol(")");
            }
            if (at().isWord("WITH"))
                refuse("view options (WITH ...)", token().line);
            expectWord("AS");
            const size_t start = token().offset;
            s->query = queryExpression();
            s->sourceText = std::string(text_.substr(start, token().offset - start));
            return s;
        }
        if (at().isWord("FUNCTION")) {
            next();
            s->kind = Statement::Kind::CreateFunction;
            s->target = multipartName();
            function(*s);
            s->sourceText = std::string(text_.substr(createToken.offset, token().offset - createToken.offset));
            return s;
        }
        bool unique = false;
        if (acceptWord("UNIQUE"))
            unique = true;
        skipIndexOptions();
        if (acceptWord("INDEX")) {
            s->kind = Statement::Kind::CreateIndex;
            s->objectKind = unique ? "UNIQUE" : "";
            s->names.push_back({identifier()});
            expectWord("ON");
            s->target = multipartName();
            s->columns = columnList();
            if (acceptWord("INCLUDE"))
                columnList();
            if (acceptWord("WHERE"))
                refuse("filtered indexes", token().line);
            skipStorageClauses();
            return s;
        }
        if (at().isWord("PROCEDURE") || at().isWord("PROC"))
            refuse("stored procedures (CREATE PROCEDURE)", createToken.line);
        if (at().isWord("TRIGGER"))
            refuse("triggers (CREATE TRIGGER)", createToken.line);
        fail();
    }

    // A scalar function: parameters, RETURNS type, and a body of DECLARE, SET, SELECT @v = ...
    // and RETURN, which the engine inlines where the function is called.
    void function(Statement& s)
    {
        expectSymbol("(");
        if (!at().isSymbol(")")) {
            do {
                if (token().kind != Token::Kind::Variable)
                    fail();
                Declaration d;
                d.name = next().text;
                acceptWord("AS");
                d.type = dataType();
                if (at().isSymbol("="))
                    refuse("default values of function parameters", token().line);
                s.declarations.push_back(std::move(d));
            } while (acceptSymbol(","));
        }
        expectSymbol(")");
        expectWord("RETURNS");
        if (at().isWord("TABLE") || at().kind == Token::Kind::Variable)
            refuse("table-valued functions", token().line);
        s.returnType = dataType();
        if (acceptWord("WITH")) {
            do
                next();
            while (acceptSymbol(","));
        }
        expectWord("AS");
        expectWord("BEGIN");
        while (!at().isWord("RETURN")) {
            if (atEnd() || at().isWord("END"))
                fail();
            if (acceptSymbol(";"))
                continue;
            s.body.push_back(statement());
        }
        next();
        s.returnValue = expression();
        while (acceptSymbol(";")) {}
        expectWord("END");
    }

    StatementPtr alter()
    {
        const Token& alterToken = next();
        if (!acceptWord("TABLE"))
            refuse("ALTER other than ALTER TABLE ... ADD", alterToken.line);
        auto s = std::make_unique<Statement>();
        s->kind = Statement::Kind::AlterTableAdd;
        s->target = multipartName();
        if (!acceptWord("ADD"))
            refuse("ALTER TABLE other than ADD of columns", alterToken.line);
        do {
            if (at().isWord("CONSTRAINT") || at().isWord("PRIMARY") || at().isWord("UNIQUE"))
                refuse("ALTER TABLE ... ADD CONSTRAINT", alterToken.line);
            s->columnDefs.push_back(columnDefinition());
        } while (acceptSymbol(","));
        return s;
    }

    StatementPtr drop()
    {
        next();
        auto s = std::make_unique<Statement>();
        s->kind = Statement::Kind::Drop;
        const Token& kind = token();
        if (!(kind.isWord("TABLE") || kind.isWord("VIEW") || kind.isWord("FUNCTION") || kind.isWord("INDEX")))
            refuse("DROP " + upper(kind.text), kind.line);
        s->objectKind = upper(next().text);
        if (at().isWord("IF") && at(1).isWord("EXISTS")) {
            pos_ += 2;
            s->ifExists = true;
        }
        do {
            Name name = multipartName();
            if (s->objectKind == "INDEX" && acceptWord("ON")) {
                Name table = multipartName();
                table.push_back(name.back());
                name = table;
            }
            s->names.push_back(std::move(name));
        } while (acceptSymbol(","));
        return s;
    }

    // EXEC [@status =] procedure @name = value, ...: only the application-lock procedures,
    // with named arguments.
    StatementPtr execute()
    {
        const int line = next().line;
        auto s = std::make_unique<Statement>();
        s->kind = Statement::Kind::Execute;
        if (token().kind == Token::Kind::Variable && at(1).isSymbol("=")) {
            s->returnVariable = next().text;
            next();
        }
        s->target = multipartName();
        const std::string procedure = upper(s->target.back());
        if (procedure != "SP_GETAPPLOCK" && procedure != "SP_RELEASEAPPLOCK")
            refuse("EXEC of stored procedures other than sp_getapplock and sp_releaseapplock", line);
        if (token().kind == Token::Kind::Variable && at(1).isSymbol("=")) {
            do {
                if (token().kind != Token::Kind::Variable)
                    refuse("EXEC arguments without names", token().line);
                Assignment a;
                a.target = {next().text};
                expectSymbol("=");
                a.value = expression();
                s->assignments.push_back(std::move(a));
            } while (acceptSymbol(","));
        }
        return s;
    }

    StatementPtr declare()
    {
        next();
        auto s = std::make_unique<Statement>();
        s->kind = Statement::Kind::Declare;
        do {
            if (token().kind != Token::Kind::Variable)
                fail();
            Declaration d;
            d.name = next().text;
            acceptWord("AS");
            if (at().isWord("TABLE"))
                refuse("table variables", token().line);
            if (at().isWord("CURSOR"))
                refuse("cursors", token().line);
            d.type = dataType();
            if (acceptSymbol("="))
                d.initial = expression();
            s->declarations.push_back(std::move(d));
        } while (acceptSymbol(","));
        return s;
    }

    StatementPtr set()
    {
        const Token& setToken = next();
        auto s = std::make_unique<Statement>();
        if (token().kind == Token::Kind::Variable) {
            s->kind = Statement::Kind::SetVariable;
            Assignment a;
            a.target = {next().text};
            const Token& op = token();
            if (!(op.isSymbol("=") || op.isSymbol("+=") || op.isSymbol("-=") || op.isSymbol("*=") || op.isSymbol("/=")))
                fail();
            a.op = next().text;
            a.value = expression();
            s->assignments.push_back(std::move(a));
            return s;
        }
        s->kind = Statement::Kind::SetOption;
        if (!token().isName())
            fail();
        s->option = upper(next().text);
        if (s->option == "TRANSACTION") {
            expectWord("ISOLATION");
            expectWord("LEVEL");
            std::string level;
            while (token().kind == Token::Kind::Word && !startsStatement(token()))
                level += (level.empty() ? "" : " ") + upper(next().text);
            s->optionValue = level;
            return s;
        }
        if (s->option == "IDENTITY_INSERT") {
            s->target = multipartName();
        } else {
            // Several options may share one value: SET ANSI_NULLS, QUOTED_IDENTIFIER ON
            while (acceptSymbol(",")) {
                if (!token().isName())
                    fail();
                s->option += "," + upper(next().text);
            }
        }
        const Token& value = token();
        if (value.kind == Token::Kind::Word || value.kind == Token::Kind::Number || value.kind == Token::Kind::String
            || value.kind == Token::Kind::QuotedName || value.kind == Token::Kind::Variable) {
            s->optionValue = value.kind == Token::Kind::Word ? upper(value.text) : value.text;
            next();
        } else if (value.isSymbol("-") && !atEnd(1) && token(1).kind == Token::Kind::Number) {
            next();
            s->optionValue = "-" + next().text;
        } else {
            failAt(setToken);
        }
        return s;
    }

    // ---------------------------------------------------------------- queries

    QueryPtr queryExpression()
    {
        QueryPtr q = queryTerm();
        for (;;) {
            std::string op;
            if (at().isWord("UNION")) {
                next();
                op = acceptWord("ALL") ? "UNION ALL" : "UNION";
            } else if (at().isWord("EXCEPT") || at().isWord("INTERSECT")) {
                op = upper(next().text);
            } else {
                break;
            }
            auto combined = std::make_unique<Query>();
            combined->line = q->line;
            combined->setOperator = op;
            combined->left = std::move(q);
            combined->right = queryTerm();
            q = std::move(combined);
        }
        if (at().isWord("ORDER")) {
            next();
            expectWord("BY");
            do {
                OrderItem item;
                item.expr = expression();
                if (acceptWord("DESC"))
                    item.descending = true;
                else
                    acceptWord("ASC");
                q->orderBy.push_back(std::move(item));
            } while (acceptSymbol(","));
        }
        if (at().isWord("OPTION"))
            refuse("query hints (OPTION)", token().line);
        if (at().isWord("FOR"))
            refuse("FOR XML / FOR BROWSE", token().line);
        return q;
    }

    QueryPtr queryTerm()
    {
        if (acceptSymbol("(")) {
            QueryPtr inner = queryExpression();
            expectSymbol(")");
            return inner;
        }
        const Token& select = token();
        expectWord("SELECT");
        auto q = std::make_unique<Query>();
        q->line = select.line;
        q->spec = querySpec();
        return q;
    }

    std::unique_ptr<QuerySpec> querySpec()
    {
        auto spec = std::make_unique<QuerySpec>();
        if (acceptWord("DISTINCT"))
            spec->distinct = true;
        else
            acceptWord("ALL");
        if (at().isWord("TOP")) {
            spec->top = topClause();
            if (at().isWord("PERCENT"))
                refuse("TOP ... PERCENT", token().line);
            if (at().isWord("WITH") && at(1).isWord("TIES"))
                refuse("TOP ... WITH TIES", token().line);
        }
        do
            spec->items.push_back(selectItem());
        while (acceptSymbol(","));
        if (acceptWord("INTO"))
            spec->into = multipartName();
        if (acceptWord("FROM"))
            spec->from = tableSources();
        if (acceptWord("WHERE"))
            spec->where = condition();
        if (at().isWord("GROUP")) {
            next();
            expectWord("BY");
            if (acceptWord("ALL"))
                refuse("GROUP BY ALL", token().line);
            do
                spec->groupBy.push_back(expression());
            while (acceptSymbol(","));
            if (at().isWord("WITH"))
                refuse("GROUP BY ... WITH ROLLUP/CUBE", token().line);
        }
        if (acceptWord("HAVING"))
            spec->having = condition();
        return spec;
    }

    SelectItem selectItem()
    {
        SelectItem item;
        const Token& t = token();
        if (t.kind == Token::Kind::Variable && at(1).isSymbol("=")) {
            item.variable = t.text;
            pos_ += 2;
            item.expr = expression();
            return item;
        }
        if ((isIdentifier(t) || t.kind == Token::Kind::String) && at(1).isSymbol("=")) {
            item.alias = t.text;
            item.hasAlias = true;
            pos_ += 2;
            item.expr = expression();
            return item;
        }
        item.expr = expression();
        if (acceptWord("AS")) {
            const Token& a = token();
            if (a.kind == Token::Kind::String || isIdentifier(a) || a.kind == Token::Kind::Word) {
                item.alias = a.text;
                item.hasAlias = true;
                next();
            } else {
                fail();
            }
        } else if (isIdentifier(token()) || token().kind == Token::Kind::String) {
            item.alias = next().text;
            item.hasAlias = true;
        }
        return item;
    }

    std::vector<TableRefPtr> tableSources()
    {
        std::vector<TableRefPtr> sources;
        do
            sources.push_back(joinedTable());
        while (acceptSymbol(","));
        return sources;
    }

    TableRefPtr joinedTable()
    {
        TableRefPtr left = tablePrimary();
        for (;;) {
            std::string type;
            const int line = token().line;
            if (at().isWord("JOIN")) {
                type = "INNER";
                next();
            } else if (at().isWord("INNER") && at(1).isWord("JOIN")) {
                type = "INNER";
                pos_ += 2;
            } else if ((at().isWord("LEFT") || at().isWord("RIGHT") || at().isWord("FULL"))
                       && (at(1).isWord("JOIN") || (at(1).isWord("OUTER") && at(2).isWord("JOIN")))) {
                type = upper(next().text);
                acceptWord("OUTER");
                next();
            } else if (at().isWord("CROSS") && at(1).isWord("JOIN")) {
                type = "CROSS";
                pos_ += 2;
            } else if ((at().isWord("CROSS") || at().isWord("OUTER")) && at(1).isWord("APPLY")) {
                refuse("APPLY", line);
            } else {
                return left;
            }
            auto join = std::make_unique<TableRef>();
            join->kind = TableRef::Kind::Join;
            join->line = line;
            join->joinType = type;
            join->left = std::move(left);
            join->right = tablePrimary();
            if (type != "CROSS") {
                expectWord("ON");
                join->on = condition();
            }
            left = std::move(join);
        }
    }

    TableRefPtr tablePrimary()
    {
        auto ref = std::make_unique<TableRef>();
        ref->line = token().line;
        if (at().isSymbol("(")) {
            if (startsQuery(1)) {
                next();
                ref->kind = TableRef::Kind::Derived;
                ref->derived = queryExpression();
                expectSymbol(")");
                acceptWord("AS");
                ref->alias = identifier();
                if (at().isSymbol("(") && !isHintList())
                    refuse("column aliases of a derived table", token().line);
                return ref;
            }
            next();
            TableRefPtr inner = joinedTable();
            expectSymbol(")");
            return inner;
        }
        if (at().isWord("OPENQUERY") || at().isWord("OPENROWSET"))
            refuse(upper(token().text), token().line);
        ref->kind = TableRef::Kind::Named;
        ref->name = multipartName();
        if (at().isSymbol("("))
            refuse("table-valued functions", ref->line);
        if (acceptWord("AS"))
            ref->alias = identifier();
        else if (isIdentifier(token()) && !at().isWord("WITH"))
            ref->alias = identifier();
        tableHints();
        return ref;
    }

    bool isHintList() const
    {
        static const char* const hints[] = {"NOLOCK", "ROWLOCK", "READUNCOMMITTED", "READCOMMITTED", "REPEATABLEREAD", "SERIALIZABLE",
                                            "UPDLOCK", "HOLDLOCK", "TABLOCK", "TABLOCKX", "PAGLOCK", "XLOCK", "READPAST", "NOWAIT",
                                            "INDEX", "FASTFIRSTROW", "NOEXPAND", "FORCESEEK", "FORCESCAN", "READCOMMITTEDLOCK"};
        if (!at().isSymbol("("))
            return false;
        for (const char* h : hints)
            if (at(1).isWord(h))
                return true;
        return false;
    }

    // Table hints change locking, not results: WITH (NOLOCK), (ROWLOCK), WITH (INDEX(IX)) are read and dropped.
    void tableHints()
    {
        if (at().isWord("WITH") && at(1).isSymbol("(")) {
            next();
            if (!isHintList())
                fail();
            skipParenthesised();
        } else if (isHintList()) {
            skipParenthesised();
        }
    }

    // ---------------------------------------------------------------- expressions

    ExprPtr make(Expr::Kind kind, int line)
    {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->line = line;
        return e;
    }

    ExprPtr condition() { return orExpression(); }
    ExprPtr expression() { return orExpression(); }

    ExprPtr orExpression()
    {
        ExprPtr left = andExpression();
        while (at().isWord("OR")) {
            const int line = next().line;
            auto e = make(Expr::Kind::Or, line);
            e->args.push_back(std::move(left));
            e->args.push_back(andExpression());
            left = std::move(e);
        }
        return left;
    }

    ExprPtr andExpression()
    {
        ExprPtr left = notExpression();
        while (at().isWord("AND")) {
            const int line = next().line;
            auto e = make(Expr::Kind::And, line);
            e->args.push_back(std::move(left));
            e->args.push_back(notExpression());
            left = std::move(e);
        }
        return left;
    }

    ExprPtr notExpression()
    {
        if (at().isWord("NOT")) {
            const int line = next().line;
            auto e = make(Expr::Kind::Not, line);
            e->args.push_back(notExpression());
            return e;
        }
        return predicate();
    }

    ExprPtr predicate()
    {
        if (at().isWord("EXISTS")) {
            const int line = next().line;
            auto e = make(Expr::Kind::Exists, line);
            expectSymbol("(");
            e->query = queryExpression();
            expectSymbol(")");
            return e;
        }
        ExprPtr left = additive();
        const Token& t = token();
        static const char* const comparisons[] = {"=", "<>", "!=", "<", ">", "<=", ">=", "!<", "!>"};
        for (const char* c : comparisons) {
            if (t.isSymbol(c)) {
                next();
                auto e = make(Expr::Kind::Compare, t.line);
                e->text = c;
                if (e->text == "!=")
                    e->text = "<>";
                else if (e->text == "!<")
                    e->text = ">=";
                else if (e->text == "!>")
                    e->text = "<=";
                e->args.push_back(std::move(left));
                if (at().isWord("ALL") || at().isWord("ANY") || at().isWord("SOME"))
                    refuse(upper(token().text) + " comparisons", token().line);
                e->args.push_back(additive());
                return e;
            }
        }
        bool negated = false;
        if (at().isWord("NOT") && (at(1).isWord("LIKE") || at(1).isWord("IN") || at(1).isWord("BETWEEN"))) {
            negated = true;
            next();
        }
        if (acceptWord("LIKE")) {
            auto e = make(Expr::Kind::Like, t.line);
            e->negated = negated;
            e->args.push_back(std::move(left));
            e->args.push_back(additive());
            if (acceptWord("ESCAPE"))
                e->args.push_back(additive());
            return e;
        }
        if (acceptWord("IN")) {
            auto e = make(Expr::Kind::In, t.line);
            e->negated = negated;
            e->args.push_back(std::move(left));
            expectSymbol("(");
            if (startsQuery(0)) {
                e->query = queryExpression();
            } else {
                do
                    e->args.push_back(expression());
                while (acceptSymbol(","));
            }
            expectSymbol(")");
            return e;
        }
        if (acceptWord("BETWEEN")) {
            auto e = make(Expr::Kind::Between, t.line);
            e->negated = negated;
            e->args.push_back(std::move(left));
            e->args.push_back(additive());
            expectWord("AND");
            e->args.push_back(additive());
            return e;
        }
        if (negated)
            fail();
        if (at().isWord("IS")) {
            next();
            auto e = make(Expr::Kind::IsNull, t.line);
            e->negated = acceptWord("NOT");
            expectWord("NULL");
            e->args.push_back(std::move(left));
            return e;
        }
        return left;
    }

    ExprPtr additive()
    {
        ExprPtr left = multiplicative();
        for (;;) {
            const Token& t = token();
            if (!(t.isSymbol("+") || t.isSymbol("-") || t.isSymbol("&") || t.isSymbol("|") || t.isSymbol("^")))
                return left;
            next();
            auto e = make(Expr::Kind::Binary, t.line);
            e->text = t.text;
            e->args.push_back(std::move(left));
            e->args.push_back(multiplicative());
            left = std::move(e);
        }
    }

    ExprPtr multiplicative()
    {
        ExprPtr left = unary();
        for (;;) {
            const Token& t = token();
            if (!(t.isSymbol("*") || t.isSymbol("/") || t.isSymbol("%")))
                return left;
            next();
            auto e = make(Expr::Kind::Binary, t.line);
            e->text = t.text;
            e->args.push_back(std::move(left));
            e->args.push_back(unary());
            left = std::move(e);
        }
    }

    ExprPtr unary()
    {
        const Token& t = token();
        if (t.isSymbol("-") || t.isSymbol("+") || t.isSymbol("~")) {
            next();
            ExprPtr operand = unary();
            if (t.isSymbol("-") && operand->kind == Expr::Kind::Literal && !operand->literalType.unknown
                && (operand->value.kind == Value::Kind::Integer || operand->value.kind == Value::Kind::Real)) {
                negateLiteral(*operand);
                return operand;
            }
            auto e = make(Expr::Kind::Unary, t.line);
            e->text = t.text;
            e->args.push_back(std::move(operand));
            return e;
        }
        return primary();
    }

    static void negateLiteral(Expr& e)
    {
        if (e.value.kind == Value::Kind::Integer) {
            e.value.integer = -e.value.integer;
            if (e.literalType.type == ColumnType::Decimal && e.value.integer == -2147483648LL)
                e.literalType = SqlType::of(ColumnType::Int);
        } else {
            e.value.real = -e.value.real;
        }
    }

    ExprPtr literal(const Token& t)
    {
        auto e = make(Expr::Kind::Literal, t.line);
        e->text = t.text;
        if (t.kind == Token::Kind::Binary) {
            e->value = Value::ofBytes(t.text);
            e->literalType = SqlType::of(ColumnType::VarBinary, std::max<int>(1, static_cast<int>(t.text.size())));
            return e;
        }
        if (t.kind == Token::Kind::String) {
            e->value = Value::ofText(t.text);
            e->literalType = SqlType::varchar(std::max<int>(1, static_cast<int>(characterCount(t.text))));
            e->literalType.national = t.national;
            return e;
        }
        const std::string& n = t.text;
        if (n.find_first_of("eE") != std::string::npos) {
            e->value = Value::ofReal(std::stod(n));
            e->literalType = SqlType::of(ColumnType::Float);
            return e;
        }
        const auto dot = n.find('.');
        if (dot == std::string::npos) {
            std::string digits = n.substr(n.find_first_not_of('0') == std::string::npos ? n.size() - 1 : n.find_first_not_of('0'));
            if (digits.size() <= 10 && std::stoll(digits) <= 2147483647LL) {
                e->value = Value::ofInteger(std::stoll(digits));
                e->literalType = SqlType::of(ColumnType::Int);
            } else if (digits.size() <= 18) {
                e->value = Value::ofInteger(std::stoll(digits));
                e->literalType = SqlType::decimal(static_cast<int>(digits.size()), 0);
            } else {
                e->value = Value::ofReal(std::stod(digits));
                e->literalType = SqlType::decimal(std::min<int>(38, static_cast<int>(digits.size())), 0);
            }
            return e;
        }
        const std::string whole = n.substr(0, dot);
        const std::string fraction = n.substr(dot + 1);
        const size_t significantWhole = whole.find_first_not_of('0') == std::string::npos ? 0 : whole.size() - whole.find_first_not_of('0');
        const int scale = static_cast<int>(fraction.size());
        e->value = Value::ofReal(std::stod(n));
        e->literalType = SqlType::decimal(std::min(38, std::max(1, static_cast<int>(significantWhole) + scale)), scale);
        return e;
    }

    ExprPtr primary()
    {
        const Token& t = token();
        switch (t.kind) {
        case Token::Kind::Number:
        case Token::Kind::String:
        case Token::Kind::Binary:
            next();
            return literal(t);
        case Token::Kind::Variable: {
            next();
            auto e = make(Expr::Kind::Variable, t.line);
            e->text = t.text;
            return e;
        }
        case Token::Kind::Symbol:
            if (t.isSymbol("(")) {
                if (startsQuery(1)) {
                    next();
                    auto e = make(Expr::Kind::Subquery, t.line);
                    e->query = queryExpression();
                    expectSymbol(")");
                    return e;
                }
                next();
                ExprPtr inner = expression();
                expectSymbol(")");
                return inner;
            }
            if (t.isSymbol("*")) {
                next();
                return make(Expr::Kind::Star, t.line);
            }
            fail();
        case Token::Kind::Word:
            if (t.isWord("NULL")) {
                next();
                auto e = make(Expr::Kind::Literal, t.line);
                e->text = "NULL";
                e->literalType = SqlType::null();
                return e;
            }
            if (t.isWord("CASE"))
                return caseExpression();
            if (t.isWord("CAST") && at(1).isSymbol("("))
                return cast();
            if (t.isWord("CONVERT") && at(1).isSymbol("("))
                return convert();
            if ((t.isWord("TRY_CONVERT") || t.isWord("TRY_CAST") || t.isWord("PARSE") || t.isWord("TRY_PARSE")) && at(1).isSymbol("("))
                refuse(upper(t.text), t.line);
            if (t.isWord("CURRENT_TIMESTAMP")) {
                next();
                auto e = make(Expr::Kind::Function, t.line);
                e->text = "GETDATE";
                return e;
            }
            if ((t.isWord("LEFT") || t.isWord("RIGHT") || t.isWord("NULLIF")) && at(1).isSymbol("(")) {
                next();
                return functionCall({t.text});
            }
            if (isReservedWord(upper(t.text)))
                fail();
            [[fallthrough]];
        case Token::Kind::QuotedName:
            return nameOrCall();
        case Token::Kind::End:
            fail();
        }
        fail();
    }

    ExprPtr nameOrCall()
    {
        const int line = token().line;
        Name name;
        name.push_back(identifier());
        while (at().isSymbol(".")) {
            next();
            if (at().isSymbol("*")) {
                next();
                auto e = make(Expr::Kind::Star, line);
                e->name = name;
                return e;
            }
            if (at().isSymbol(".")) {
                name.push_back("");
                continue;
            }
            name.push_back(identifier());
        }
        if (at().isSymbol("("))
            return functionCall(name);
        if (at().isSymbol("::"))
            refuse("the :: operator", line);
        auto e = make(Expr::Kind::Column, line);
        e->name = std::move(name);
        return e;
    }

    ExprPtr functionCall(Name name)
    {
        if (name.size() == 1 && unsupportedFunction(upper(name[0])))
            refuse("the function " + upper(name[0]), token().line);
        auto e = make(Expr::Kind::Function, token().line);
        e->text = upper(name.back());
        e->name = name;
        expectSymbol("(");
        if (acceptSymbol(")")) {
        } else if (at().isSymbol("*") && at(1).isSymbol(")")) {
            pos_ += 2;
            e->star = true;
        } else {
            if (acceptWord("DISTINCT"))
                e->distinct = true;
            else
                acceptWord("ALL");
            do
                e->args.push_back(expression());
            while (acceptSymbol(","));
            expectSymbol(")");
        }
        if (at().isWord("OVER"))
            refuse("window functions (OVER)", token().line);
        if (at().isWord("WITHIN"))
            refuse("WITHIN GROUP", token().line);
        return e;
    }

    ExprPtr caseExpression()
    {
        auto e = make(Expr::Kind::Case, next().line);
        if (!at().isWord("WHEN"))
            e->operand = expression();
        if (!at().isWord("WHEN"))
            fail();
        while (acceptWord("WHEN")) {
            e->args.push_back(condition());
            expectWord("THEN");
            e->args.push_back(expression());
        }
        if (acceptWord("ELSE"))
            e->elseExpr = expression();
        expectWord("END");
        return e;
    }

    ExprPtr cast()
    {
        auto e = make(Expr::Kind::Convert, next().line);
        expectSymbol("(");
        e->args.push_back(expression());
        expectWord("AS");
        castDefaults_ = true;
        e->type = dataType();
        castDefaults_ = false;
        expectSymbol(")");
        return e;
    }

    ExprPtr convert()
    {
        auto e = make(Expr::Kind::Convert, next().line);
        expectSymbol("(");
        castDefaults_ = true;
        e->type = dataType();
        castDefaults_ = false;
        expectSymbol(",");
        e->args.push_back(expression());
        if (acceptSymbol(","))
            e->args.push_back(expression());
        expectSymbol(")");
        return e;
    }

    std::string_view text_;
    std::vector<Token> tokens_;
    size_t pos_ = 0;
    bool castDefaults_ = false;
};

}  // namespace

std::string nameText(const Name& name)
{
    std::string text;
    for (size_t i = 0; i < name.size(); ++i)
        text += (i ? "." : "") + name[i];
    return text;
}

SqlType typeFromName(const std::string& name, int first, int second, bool hasArguments, bool max, bool cast)
{
    const int defaultLength = cast ? 30 : 1;
    auto sized = [&](ColumnType t) {
        if (max)
            return SqlType::of(t == ColumnType::VarBinary ? ColumnType::Image : ColumnType::Text);
        return SqlType::of(t, hasArguments ? first : defaultLength);
    };
    if (name == "INT" || name == "INTEGER") return SqlType::of(ColumnType::Int);
    if (name == "SMALLINT") return SqlType::of(ColumnType::SmallInt);
    if (name == "TINYINT") return SqlType::of(ColumnType::TinyInt);
    if (name == "BIGINT") return SqlType::of(ColumnType::BigInt);
    if (name == "BIT") return SqlType::of(ColumnType::Bit);
    if (name == "DECIMAL" || name == "NUMERIC" || name == "DEC") {
        const int precision = hasArguments ? first : 18;
        if (precision < 1 || precision > 38 || second < 0 || second > precision)
            throw SqlError(2750, "Column or parameter #0: Specified column precision " + std::to_string(precision) + " is greater than the maximum precision of 38.");
        return SqlType::decimal(precision, hasArguments ? second : 0);
    }
    if (name == "FLOAT" || name == "REAL") return SqlType::of(ColumnType::Float);
    if (name == "MONEY" || name == "SMALLMONEY") return SqlType::of(ColumnType::Money);
    if (name == "DATETIME" || name == "SMALLDATETIME") return SqlType::of(ColumnType::DateTime);
    if (name == "CHAR" || name == "CHARACTER") return sized(ColumnType::Char);
    if (name == "VARCHAR") return sized(ColumnType::VarChar);
    if (name == "NCHAR") return SqlType::nationalOf(sized(ColumnType::Char));
    if (name == "NVARCHAR") return SqlType::nationalOf(sized(ColumnType::VarChar));
    if (name == "SYSNAME") return SqlType::varchar(128);
    if (name == "TEXT") return SqlType::of(ColumnType::Text);
    if (name == "NTEXT") return SqlType::nationalOf(SqlType::of(ColumnType::Text));
    if (name == "VARBINARY" || name == "BINARY") return sized(ColumnType::VarBinary);
    if (name == "IMAGE") return SqlType::of(ColumnType::Image);
    throw errors::unsupported("the data type " + name);
}

std::vector<StatementPtr> parseBatch(std::string_view batch)
{
    try {
        return Parser(batch).batch();
    } catch (const TokenizeError& e) {
        SqlError error(e.number, e.message, ErrorScope::Batch, 15);
        error.line = e.line;
        throw error;
    }
}

}  // namespace standin
