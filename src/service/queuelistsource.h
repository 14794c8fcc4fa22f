// The queue as a list an office user pages through: every row of DOCUMENTOSEMAIL, newest first,
// narrowed as the operator's list command narrows it, found by key ranges and never by offsets.
#pragma once

#include "service/queueadmin.h"

#include <QString>

namespace tresvia {

// What a key-set pager needs: its table, its key, the condition every page carries and the
// column a search matches. The key pages in ascending order only, so the rows are listed by a
// key that grows as they get older: ORDEN, the row's CORRELATIVO negated, which an identity
// never lets two rows share.
struct QueueListSource {
    QString tableName;  // a derived table that carries its own NOLOCK hint
    QString keyField;
    QString baseFilter;  // dates as 'YYYY-MM-DD' literals: the pager sends SET DATEFORMAT YMD
    QString searchColumn;
};

QueueListSource queueListSource(const QueueFilter& filter);

}  // namespace tresvia
