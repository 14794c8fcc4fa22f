// The ERP's date-time model: days since 30 December 1899, the fraction being the time of day.
// Literals and day arithmetic go through this one type so they agree with the ERP.
#pragma once

#include <QDate>
#include <QDateTime>

namespace tresvia {

class ErpDateTime {
public:
    constexpr ErpDateTime() = default;
    constexpr explicit ErpDateTime(double days) : days_(days) {}
    static ErpDateTime fromDate(const QDate& date);
    static ErpDateTime fromDateTime(const QDateTime& dateTime);  // local wall-clock fields
    static ErpDateTime now();

    constexpr double days() const { return days_; }
    constexpr bool isZero() const { return days_ == 0.0; }
    QDate date() const;           // the date part
    QDateTime toDateTime() const;  // wall-clock fields, millisecond precision
    ErpDateTime datePart() const;

private:
    double days_ = 0.0;
};

}  // namespace tresvia
