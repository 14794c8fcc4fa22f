// Datetime arithmetic and the date functions: DATEADD, DATEDIFF, DATEPART, GETDATE, ISDATE.
#include "convert.h"
#include "sqlfunction.h"
#include "sqltype.h"
#include "tokenizer.h"

#include <cmath>
#include <limits>

namespace standin {

namespace {

// Error 517 at statement scope. Raised when datetime arithmetic leaves the range that inRange
// accepts, or when addMonths lands on a year outside 1753 to 9999.
SqlError dateOverflow() { return {517, "Adding a value to a 'datetime' column caused an overflow.", ErrorScope::Statement}; }

// Counts months from year 0, so month differences and month additions become plain integer
// arithmetic: March 2024 gives 2024*12+2 = 24290.
long long monthIndex(const DateTime::Civil& c) { return c.year * 12LL + c.month - 1; }

// Floor division keeps the Sunday boundaries before 1899-12-31 as well. Days 5 (a Saturday) gives
// week 0, days 6 gives 1, days -1 gives 0, and days -2 gives -1 rather than 0.
long long sundayWeek(int days)
{
    // 1899-12-31 was a Sunday: weeks are counted from there, boundaries on Sundays.
    const long long d = days + 1;
    return d >= 0 ? d / 7 : -((-d + 6) / 7);
}

// Adds whole months, keeps the time of day and clamps the day to the target month's length, so
// 2024-01-31 plus one month is 2024-02-29. The year is checked before the date is built, so
// daysInMonth and fromCivil only ever see years 1753 to 9999.
DateTime addMonths(const DateTime& dt, long long months)
{
    DateTime::Civil c = dt.civil();
    long long index = monthIndex(c) + months;
    const int year = static_cast<int>(index / 12);
    const int month = static_cast<int>(index % 12) + 1;
    if (year < 1753 || year > 9999)
        throw dateOverflow();
    const int day = std::min(c.day, daysInMonth(year, month));
    DateTime result = DateTime::fromCivil(year, month, day);
    // fromCivil builds midnight, and copying the ticks brings back the original time of day.
    result.ticks = dt.ticks;
    return result;
}

}  // namespace

namespace sqlfunctions {

// Days since 1900-01-01 of a value taking part in datetime arithmetic.
void ssDays(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // NULL in gives NULL out, before any conversion is tried.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        const int type = sqlite3_value_type(argv[0]);
        // In datetime arithmetic a number already is a day count, so it passes through unchanged:
        // 1.5 returns 1.5.
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
            return sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
        sqlite3_result_double(ctx, dateTimeArg(ctx, argv[0]).toDays());
    });
}

// Turns a day count, fraction included, back into canonical datetime text, the reverse of ssDays.
// It fails with 517 past the datetime range.
void ssDateTime(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        const DateTime dt = DateTime::fromDays(sqlite3_value_double(argv[0]));
        if (!dt.inRange())
            throw dateOverflow();
        resultText(ctx, dt.canonical());
    });
}

// Returns local wall-clock time in the same canonical text that stored datetime values use.
void ssGetDate(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultText(ctx, DateTime::now().canonical());
}

void ssDateAdd(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (anyNull(3, argv))
        return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        const std::string part = textArg(argv[0]);
        // The count is truncated toward zero, so 1.9 adds 1 and -1.9 adds -1.
        const long long n = static_cast<long long>(std::trunc(sqlite3_value_double(argv[1])));
        const DateTime dt = dateTimeArg(ctx, argv[2]);
        DateTime r;
        // part is compared against the canonical names that datePartName returns. Calendar parts
        // go through addMonths; every other name becomes a tick offset, which is zero for a name
        // not listed.
        if (part == "YEAR")
            r = addMonths(dt, n * 12);
        else if (part == "QUARTER")
            r = addMonths(dt, n * 3);
        else if (part == "MONTH")
            r = addMonths(dt, n);
        else {
            long long ticks = 0;
            if (part == "DAY" || part == "DAYOFYEAR" || part == "WEEKDAY") ticks = n * DateTime::ticksPerDay;
            else if (part == "WEEK") ticks = n * 7LL * DateTime::ticksPerDay;
            else if (part == "HOUR") ticks = n * 3600LL * 300;
            else if (part == "MINUTE") ticks = n * 60LL * 300;
            else if (part == "SECOND") ticks = n * 300;
            else if (part == "MILLISECOND") ticks = (n * 3 + (n >= 0 ? 5 : -5)) / 10;
            // Folding days and ticks into one count lets carries and borrows across midnight come
            // out of a single division.
            long long total = static_cast<long long>(dt.days) * DateTime::ticksPerDay + dt.ticks + ticks;
            // Floor division keeps ticks in 0..ticksPerDay-1. A total of -100 ticks becomes day -1
            // with ticksPerDay-100 ticks.
            r.days = static_cast<int>(total >= 0 ? total / DateTime::ticksPerDay : -((-total + DateTime::ticksPerDay - 1) / DateTime::ticksPerDay));
            r.ticks = static_cast<int>(total - static_cast<long long>(r.days) * DateTime::ticksPerDay);
        }
        if (!r.inRange())
            throw dateOverflow();
        resultText(ctx, r.canonical());
    });
}

// Counts datepart boundaries crossed from the first value to the second, not whole elapsed units:
// 2023-12-31 to 2024-01-01 is 1 YEAR.
void ssDateDiff(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (anyNull(3, argv))
        return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        const std::string part = textArg(argv[0]);
        const DateTime a = dateTimeArg(ctx, argv[1]);
        const DateTime b = dateTimeArg(ctx, argv[2]);
        const DateTime::Civil ca = a.civil(), cb = b.civil();
        long long diff = 0;
        if (part == "YEAR") diff = cb.year - ca.year;
        else if (part == "QUARTER") diff = (cb.year * 4LL + (cb.month - 1) / 3) - (ca.year * 4LL + (ca.month - 1) / 3);
        else if (part == "MONTH") diff = monthIndex(cb) - monthIndex(ca);
        else if (part == "DAY" || part == "DAYOFYEAR" || part == "WEEKDAY") diff = b.days - a.days;
        else if (part == "WEEK") diff = sundayWeek(b.days) - sundayWeek(a.days);
        else {
            // Turns a value into units since 1900-01-01 by floor-dividing the milliseconds of its
            // day, so 10:59:59 to 11:00:00 is 1 HOUR. A part not matched above is counted in
            // milliseconds.
            auto units = [&](const DateTime& d, const DateTime::Civil& c, long long perDay, long long divisor) {
                const long long msOfDay = ((c.hour * 60LL + c.minute) * 60 + c.second) * 1000 + c.millisecond;
                return d.days * perDay + msOfDay / divisor;
            };
            if (part == "HOUR") diff = units(b, cb, 24, 3600000) - units(a, ca, 24, 3600000);
            else if (part == "MINUTE") diff = units(b, cb, 1440, 60000) - units(a, ca, 1440, 60000);
            else if (part == "SECOND") diff = units(b, cb, 86400, 1000) - units(a, ca, 86400, 1000);
            else diff = units(b, cb, 86400000, 1) - units(a, ca, 86400000, 1);
        }
        // The result must fit a 32-bit int; a MILLISECOND difference passes that after about 24.8
        // days.
        if (diff < std::numeric_limits<int>::min() || diff > std::numeric_limits<int>::max())
            throw SqlError(535, "The datediff function resulted in an overflow. The number of dateparts separating two date/time instances is "
                                "too large. Try to use datediff with a less precise datepart.");
        sqlite3_result_int64(ctx, diff);
    });
}

void ssDatePart(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (anyNull(2, argv))
        return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        const std::string part = textArg(argv[0]);
        const DateTime dt = dateTimeArg(ctx, argv[1]);
        const DateTime::Civil c = dt.civil();
        const int jan1 = DateTime::fromCivil(c.year, 1, 1).days;
        const int dayOfYear = dt.days - jan1 + 1;
        // Shares sundayWeek's anchor: 1900-01-01 (days 0) is a Monday and gives 2.
        const int weekday = static_cast<int>(((dt.days + 1) % 7 + 7) % 7) + 1;  // Sunday is 1
        long long v = 0;
        if (part == "YEAR") v = c.year;
        else if (part == "QUARTER") v = (c.month - 1) / 3 + 1;
        else if (part == "MONTH") v = c.month;
        else if (part == "DAYOFYEAR") v = dayOfYear;
        else if (part == "DAY") v = c.day;
        else if (part == "WEEK") v = sundayWeek(dt.days) - sundayWeek(jan1) + 1;
        else if (part == "WEEKDAY") v = weekday;
        else if (part == "HOUR") v = c.hour;
        else if (part == "MINUTE") v = c.minute;
        else if (part == "SECOND") v = c.second;
        else v = c.millisecond;
        sqlite3_result_int64(ctx, v);
    });
}

// Only text can be a date here, so numbers give 0. Blank text is rejected first because parse
// would turn it into 1900-01-01. Any SqlError from parse, for shape or range, gives 0.
void ssIsDate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT)
        return sqlite3_result_int(ctx, 0);
    const std::string s = textArg(argv[0]);
    if (s.find_first_not_of(' ') == std::string::npos)
        return sqlite3_result_int(ctx, 0);
    try {
        DateTime::parse(s, stateOf(ctx).dateOrder);
        sqlite3_result_int(ctx, 1);
    } catch (const SqlError&) {
        sqlite3_result_int(ctx, 0);
    }
}

}  // namespace sqlfunctions

// Maps a datepart name or abbreviation in any case to the canonical name the functions above
// compare against; an unknown name gives an empty string. The single letters Y and W map to
// DAYOFYEAR and WEEKDAY, not YEAR and WEEK.
std::string datePartName(const std::string& abbreviation)
{
    static const std::pair<const char*, const char*> parts[] = {
        {"YEAR", "YEAR"}, {"YY", "YEAR"}, {"YYYY", "YEAR"}, {"QUARTER", "QUARTER"}, {"QQ", "QUARTER"}, {"Q", "QUARTER"},
        {"MONTH", "MONTH"}, {"MM", "MONTH"}, {"M", "MONTH"}, {"DAYOFYEAR", "DAYOFYEAR"}, {"DY", "DAYOFYEAR"}, {"Y", "DAYOFYEAR"},
        {"DAY", "DAY"}, {"DD", "DAY"}, {"D", "DAY"}, {"WEEK", "WEEK"}, {"WK", "WEEK"}, {"WW", "WEEK"}, {"WEEKDAY", "WEEKDAY"},
        {"DW", "WEEKDAY"}, {"W", "WEEKDAY"}, {"HOUR", "HOUR"}, {"HH", "HOUR"}, {"MINUTE", "MINUTE"}, {"MI", "MINUTE"}, {"N", "MINUTE"},
        {"SECOND", "SECOND"}, {"SS", "SECOND"}, {"S", "SECOND"}, {"MILLISECOND", "MILLISECOND"}, {"MS", "MILLISECOND"}};
    const std::string u = upper(abbreviation);
    for (const auto& [name, canonical] : parts)
        if (u == name)
            return canonical;
    return {};
}

}  // namespace standin
