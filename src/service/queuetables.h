// The service's own tables in the ERP database: the queue DOCUMENTOSEMAIL and, beside it, the
// reasons its rows failed for. Both are made when the service starts and finds them missing.
#pragma once

#include <QString>
#include <functional>

namespace tresvia {

class Query;

// The statement that creates the queue table, as the producers' software expects it.
QString createQueueTableStatement();
// The index that lets the service find pending rows, and lists find rows of one status, by a
// seek instead of a scan of the whole history. Not filtered: a filtered index makes the
// producers' INSERTs fail on connections that run with QUOTED_IDENTIFIER or ANSI_NULLS off.
QString createQueueIndexStatement();
// How many indexes of the queue table have ESTATUS as their first column (INDICES).
QString queueIndexCountStatement();
// The line the start logs for a queue table without such an index.
QString missingQueueIndexText();

class QueueTables {
public:
    // Runs its statements on the caller's query.
    explicit QueueTables(Query& query) : query_(query) {}

    // Makes the tables that are missing, the queue with its index; changes nothing in those
    // that are there: DDL on a big table holds locks the producers would wait for. Database
    // errors reach the caller.
    void createMissing();
    bool exists(const QString& table);
    // Whether the queue table has an index led by ESTATUS, whoever made it.
    bool hasStatusIndex();
    // Makes the index unless the table has one; says whether it did.
    bool createStatusIndex();
    // Runs a CREATE. Services started together all find an object missing; the server lets one
    // of them make it and refuses the others because it exists (2714, 1913 for an index). Such
    // a refusal, when `made` then finds the object, counts as done; any other error is thrown.
    void create(const QString& statement, const std::function<bool()>& made);

private:

    Query& query_;
};

}  // namespace tresvia
