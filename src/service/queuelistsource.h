// The queue as a list an office user pages through: every row of DOCUMENTOSEMAIL, newest first,
// narrowed as the operator's list command narrows it, found by key ranges and never by offsets.
#pragma once

#include "service/queueadmin.h"

#include <QString>

namespace tresvia {

// What a key-set pager needs: its table, its key in descending order, the condition every page
// carries and the column a search matches. The rows are read from the table itself by
// CORRELATIVO, so a page is a seek on the clustered key, or on the index led by ESTATUS when
// the list shows one status, whatever the size of the history.
struct QueueListSource {
    QString tableName;
    QString keyField;
    bool descending = true;
    QString baseFilter;  // dates as 'YYYY-MM-DD' literals: the pager sends SET DATEFORMAT YMD
    QString searchColumn;
};

QueueListSource queueListSource(const QueueFilter& filter);

}  // namespace tresvia
