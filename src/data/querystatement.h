// One statement on a query that may still hold the previous one's rows: the queue's, the
// purge's and the reasons' statements all run one after another on the caller's query, and so
// in its transaction.
#pragma once

#include "data/query.h"

#include <QString>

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

}  // namespace tresvia
