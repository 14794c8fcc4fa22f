// The service's own tables in the ERP database: the queue DOCUMENTOSEMAIL and, beside it, the
// reasons its rows failed for. Both are made when the service starts and finds them missing.
#pragma once

#include <QString>
#include <functional>

namespace tresvia {

class Query;

// The statement that creates the queue table, as the producers' software expects it.
QString createQueueTableStatement();

class QueueTables {
public:
    // Runs its statements on the caller's query.
    explicit QueueTables(Query& query) : query_(query) {}

    // Makes the tables that are missing; changes nothing in those that are there. Database
    // errors reach the caller.
    void createMissing();
    bool exists(const QString& table);
    // Runs a CREATE. Services started together all find an object missing; the server lets one
    // of them make it and refuses the others because it exists (2714, 1913 for an index). Such
    // a refusal, when `made` then finds the object, counts as done; any other error is thrown.
    void create(const QString& statement, const std::function<bool()>& made);

private:

    Query& query_;
};

}  // namespace tresvia
