// Typed values as SQL literals. Statements are sent as complete texts, so these rules are
// what keeps a value from changing a statement's meaning: text is always quoted with its
// quotes doubled, numbers always use "." whatever the locale.
#pragma once

#include "data/erpdatetime.h"
#include "data/typedvalue.h"

#include <QString>
#include <QStringList>

namespace tresvia {

// How SqlDateTime treats the time of day of its value; callers pass the plain numbers too.
namespace SqlDateTimeMode {
enum : int {
    CurrentTime = 0,        // the value's date at the current time of day
    DateOnly = 1,           // the value's date at midnight
    EndOfDay = 2,           // the value's date at 23:59:59.998
    UniqueCurrentTime = 3,  // as 0, then a 10 ms pause so the next literal differs
    AsGiven = 4,            // the value's own date and time of day
};
}

// integer -12 gives -12, true gives 1, text O'Hara gives 'O''Hara', raw SQL goes in as it
// is, a date-time as SqlDateTime mode 3, other kinds give empty text.
QString SqlLiteral(const TypedValue& value);
// At most seven decimals, trailing zeros dropped, "." as separator: 2.5, 100, -0.25.
QString SqlNumber(double value);
// Every digit the value holds, in the shortest plain form that reads back as the same double:
// for a value read from a column, which the server must find equal to what it stored
// (0.1, 12345.67891234, 1000000).
QString SqlExactNumber(double value);
// 'YYYY-MM-DD', or NULL for the date-time 0.
QString SqlDate(ErpDateTime value);
// 'YYYY-MM-DD hh:mm:ss.zzz' adjusted by mode (other modes keep the value), or NULL for 0.
QString SqlDateTime(int mode, ErpDateTime value);
QString SqlDateOnlyExpr(const QString& expression);
// (a=1) And (b='x'); empty text for no columns. The lists must have the same length.
QString SqlCondition(const QStringList& columns, const TypedValues& values);

}  // namespace tresvia
