// The ERP's date-time model: days since 30 December 1899, the fraction being the time of day.
// Literals and day arithmetic go through this one type so they agree with the ERP.
//
// Before 30 December 1899 the whole part counts days backwards while the fraction still moves
// forwards through the day: -1.25 is 29 December 1899 at 06:00, not at 18:00.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace tresvia {

class ErpDateTime {
public:
    constexpr ErpDateTime() = default;
    constexpr explicit ErpDateTime(double days) : days_(days) {}
    static ErpDateTime fromDate(const QDate& date);
    static ErpDateTime fromDateAndTime(const QDate& date, const QTime& time);
    static ErpDateTime fromDateTime(const QDateTime& dateTime);  // local wall-clock fields
    static ErpDateTime now();

    constexpr double days() const { return days_; }
    constexpr bool isZero() const { return days_ == 0.0; }
    QDate date() const;            // the date part
    QTime time() const;            // the time of day, millisecond precision
    QDateTime toDateTime() const;  // wall-clock fields in local time, millisecond precision
    ErpDateTime datePart() const;

    friend constexpr bool operator==(ErpDateTime a, ErpDateTime b) { return a.days_ == b.days_; }

private:
    double days_ = 0.0;
};

}  // namespace tresvia
