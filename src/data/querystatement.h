// One statement on a query that may still hold the previous one's rows: the queue's, the
// purge's and the reasons' statements all run one after another on the caller's query, and so
// in its transaction.
#pragma once

#include "data/databaseerror.h"
#include "data/query.h"

#include <QString>
#include <algorithm>
#include <functional>
#include <initializer_list>

namespace tresvia {

// Opens statement's rows on query, closing whatever it held.
inline void OpenStatement(Query& query, const QString& statement) {
    query.close();
    query.setSql(statement);
    query.open();
}

// Runs a statement without rows on query; the rows it changed.
inline qint64 RunStatement(Query& query, const QString& statement) {
    query.close();
    query.setSql(statement);
    return query.execSql();
}

// Runs a statement that makes something (a table, an index, a row) when it is missing. Another
// program started at the same moment may make it between the statement's check and its write:
// the server then refuses with one of `refusals`, and what counts is that made() finds it there.
inline void RunUnlessMadeMeanwhile(Query& query, const QString& statement, std::initializer_list<int> refusals,
                                   const std::function<bool()>& made) {
    try {
        RunStatement(query, statement);
    } catch (const DatabaseError& error) {
        const bool refused = std::find(refusals.begin(), refusals.end(), error.nativeError()) != refusals.end();
        if (!refused || !made()) throw;
    }
}

}  // namespace tresvia
