/*
 * Converts between Qt dates and times and the ERP's day count held as a double. Each constructor
 * measures whole days from the epoch and adds the time as a fraction of a day; each reader runs
 * the stored value back through split(). Both directions use the same sign rule, so a negative
 * value keeps its time of day.
 */
#include "data/erpdatetime.h"

#include <cmath>

namespace tresvia {
namespace {

constexpr qint64 kMsecsPerDay = 24 * 60 * 60 * 1000;

QDate epoch() { return QDate(1899, 12, 30); }

// The day number and the milliseconds into that day. Rounding to the millisecond can reach
// midnight of the following day, which then becomes that day at 00:00.
struct Split {
    qint64 day;
    qint64 msecs;
};

// Truncation goes toward zero, and the time comes from the fraction's magnitude. For example,
// -1.25 gives day -1 and 0.25 × 86 400 000 = 21 600 000 ms, which is 06:00. A value a hair under
// 1.0 rounds to 86 400 000 ms and is carried into day 1 at 0 ms.
Split split(double days) {
    const double whole = std::trunc(days);
    qint64 day = static_cast<qint64>(whole);
    qint64 msecs = std::llround(std::fabs(days - whole) * kMsecsPerDay);
    if (msecs >= kMsecsPerDay) {
        ++day;
        msecs -= kMsecsPerDay;
    }
    return {day, msecs};
}

}  // namespace

ErpDateTime ErpDateTime::fromDate(const QDate& date) {
    return ErpDateTime(static_cast<double>(epoch().daysTo(date)));
}

ErpDateTime ErpDateTime::fromDateAndTime(const QDate& date, const QTime& time) {
    const double day = static_cast<double>(epoch().daysTo(date));
    const double fraction = static_cast<double>(time.msecsSinceStartOfDay()) / kMsecsPerDay;
    // Before the epoch the fraction is subtracted, so that split() reads its magnitude back as the
    // time. For example, 29 December 1899 at 06:00 gives -1 - 0.25 = -1.25.
    return ErpDateTime(day < 0 ? day - fraction : day + fraction);
}

ErpDateTime ErpDateTime::fromDateTime(const QDateTime& dateTime) {
    return fromDateAndTime(dateTime.date(), dateTime.time());
}

ErpDateTime ErpDateTime::now() { return fromDateTime(QDateTime::currentDateTime()); }

QDate ErpDateTime::date() const { return epoch().addDays(split(days_).day); }

QTime ErpDateTime::time() const {
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(split(days_).msecs));
}

QDateTime ErpDateTime::toDateTime() const { return QDateTime(date(), time()); }

ErpDateTime ErpDateTime::datePart() const { return fromDate(date()); }

}  // namespace tresvia
