// A session's state and the steps of running a batch, shared by engine.cpp (batches, queries,
// changes to data) and definitions.cpp (CREATE, ALTER, DROP). Internal to the engine.
#pragma once

#include "catalog.h"
#include "engine.h"
#include "functions.h"
#include "translator.h"

#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace standin {

// Finalizes a prepared statement when it goes out of scope.
struct Finalizer {
    sqlite3_stmt* stmt;
    ~Finalizer() { sqlite3_finalize(stmt); }
};

// A column whose values are all bare NULLs is an int column, as SQL Server types NULL.
SqlType concrete(const SqlType& t);

struct Session::Impl {
    explicit Impl(const Database& database) : databaseName(database.name()) {}

    std::string databaseName;
    sqlite3* db = nullptr;
    FunctionState functions;
    std::unique_ptr<Catalog> catalog;
    std::atomic<bool> cancelled{false};

    // Session settings and state, as SQL Server keeps them per connection.
    bool noCount = false;
    bool xactAbort = false;
    std::set<std::string> identityInsert;  // upper-case table names with IDENTITY_INSERT ON
    int tranCount = 0;
    std::optional<long long> lastIdentity;
    long long rowCount = 0;
    int lastError = 0;

    // Variables live for one batch.
    std::map<std::string, Variable> variables;

    BatchOutcome* outcome = nullptr;

    Environment environment();
    Environment environment(const std::map<std::string, Variable>& declared);
    void compile(const std::vector<StatementPtr>& statements);
    void run(const Statement& s);
    bool runGuarded(const Statement& s);
    // Ends the client's transaction, if any, undoing it: XACT_ABORT's answer to an error.
    void abandonTransaction();
    void runSelect(const Statement& s);
    void runSelectInto(const Statement& s, const Name& into);
    void runAssignment(const Statement& s);
    void runModification(const Statement& s);
    void runCreateTable(const Statement& s);
    void runCreateView(const Statement& s);
    void runCreateIndex(const Statement& s);
    void runAlter(const Statement& s);
    void runDrop(const Statement& s);
    void runDeclare(const Statement& s);
    void runSetVariable(const Statement& s);
    void runSetOption(const Statement& s);
    void runTransaction(const Statement& s);
    void runTruncate(const Statement& s);
    void runExecute(const Statement& s);
    bool evaluateCondition(const Expr& condition);
    Value evaluate(Translator& translator, const Typed& t);

    // Runs f as one statement: all of it or nothing, inside the client's transaction if any.
    void atomically(bool writesMain, const std::function<void()>& f);
    sqlite3_stmt* prepare(const std::string& sql, const std::vector<Value>& parameters);
    bool step(sqlite3_stmt* stmt);
    [[noreturn]] void fail(int code, const std::string& message);
    SqlError constraintError(const std::string& message, const Translator::Modification& m, bool update);
    std::string duplicateKey(const Translator::Modification& m, bool update, const std::vector<std::string>& columns);
    void report(StatementOutcome o) { outcome->statements.push_back(std::move(o)); }
    void reportCount(long long count)
    {
        rowCount = count;
        StatementOutcome o;
        if (!noCount)
            o.rowCount = count;
        report(std::move(o));
    }
};

}  // namespace standin
