// The small existence and lookup queries the forms need. Each runs its statement on its own
// query over the shared connection and frees it before returning; database errors reach the
// caller unchanged.
#pragma once

#include "data/typedvalue.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace tresvia {

// Whether a row matches every pair (column = value). Needs at least one column.
bool RecordExists(const QString& table, const QStringList& columns, const TypedValues& values);
// Whether the table has any row; the first column is the one selected.
bool TableHasRows(const QString& table, const QStringList& columns);
// The result columns of the first row matching the keys: null when no row matches, the value
// itself for one result column, a QVariantList in the order given for several.
void LookupValues(const QString& table, const QStringList& keyColumns, const TypedValues& keyValues,
                  const QStringList& resultColumns, QVariant& result);

// The statements the routines above send.
QString recordExistsStatement(const QString& table, const QStringList& columns,
                              const TypedValues& values);
QString tableHasRowsStatement(const QString& table, const QStringList& columns);
QString lookupValuesStatement(const QString& table, const QStringList& keyColumns,
                              const TypedValues& keyValues, const QStringList& resultColumns);

}  // namespace tresvia
