// SQL Server's datetime: days since 1 January 1900 and the time of day in 1/300 s ticks.
// The engine stores it as text "YYYY-MM-DD hh:mm:ss.fff", which sorts as the value does.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace standin {

// The order SET DATEFORMAT gives to the parts of a numeric date such as 01/02/2024.
enum class DateOrder { MDY, DMY, YMD, YDM, MYD, DYM };
std::optional<DateOrder> dateOrderFromName(std::string_view name);

struct DateTime {
    static constexpr int ticksPerDay = 300 * 86400;

    int days = 0;   // since 1900-01-01, negative before
    int ticks = 0;  // 1/300 s since midnight, 0 to ticksPerDay - 1

    static DateTime fromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);
    // Fractional days since 1900-01-01 (the meaning SQL Server gives to a number converted to
    // datetime), rounded to the nearest tick.
    static DateTime fromDays(double days);
    double toDays() const { return days + ticks / static_cast<double>(ticksPerDay); }
    // Whole days, rounding the time of day as CONVERT(INT, datetime) does.
    long long roundedDays() const { return days + (ticks >= ticksPerDay / 2 ? 1 : 0); }
    bool inRange() const;  // 1753-01-01 to 9999-12-31, the range of datetime

    struct Civil { int year, month, day, hour, minute, second, millisecond; };
    Civil civil() const;

    // "YYYY-MM-DD hh:mm:ss.fff"
    std::string canonical() const;
    static std::optional<DateTime> fromCanonical(std::string_view text);

    // CONVERT(VARCHAR, datetime, style) for the styles the engine knows; nullopt for others.
    std::optional<std::string> format(int style) const;

    // Reads a string as CONVERT(DATETIME, text[, style]) does under the given date order.
    // Throws SqlError 241 for text that is no date and 242 for a date out of range.
    static DateTime parse(std::string_view text, DateOrder order, int style = 0);

    static DateTime now();
};

int daysInMonth(int year, int month);

}  // namespace standin
