/*
 * Turns numbers and date-times into display text under the ERP's masks. For numbers, the mask is
 * split into ';' sections, each section is parsed into placeholder and literal tokens with its
 * digit limits, and the result is cached per thread. formatNumber then picks a section by sign and
 * by whether the rounded value is zero, and applyNumberSection lays the rounded digits onto its
 * tokens. Dates need no parsing step: formatDateTime walks the mask once, reading runs of one
 * letter and writing each field from the value, with names from a fixed Spanish locale and
 * separators from the caller's locale.
 */
#include "report/displayformat.h"

#include "platform/decimalrounding.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace tresvia {

namespace {

// Splits at ';' outside quotes; quotes stay in the sections for the parsers below.
QStringList maskSections(const QString& mask)
{
    // There is always at least one section, so callers may read first(). An empty mask yields one
    // empty section, and "0;;0" yields three with an empty middle one.
    QStringList sections(1);
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            // The opening quote falls through and is appended, like the closing one.
            quote = c;
        } else if (c == u';') {
            sections.append(QString());
            continue;
        }
        sections.last().append(c);
    }
    return sections;
}

// Tokens keep mask order. integerPlaceholders counts digit tokens before the point and
// minimumIntegerDigits those from the first '0' on. maximumDecimals counts all digit tokens after
// the point, and minimumDecimals those up to the last '0' after it.
struct NumberSection {
    enum class Kind { Digit, Point, Literal };
    struct Token {
        Kind kind;
        QString text;  // the placeholder character or the literal text
    };
    std::vector<Token> tokens;
    int integerPlaceholders = 0;
    int minimumIntegerDigits = 0;
    int maximumDecimals = 0;
    int minimumDecimals = 0;
    bool thousands = false;
};

// For "#,##0.0#" this gives four integer placeholders, at least one integer digit, one to two
// decimals and grouping on; the ',' itself leaves no token.
NumberSection parseNumberSection(const QString& text)
{
    NumberSection section;
    bool afterPoint = false;
    bool zeroSeen = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\'' || c == u'"') {
            // An unclosed quote takes the rest of the section as literal text.
            const qsizetype end = text.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? text.size() : end;
            section.tokens.push_back({NumberSection::Kind::Literal, text.mid(i + 1, stop - i - 1)});
            i = stop;
        } else if (c == u'0' || c == u'#') {
            section.tokens.push_back({NumberSection::Kind::Digit, QString(c)});
            if (afterPoint) {
                ++section.maximumDecimals;
                if (c == u'0')
                    section.minimumDecimals = section.maximumDecimals;
            } else {
                ++section.integerPlaceholders;
                zeroSeen = zeroSeen || c == u'0';
                if (zeroSeen)
                    ++section.minimumIntegerDigits;
            }
        } else if (c == u'.' && !afterPoint) {
            // A second '.' falls to the literal branch.
            afterPoint = true;
            section.tokens.push_back({NumberSection::Kind::Point, {}});
        } else if (c == u',') {
            // A ',' anywhere only switches grouping on; its position does not matter.
            section.thousands = true;
        } else {
            section.tokens.push_back({NumberSection::Kind::Literal, QString(c)});
        }
    }
    return section;
}

QString applyNumberSection(const NumberSection& section, const DecimalDigits& digits, const QLocale& locale)
{
    // Padding is what makes the mask "00" show 5 as "05".
    QString integer = digits.integer;
    if (integer.size() < section.minimumIntegerDigits)
        integer.prepend(QString(section.minimumIntegerDigits - integer.size(), u'0'));
    // Trailing zeros are dropped down to the last '0' decimal: with "0.0#", fraction digits "50"
    // become "5" and "00" become "0".
    QString fraction = digits.fraction;
    while (fraction.size() > section.minimumDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);

    const QString group = locale.groupSeparator();
    QString out;
    // Digits are placed right-aligned on the integer placeholders; whatever does not fit goes
    // with the first one, and a group separator follows every third digit from the right.
    auto emitIntegerDigit = [&](qsizetype fromRight) {
        out.append(integer.at(integer.size() - 1 - fromRight));
        // With integer "1234567", the digits at positions 6 and 3 from the right are followed by a
        // separator, giving 1,234,567.
        if (section.thousands && fromRight > 0 && fromRight % 3 == 0)
            out.append(group);
    };
    auto emitAllIntegerDigits = [&] {
        for (qsizetype r = integer.size() - 1; r >= 0; --r)
            emitIntegerDigit(r);
    };
    int placeholder = 0;
    int decimal = 0;
    // A section with no integer placeholders writes its integer digits at the point, or at the end
    // if there is no point either.
    bool integerDone = section.integerPlaceholders > 0;
    for (const auto& token : section.tokens) {
        switch (token.kind) {
        case NumberSection::Kind::Literal:
            out.append(token.text);
            break;
        case NumberSection::Kind::Point:
            if (!integerDone) {
                emitAllIntegerDigits();
                integerDone = true;
            }
            // When every fraction digit was trimmed the point is left out, so "0.##" shows 3 as
            // "3".
            if (!fraction.isEmpty())
                out.append(locale.decimalPoint());
            break;
        case NumberSection::Kind::Digit:
            if (placeholder < section.integerPlaceholders) {
                const qsizetype fromRight = section.integerPlaceholders - 1 - placeholder;
                // With "#,##0.00" and 12345.678, the first placeholder (position 3 from the right)
                // writes the overflow "12,", the next three write "345", then ".68" follows.
                if (placeholder == 0) {
                    for (qsizetype r = integer.size() - 1; r >= fromRight; --r)
                        emitIntegerDigit(r);
                } else if (fromRight < integer.size()) {
                    emitIntegerDigit(fromRight);
                }
                ++placeholder;
            } else {
                // Decimal placeholders past the trimmed fraction write nothing.
                if (decimal < fraction.size())
                    out.append(fraction.at(decimal));
                ++decimal;
            }
            break;
        }
    }
    if (!integerDone)
        emitAllIntegerDigits();
    return out;
}

QString generalNumber(double value, const QLocale& locale)
{
    // 'g' switches to exponent form for very large or very small values; only the point is
    // localised, with no group separators.
    QString text = QString::number(value, 'g', 15);
    text.replace(u'.', locale.decimalPoint());
    return text;
}

// A report formats every amount with one of a few masks: each is taken apart once per thread.
struct ParsedMask {
    QStringList sections;
    std::vector<NumberSection> numbers;  // one per section, the first when it is empty
};

const ParsedMask& parsedMask(const QString& mask)
{
    // Once 64 masks are held, the whole cache is dropped before the next new mask, not a single
    // entry.
    constexpr qsizetype kMasksKept = 64;
    thread_local QHash<QString, ParsedMask> cache;
    const auto found = cache.constFind(mask);
    if (found != cache.constEnd())
        return *found;
    if (cache.size() >= kMasksKept)
        cache.clear();
    ParsedMask parsed;
    parsed.sections = maskSections(mask);
    // numbers stays empty for the general form, which formatNumber checks first; otherwise entries
    // 1 and 2 exist whenever those sections do.
    if (!parsed.sections.first().isEmpty()) {
        for (const QString& section : parsed.sections)
            parsed.numbers.push_back(parseNumberSection(section.isEmpty() ? parsed.sections.first() : section));
    }
    // The reference stays valid only until the next call on this thread, which may clear or rehash
    // the cache.
    return *cache.insert(mask, parsed);
}

}  // namespace

QString formatNumber(const QString& mask, double value, const QLocale& locale)
{
    // NaN and infinities bypass the mask, having no digits to round.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

    const ParsedMask& parsed = parsedMask(mask);
    const QStringList& sections = parsed.sections;
    if (sections.first().isEmpty())
        return generalNumber(value, locale);

    const bool negative = value < 0;
    // A missing or empty negative section means the positive one with a leading '-'.
    const bool ownNegative = negative && sections.size() > 1 && !sections.at(1).isEmpty();
    const NumberSection& section = parsed.numbers.at(ownNegative ? 1 : 0);
    const DecimalDigits digits = roundedDigits(std::fabs(value), section.maximumDecimals);
    // The zero test comes after rounding: -0.004 with "#,0.00;(#,0.00)" rounds to zero and shows
    // "0.00", without sign or parentheses.
    if (digits.isZero()) {
        const bool ownZero = sections.size() > 2 && !sections.at(2).isEmpty();
        const NumberSection& zero = parsed.numbers.at(ownZero ? 2 : 0);
        return applyNumberSection(zero, roundedDigits(0.0, zero.maximumDecimals), locale);
    }
    const QString text = applyNumberSection(section, digits, locale);
    return negative && !ownNegative ? u'-' + text : text;
}

namespace {

// The first character of a locale's format that is neither a letter nor quoted.
QString separatorOf(const QString& localeFormat, const QString& fallback)
{
    // For "dd/MM/yyyy" this is "/" and for "HH:mm" it is ":"; a space counts too, so "d MMM yyyy"
    // yields " ".
    bool quoted = false;
    for (QChar c : localeFormat) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && !c.isLetter())
            return QString(c);
    }
    return fallback;
}

qsizetype runLength(const QString& mask, qsizetype from, QChar lower)
{
    qsizetype n = 0;
    while (from + n < mask.size() && mask.at(from + n).toLower() == lower)
        ++n;
    return n;
}

}  // namespace

QString formatDateTime(const QString& mask, const QDateTime& value, const QLocale& locale)
{
    // Day and month names always come from this locale, whatever locale is passed; only the
    // separators and the five- and six-'d' forms follow the argument.
    static const QLocale names(QLocale::Spanish, QLocale::Mexico);
    const QDate date = value.date();
    const QTime time = value.time();
    // The C locale (a service started without a language) writes dates as "7 Mar 2024"; its
    // separators would be blanks, so it keeps the usual ones.
    const bool plain = locale.language() == QLocale::C;
    const QString dateSeparator = plain ? QStringLiteral("/") : separatorOf(locale.dateFormat(QLocale::ShortFormat), QStringLiteral("/"));
    const QString timeSeparator = plain ? QStringLiteral(":") : separatorOf(locale.timeFormat(QLocale::ShortFormat), QStringLiteral(":"));
    // This is decided over the whole mask, so one am/pm anywhere puts every hour field on the
    // twelve-hour clock.
    const bool twelveHour = mask.contains(QLatin1String("am/pm"), Qt::CaseInsensitive)
        || mask.contains(QLatin1String("a/p"), Qt::CaseInsensitive);
    auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };

    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < mask.size();) {
        const QChar c = mask.at(i);
        const QChar lower = c.toLower();
        if (c == u'\'' || c == u'"') {
            const qsizetype end = mask.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? mask.size() : end;
            out.append(mask.mid(i + 1, stop - i - 1));
            // An unclosed quote copies the rest of the mask and ends the loop, since i passes the
            // end.
            i = stop + 1;
            continue;
        }
        if (lower == u'a') {
            if (mask.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
                // The mask's own letters are copied, so "AM/PM" gives "AM" or "PM" and "am/pm"
                // gives them in lowercase.
                const QString text = time.hour() < 12 ? mask.mid(i, 2) : mask.mid(i + 3, 2);
                out.append(text);
                i += 5;
                continue;
            }
            if (mask.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
                out.append(time.hour() < 12 ? mask.at(i) : mask.at(i + 2));
                i += 3;
                continue;
            }
        }
        // Any other 'a' matches no field below and is copied as a literal, one character at a
        // time.
        const qsizetype n = runLength(mask, i, lower);
        bool isHour = false;
        // Five 'd's give the caller locale's short date, six or more its long date.
        if (lower == u'd') {
            switch (n) {
            case 1: out.append(QString::number(date.day())); break;
            case 2: out.append(two(date.day())); break;
            case 3: out.append(names.dayName(date.dayOfWeek(), QLocale::ShortFormat)); break;
            case 4: out.append(names.dayName(date.dayOfWeek(), QLocale::LongFormat)); break;
            case 5: out.append(locale.toString(date, QLocale::ShortFormat)); break;
            default: out.append(locale.toString(date, QLocale::LongFormat)); break;
            }
        } else if (lower == u'm' && afterHour) {
            // 'm' means minutes only right after an hour token; 'n' means minutes anywhere.
            out.append(n == 1 ? QString::number(time.minute()) : two(time.minute()));
        } else if (lower == u'm') {
            switch (n) {
            case 1: out.append(QString::number(date.month())); break;
            case 2: out.append(two(date.month())); break;
            case 3: out.append(names.monthName(date.month(), QLocale::ShortFormat)); break;
            default: out.append(names.monthName(date.month(), QLocale::LongFormat)); break;
            }
        } else if (lower == u'y') {
            // One or two 'y's give two digits, so 2005 shows "05"; three or more give four digits.
            out.append(n <= 2 ? two(date.year() % 100) : QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')));
        } else if (lower == u'h') {
            int hour = time.hour();
            if (twelveHour)
                hour = hour % 12 == 0 ? 12 : hour % 12;
            out.append(n == 1 ? QString::number(hour) : two(hour));
            isHour = true;
        } else if (lower == u'n') {
            out.append(n == 1 ? QString::number(time.minute()) : two(time.minute()));
        } else if (lower == u's') {
            out.append(n == 1 ? QString::number(time.second()) : two(time.second()));
        } else if (lower == u'z') {
            // 'z' and 'zz' give unpadded milliseconds, 'zzz' or more give three digits.
            out.append(n < 3 ? QString::number(time.msec()) : QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0')));
        } else {
            // Literals advance one character and leave afterHour as it was, so "hh:mm" and "h.mm"
            // read minutes. Any field in between, as in "h ss mm", makes 'm' a month again.
            out.append(c == u'/' ? dateSeparator : c == u':' ? timeSeparator : QString(c));
            i += 1;
            continue;
        }
        // Minutes written "m" follow an hour, with nothing but separators between them.
        afterHour = isHour;
        i += n;
    }
    return out;
}

}  // namespace tresvia
