#include "data/transaction.h"

#include "data/batch.h"
#include "data/connection.h"
#include "data/databaseerror.h"

namespace tresvia {
namespace {

constexpr int kCommandTimeout = 60;

}  // namespace

QString Transaction::beginStatement() { return QStringLiteral("BEGIN TRANSACTION"); }

QString Transaction::commitStatement() { return QStringLiteral("COMMIT TRANSACTION"); }

// A server that already ended the transaction (an error that dooms it, a cancelled batch) has
// none left to roll back; asking for one would only add an error of its own.
QString Transaction::rollbackStatement() {
    return QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION");
}

Transaction::Transaction(Connection& connection) : connection_(connection) {
    run(beginStatement());
}

Transaction::~Transaction() {
    if (!open_) return;
    try {
        run(rollbackStatement());
    } catch (const DatabaseError&) {
        // The connection is gone: the server rolled the transaction back when it went.
    }
}

void Transaction::commit() {
    try {
        run(commitStatement());
    } catch (...) {
        try {
            run(rollbackStatement());
        } catch (const DatabaseError&) {
        }
        open_ = false;
        throw;
    }
    open_ = false;
}

void Transaction::run(const QString& statement) {
    connection_.open();
    runBatch(connection_, statement, kCommandTimeout);
}

}  // namespace tresvia
