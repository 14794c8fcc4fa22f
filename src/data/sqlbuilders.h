// Statement texts built from names and typed values. The builders run nothing and check
// nothing: table and column names go in unchanged, values through SqlLiteral.
#pragma once

#include "data/typedvalue.h"

#include <QString>
#include <QStringList>

namespace tresvia {

// SELECT columns FROM table WITH (NOLOCK) [WHERE condition]; blank columns mean "*".
QString SqlSelect(const QString& table, const QString& columns, const QString& condition);
QString SqlUpdate(const QString& table, const QString& assignments, const QString& condition);
QString SqlDelete(const QString& table, const QString& condition);
// Every pair becomes a column, empty values included.
QString SqlInsert(const QString& table, const QStringList& columns, const TypedValues& values);
// IF NOT EXISTS(SELECT * ... WHERE <the pairs>) followed by the INSERT, on two lines.
QString SqlInsertIfMissing(const QString& table, const QStringList& columns,
                           const TypedValues& values);

// The statement accumulator: one process-wide INSERT or UPDATE under construction, used by
// one thread and one statement at a time. An empty WHERE clause makes it an INSERT, which
// leaves out the pairs whose value is empty (0, false, blank text, date-time 0); an UPDATE
// keeps every pair. EndStatement gives empty text when no pair was kept.
void BeginStatement(const QString& table, const QString& whereClause);
void AddColumns(const QStringList& columns, const TypedValues& values);
QString EndStatement();
// The columns the statement under construction writes, in the order added.
QStringList StatementColumns();

}  // namespace tresvia
