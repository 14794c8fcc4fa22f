// Internal to this library: runs one SQL batch on a connection and reads its results.
#pragma once

#include "data/resultrows.h"

#include <QString>

namespace tresvia {

class Connection;

struct BatchResult {
    // The columns and rows of the last result set that had columns; none when no statement
    // of the batch returned rows.
    ResultRows rows;
    // Rows affected by the last statement that reported a count; -1 when none did.
    qint64 rowsAffected = -1;
};

// Every statement's outcome is checked: an error anywhere in the batch throws DatabaseError,
// even when earlier statements succeeded. The connection must be open.
BatchResult runBatch(Connection& connection, const QString& sql, int commandTimeout);

}  // namespace tresvia
