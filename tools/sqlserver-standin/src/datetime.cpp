/*
 * Parses, holds and prints SQL Server datetime values as whole days since 1900-01-01 plus ticks of
 * 1/300 second within the day. parse trims the text and takes the canonical form directly when it
 * can. Otherwise it lets a style fix the date order, splits the text into pieces, and tries the
 * unseparated, numeric, alphabetic and year-only date shapes before reading a trailing time. civil
 * turns a value back into calendar fields, which canonical and format render, and fromCanonical
 * reads canonical output back. Day numbers come from the proleptic Gregorian helpers offset by
 * epoch1900, and inRange limits values to 1753-01-01 through 9999-12-31.
 */
#include "datetime.h"

#include "sqlerror.h"
#include "tokenizer.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace standin {

namespace {

// Three-letter month names, read only by format styles 0, 100, 9 and 109.
const char* const monthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Upper-case full names; monthFromWord also accepts their first three letters.
const char* const longMonthNames[] = {"JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY", "AUGUST", "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

// Days between 1970-01-01 and a proleptic Gregorian date (Howard Hinnant's algorithm).
long long daysFromCivil(long long y, unsigned m, unsigned d)
{
    // Treats January and February as the last months of the previous year, so the leap day falls
    // at the end of the shifted year.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Reverses daysFromCivil using the same March-based year; z = 0 gives 1970-01-01.
void civilFromDays(long long z, int& y, int& m, int& d)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

// Subtracted from every day number so that day 0 is 1900-01-01 and dates back to 1753 are
// negative.
const long long epoch1900 = daysFromCivil(1900, 1, 1);

// 241 is for text that has no date shape; 242 (outOfRange) is for a well-shaped date whose fields
// or result fall outside datetime.
SqlError notADate() { return {241, "Conversion failed when converting date and/or time from character string."}; }
SqlError outOfRange() { return {242, "The conversion of a varchar data type to a datetime data type resulted in an out-of-range value."}; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The pieces of a date string: numbers with their digit counts, words, and separators.
struct Piece {
    enum Kind { Number, Word, Separator } kind;
    std::string text;
};

// Splits text into digit runs, upper-cased letter runs and single punctuation characters; spaces,
// tabs and commas only separate and are dropped. "Jan 1, 2024 10:30" gives JAN, 1, 2024, 10, ":",
// 30.
std::vector<Piece> pieces(std::string_view text)
{
    std::vector<Piece> result;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == ',') {
            ++i;
        } else if (isDigit(c)) {
            size_t j = i;
            while (j < text.size() && isDigit(text[j]))
                ++j;
            result.push_back({Piece::Number, std::string(text.substr(i, j - i))});
            i = j;
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            size_t j = i;
            while (j < text.size() && std::isalpha(static_cast<unsigned char>(text[j])))
                ++j;
            result.push_back({Piece::Word, upper(text.substr(i, j - i))});
            i = j;
        } else {
            result.push_back({Piece::Separator, std::string(1, c)});
            ++i;
        }
    }
    return result;
}

// Returns 1..12, or 0 when the word is no month, which alphabeticDate treats as false.
int monthFromWord(const std::string& word)
{
    for (int i = 0; i < 12; ++i) {
        const std::string full = longMonthNames[i];
        if (word == full || (word.size() == 3 && full.compare(0, 3, word) == 0))
            return i + 1;
    }
    return 0;
}

// Two-digit years pivot at 50: "49" gives 2049 and "50" gives 1950. Longer digit strings are taken
// as written.
int fullYear(const std::string& digits)
{
    const int value = std::stoi(digits);
    if (digits.size() <= 2)
        return value < 50 ? 2000 + value : 1900 + value;
    return value;
}

// Defaults give midnight on 1900-01-01 for any part the text leaves out.
struct Parsed {
    int year = 1900, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
};

// Reads "hh:mm[:ss[.fff|:fff]] [AM|PM]" or "hh AM" from pieces[i...]; returns false when the rest is no time.
bool parseTime(const std::vector<Piece>& p, size_t i, Parsed& out)
{
    // Nothing after the date means midnight.
    if (i == p.size())
        return true;
    if (p[i].kind != Piece::Number || p[i].text.size() > 2)
        return false;
    out.hour = std::stoi(p[i].text);
    ++i;
    int field = 0;  // 0 after hours, 1 after minutes, 2 after seconds, 3 after fraction
    while (i < p.size() && p[i].kind == Piece::Separator) {
        const std::string sep = p[i].text;
        if (i + 1 >= p.size() || p[i + 1].kind != Piece::Number)
            return false;
        const std::string& digits = p[i + 1].text;
        if (sep == ":" && field < 2) {
            if (digits.size() > 2)
                return false;
            (field == 0 ? out.minute : out.second) = std::stoi(digits);
            ++field;
        } else if (sep == "." && field == 2) {
            // After a dot the fraction is decimal seconds: ".5" gives 500 ms, ".1234" gives 123,
            // and ".1235" rounds up to 124 on its fourth digit.
            std::string ms = digits.substr(0, 3);
            while (ms.size() < 3)
                ms += '0';
            out.millisecond = std::stoi(ms);
            if (digits.size() > 3 && digits[3] >= '5')
                ++out.millisecond;
            field = 3;
        } else if (sep == ":" && field == 2) {
            if (digits.size() > 3)
                return false;
            out.millisecond = std::stoi(digits);
            field = 3;
        } else {
            return false;
        }
        i += 2;
    }
    // A number with no colon is a time only when AM or PM follows, as in "3 PM".
    if (field == 0 && (i == p.size() || p[i].kind != Piece::Word))
        return false;  // a lone number is no time
    if (i < p.size() && p[i].kind == Piece::Word) {
        if (p[i].text != "AM" && p[i].text != "PM")
            return false;
        // On the 12-hour clock 12 AM is midnight, 12 PM is noon and 3 PM is 15:00; an hour above
        // 12 with a marker is error 241.
        if (out.hour > 12)
            throw notADate();
        if (p[i].text == "PM" && out.hour < 12)
            out.hour += 12;
        if (p[i].text == "AM" && out.hour == 12)
            out.hour = 0;
        ++i;
    }
    // Any pieces left over mean the whole string is no date.
    return i == p.size();
}

// Where the time starts: after three date numbers with their two separators.
bool numericDate(const std::vector<Piece>& p, DateOrder order, Parsed& out, size_t& next)
{
    // Needs number, separator, number, the same separator, number, with the separator one of - /
    // or a dot; any other shape is left to the other readers.
    if (p.size() < 5 || p[0].kind != Piece::Number || p[1].kind != Piece::Separator || p[2].kind != Piece::Number
        || p[3].kind != Piece::Separator || p[4].kind != Piece::Number || p[1].text != p[3].text
        || (p[1].text != "-" && p[1].text != "/" && p[1].text != "."))
        return false;
    const std::string& a = p[0].text;
    const std::string& b = p[2].text;
    const std::string& c = p[4].text;
    // A part longer than four digits is error 241 at once instead of falling through to other
    // shapes.
    if (a.size() > 4 || b.size() > 4 || c.size() > 4)
        throw notADate();
    std::string y, m, d;
    // A four-digit first part is always the year, and the order only decides which of the other
    // two is the day. Under DMY, "2024-05-03" is 5 March 2024.
    if (a.size() == 4) {
        const bool dayFirst = order == DateOrder::DMY || order == DateOrder::YDM || order == DateOrder::DYM;
        y = a;
        m = dayFirst ? c : b;
        d = dayFirst ? b : c;
    } else {
        // Otherwise the session order decides: under MDY "03/05/24" is 5 March 2024, and under DMY
        // it is 3 May.
        switch (order) {
        case DateOrder::MDY: m = a; d = b; y = c; break;
        case DateOrder::DMY: d = a; m = b; y = c; break;
        case DateOrder::YMD: y = a; m = b; d = c; break;
        case DateOrder::YDM: y = a; d = b; m = c; break;
        case DateOrder::MYD: m = a; y = b; d = c; break;
        case DateOrder::DYM: d = a; y = b; m = c; break;
        }
    }
    // Month and day take at most two digits, and the year two or four.
    if (m.size() > 2 || d.size() > 2 || y.size() == 3)
        throw notADate();
    out.year = fullYear(y);
    out.month = std::stoi(m);
    out.day = std::stoi(d);
    // Index of the first piece after the date, where parseTime starts reading.
    next = 5;
    return true;
}

// "Jan 1 2024", "1 Jan 2024", "2024 Jan 1", "January 1, 2024".
bool alphabeticDate(const std::vector<Piece>& p, Parsed& out, size_t& next)
{
    if (p.size() < 3)
        return false;
    // The month word may be any of the first three pieces; the other two must then be numbers, or
    // the text is error 241.
    int monthAt = -1;
    for (size_t i = 0; i < 3; ++i)
        if (p[i].kind == Piece::Word && monthFromWord(p[i].text))
            monthAt = static_cast<int>(i);
    if (monthAt < 0)
        return false;
    std::vector<std::string> numbers;
    for (size_t i = 0; i < 3; ++i) {
        if (static_cast<int>(i) == monthAt)
            continue;
        if (p[i].kind != Piece::Number)
            throw notADate();
        numbers.push_back(p[i].text);
    }
    out.month = monthFromWord(p[monthAt].text);
    // A four-digit number first means year then day ("2024 Jan 1"). Otherwise it is day then year,
    // with two-digit years pivoted by fullYear ("Jan 1 24" is 2024).
    if (numbers[0].size() == 4) {
        out.year = std::stoi(numbers[0]);
        out.day = std::stoi(numbers[1]);
    } else {
        out.day = std::stoi(numbers[0]);
        out.year = fullYear(numbers[1]);
    }
    next = 3;
    return true;
}

}  // namespace

// Matches in any case; an unknown name gives nullopt.
std::optional<DateOrder> dateOrderFromName(std::string_view name)
{
    const std::string n = upper(name);
    if (n == "MDY") return DateOrder::MDY;
    if (n == "DMY") return DateOrder::DMY;
    if (n == "YMD") return DateOrder::YMD;
    if (n == "YDM") return DateOrder::YDM;
    if (n == "MYD") return DateOrder::MYD;
    if (n == "DYM") return DateOrder::DYM;
    return std::nullopt;
}

int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian leap rule: 2000 is a leap year and 1900 is not. month must be 1..12, since it
    // indexes the table.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

DateTime DateTime::fromCivil(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    DateTime dt;
    dt.days = static_cast<int>(daysFromCivil(year, month, day) - epoch1900);
    const long long ms = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
    long long ticks = (ms * 3 + 5) / 10;  // to the nearest 1/300 s, halves upward
    // A time that rounds up to a full day carries over: 23:59:59.999 becomes the next midnight at
    // tick 0.
    dt.days += static_cast<int>(ticks / ticksPerDay);
    dt.ticks = static_cast<int>(ticks % ticksPerDay);
    return dt;
}

DateTime DateTime::fromDays(double days)
{
    // Flooring keeps the fraction non-negative, so -0.25 is day -1 plus three quarters of a day.
    // Rounding the fraction to the nearest tick can reach a whole day, which is then carried into
    // days.
    const double whole = std::floor(days);
    long long ticks = std::llround((days - whole) * ticksPerDay);
    DateTime dt;
    dt.days = static_cast<int>(whole) + static_cast<int>(ticks / ticksPerDay);
    dt.ticks = static_cast<int>(ticks % ticksPerDay);
    return dt;
}

bool DateTime::inRange() const
{
    // Bounds are computed once as day numbers relative to 1900-01-01, with 1753 negative.
    static const int first = static_cast<int>(daysFromCivil(1753, 1, 1) - epoch1900);
    static const int last = static_cast<int>(daysFromCivil(9999, 12, 31) - epoch1900);
    return days >= first && days <= last;
}

DateTime::Civil DateTime::civil() const
{
    Civil c{};
    civilFromDays(days + epoch1900, c.year, c.month, c.day);
    const long long ms = (ticks * 10LL + 1) / 3;  // tick 1 shows as .003, tick 2 as .007
    c.hour = static_cast<int>(ms / 3600000);
    c.minute = static_cast<int>(ms / 60000 % 60);
    c.second = static_cast<int>(ms / 1000 % 60);
    c.millisecond = static_cast<int>(ms % 1000);
    return c;
}

std::string DateTime::canonical() const
{
    const Civil c = civil();
    char buffer[32];
    // Writes yyyy-mm-dd hh:mm:ss.fff, 23 characters, the exact shape that fromCanonical reads
    // back.
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", c.year, c.month, c.day, c.hour, c.minute, c.second, c.millisecond);
    return buffer;
}

std::optional<DateTime> DateTime::fromCanonical(std::string_view t)
{
    // Anything not in exactly this shape gives nullopt, and parse then uses the general reader.
    if (t.size() != 23 || t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':' || t[16] != ':' || t[19] != '.')
        return std::nullopt;
    auto num = [&](size_t at, size_t n) {
        int v = 0;
        for (size_t i = at; i < at + n; ++i) {
            if (!isDigit(t[i]))
                return -1;
            v = v * 10 + (t[i] - '0');
        }
        return v;
    };
    const int y = num(0, 4), mo = num(5, 2), d = num(8, 2), h = num(11, 2), mi = num(14, 2), s = num(17, 2), ms = num(20, 3);
    // Rejects non-digit fields (num gives -1) and dates that do not exist, such as 2023-02-29.
    if (y < 0 || mo < 1 || mo > 12 || d < 1 || h < 0 || mi < 0 || s < 0 || ms < 0 || d > daysInMonth(y, mo))
        return std::nullopt;
    return fromCivil(y, mo, d, h, mi, s, ms);
}

// Renders a CONVERT style; an unsupported style number gives nullopt for the caller to handle.
// Two-digit-year styles print year % 100, and 12-hour styles pad the hour with a space.
std::optional<std::string> DateTime::format(int style) const
{
    const Civil c = civil();
    char b[64];
    const int yy = c.year % 100;
    const int hour12 = c.hour % 12 == 0 ? 12 : c.hour % 12;
    const char* ampm = c.hour < 12 ? "AM" : "PM";
    switch (style) {
    case 0: case 100:
        std::snprintf(b, sizeof b, "%s %2d %04d %2d:%02d%s", monthNames[c.month - 1], c.day, c.year, hour12, c.minute, ampm);
        break;
    case 9: case 109:
        std::snprintf(b, sizeof b, "%s %2d %04d %2d:%02d:%02d:%03d%s", monthNames[c.month - 1], c.day, c.year, hour12, c.minute, c.second, c.millisecond, ampm);
        break;
    case 1: std::snprintf(b, sizeof b, "%02d/%02d/%02d", c.month, c.day, yy); break;
    case 101: std::snprintf(b, sizeof b, "%02d/%02d/%04d", c.month, c.day, c.year); break;
    case 2: std::snprintf(b, sizeof b, "%02d.%02d.%02d", yy, c.month, c.day); break;
    case 102: std::snprintf(b, sizeof b, "%04d.%02d.%02d", c.year, c.month, c.day); break;
    case 3: std::snprintf(b, sizeof b, "%02d/%02d/%02d", c.day, c.month, yy); break;
    case 103: std::snprintf(b, sizeof b, "%02d/%02d/%04d", c.day, c.month, c.year); break;
    case 4: std::snprintf(b, sizeof b, "%02d.%02d.%02d", c.day, c.month, yy); break;
    case 104: std::snprintf(b, sizeof b, "%02d.%02d.%04d", c.day, c.month, c.year); break;
    case 5: std::snprintf(b, sizeof b, "%02d-%02d-%02d", c.day, c.month, yy); break;
    case 105: std::snprintf(b, sizeof b, "%02d-%02d-%04d", c.day, c.month, c.year); break;
    case 8: case 108: std::snprintf(b, sizeof b, "%02d:%02d:%02d", c.hour, c.minute, c.second); break;
    case 10: std::snprintf(b, sizeof b, "%02d-%02d-%02d", c.month, c.day, yy); break;
    case 110: std::snprintf(b, sizeof b, "%02d-%02d-%04d", c.month, c.day, c.year); break;
    case 11: std::snprintf(b, sizeof b, "%02d/%02d/%02d", yy, c.month, c.day); break;
    case 111: std::snprintf(b, sizeof b, "%04d/%02d/%02d", c.year, c.month, c.day); break;
    case 12: std::snprintf(b, sizeof b, "%02d%02d%02d", yy, c.month, c.day); break;
    case 112: std::snprintf(b, sizeof b, "%04d%02d%02d", c.year, c.month, c.day); break;
    case 20: case 120:
        std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute, c.second);
        break;
    case 21: case 25: case 121: return canonical();
    case 23: std::snprintf(b, sizeof b, "%04d-%02d-%02d", c.year, c.month, c.day); break;
    case 126:
        // Style 126 leaves the fraction off when the milliseconds are zero.
        if (c.millisecond)
            std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", c.year, c.month, c.day, c.hour, c.minute, c.second, c.millisecond);
        else
            std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute, c.second);
        break;
    default:
        return std::nullopt;
    }
    return std::string(b);
}

// Throws 241 when the text has no date shape and 242 when its fields or result are out of range.
DateTime DateTime::parse(std::string_view text, DateOrder order, int style)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (text.empty())
        return {};  // '' converts to 1900-01-01
    // The canonical form is taken directly except under day-first orders. There "2024-05-03 ..."
    // must be reread so that its middle field becomes the day.
    if (auto canonical = fromCanonical(text); canonical && order != DateOrder::DMY && order != DateOrder::YDM && order != DateOrder::DYM)
        return *canonical;
    switch (style) {  // an explicit style fixes the order of the date parts
    // An explicit style overrides the session order: style 103 reads "03/05/2024" as 3 May even
    // under MDY.
    case 1: case 101: case 10: case 110: order = DateOrder::MDY; break;
    case 3: case 103: case 4: case 104: case 5: case 105: order = DateOrder::DMY; break;
    case 2: case 102: case 11: case 111: case 20: case 120: case 21: case 121: case 23: order = DateOrder::YMD; break;
    default: break;
    }
    // ISO 8601 with a T: always year-month-day.
    std::string iso(text);
    // "2024-05-03T10:00:00" is rewritten as "2024-05-03 10:00:00" and read year-month-day.
    const bool isoT = iso.size() >= 11 && iso[4] == '-' && iso[7] == '-' && (iso[10] == 'T' || iso[10] == 't');
    if (isoT) {
        iso[10] = ' ';
        order = DateOrder::YMD;
    }
    const std::vector<Piece> p = pieces(iso);
    Parsed out;
    size_t next = 0;
    // A leading 8- or 6-digit number is a compact date unless a colon follows it.
    if (!p.empty() && p[0].kind == Piece::Number && (p[0].text.size() == 8 || p[0].text.size() == 6)
        && (p.size() == 1 || p[1].kind != Piece::Separator || p[1].text != ":")) {
        // Unseparated: yyyymmdd or yymmdd, whatever the date order.
        const std::string& d = p[0].text;
        // yl is the year's length: "20240503" gives 2024, 05, 03, and "240503" gives 2024 through
        // fullYear.
        const size_t yl = d.size() - 4;
        out.year = fullYear(d.substr(0, yl));
        out.month = std::stoi(d.substr(yl, 2));
        out.day = std::stoi(d.substr(yl + 2, 2));
        next = 1;
    } else if (numericDate(p, order, out, next) || alphabeticDate(p, out, next)) {
    } else if (!p.empty() && p[0].kind == Piece::Number && p[0].text.size() == 4 && p.size() == 1) {
        out.year = std::stoi(p[0].text);
        next = 1;
    } else {
        next = 0;  // a time alone: 1900-01-01 at that time
    }
    if (!parseTime(p, next, out))
        throw notADate();
    // Fields are checked after parsing, so a well-shaped but impossible value such as 2023-02-29
    // or 25:00 is 242, not 241.
    if (out.month < 1 || out.month > 12 || out.day < 1 || out.day > daysInMonth(out.year, out.month) || out.hour > 23 || out.minute > 59
        || out.second > 59)
        throw outOfRange();
    const DateTime result = fromCivil(out.year, out.month, out.day, out.hour, out.minute, out.second, out.millisecond);
    // Years before 1753 or after 9999 parse but fail here as 242.
    if (!result.inRange())
        throw outOfRange();
    return result;
}

// Gives local time from one system clock reading, so the seconds and milliseconds agree;
// localtime_r is POSIX.
DateTime DateTime::now()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return fromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, ms);
}

}  // namespace standin
