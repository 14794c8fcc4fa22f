// The key-set pager's conditions for the next page and for a page found again, in either
// direction, built from the values of the page's rows as the server stored them: texts with any
// characters, numbers, dates, NULL. Whatever they are, each condition holds exactly its fixed
// skeleton plus literals that read back as those values, so no stored value can add a token to
// the statement.
#include "data/connection.h"
#include "data/erpdatetime.h"
#include "data/query.h"
#include "data/resultrows.h"
#include "fuzzsupport.h"
#include "lookups/keysetcondition.h"

#include <QDateTime>
#include <cmath>
#include <variant>

using namespace tresvia;

namespace {

using Kind = ResultRows::Kind;

// One stored value, with the kind of its column; monostate is NULL.
struct Stored {
    Kind kind;
    std::variant<std::monostate, qint64, double, QString> value;
};

// The dates SQL Server can hold: 1 January 1753 to 31 December 9999.
double serverDate(double days)
{
    if (!std::isfinite(days))
        return 0;
    return -53690.0 + std::fmod(std::fabs(days), 2958465.0 + 53690.0);
}

Stored readValue(fuzz::Input& input, bool nullable)
{
    const int choice = input.byte() % (nullable ? 6 : 5);
    switch (choice) {
    case 0:
        return {Kind::Integer, qint64(static_cast<qint32>(static_cast<std::uint32_t>(input.word())))};
    case 1:
        return {Kind::BigInteger, static_cast<qint64>(input.word())};
    case 2: {
        const double number = input.bits();
        return {Kind::Number, std::isfinite(number) ? number : 0.0};
    }
    case 3:
        return {Kind::DateTime, serverDate(input.bits())};
    case 4:
        return {Kind::Text, QString::fromUtf8(input.field())};
    default:
        return {Kind::Text, std::monostate{}};
    }
}

void append(ResultRows& rows, const Stored& stored)
{
    if (std::holds_alternative<std::monostate>(stored.value))
        rows.appendNull();
    else if (stored.kind == Kind::Integer || stored.kind == Kind::BigInteger)
        rows.appendInteger(std::get<qint64>(stored.value));
    else if (stored.kind == Kind::Number)
        rows.appendNumber(std::get<double>(stored.value));
    else if (stored.kind == Kind::DateTime)
        rows.appendDateTime(std::get<double>(stored.value));
    else {
        const QString& text = std::get<QString>(stored.value);
        rows.appendText(reinterpret_cast<const char16_t*>(text.utf16()), text.size());
    }
}

// The literal of one value must read back as it: a text as the text, a number as the same
// double, a date-time as the same instant to the millisecond.
void checkLiteral(const Stored& stored, const fuzz::Tokens& tokens, qsizetype& literal, qsizetype& number,
                  const QString& condition)
{
    if (stored.kind == Kind::Text) {
        fuzz::check(tokens.literals.value(literal++) == std::get<QString>(stored.value),
                    "a text literal reads back as the stored text", condition);
    } else if (stored.kind == Kind::DateTime) {
        const QDateTime read = QDateTime::fromString(tokens.literals.value(literal++), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        const QDateTime expected = ErpDateTime(std::get<double>(stored.value)).toDateTime();
        fuzz::check(read.isValid() && read.date() == expected.date() && read.time() == expected.time(),
                    "a date-time literal reads back as the stored instant", condition);
    } else if (stored.kind == Kind::Number) {
        fuzz::check(tokens.numbers.value(number++).toDouble() == std::get<double>(stored.value),
                    "a number literal reads back as the stored number", condition);
    } else {
        fuzz::check(tokens.numbers.value(number++).toLongLong() == std::get<qint64>(stored.value),
                    "an integer literal reads back as the stored integer", condition);
    }
}

QString token(const Stored& stored)
{
    return stored.kind == Kind::Text || stored.kind == Kind::DateTime ? QStringLiteral("?") : QStringLiteral("#");
}

// The condition as it would be with every literal replaced by its placeholder: the shape that no
// stored value may change.
KeySetAnchor placeholders(const Stored& key, const Stored& order)
{
    return {{}, token(key), std::holds_alternative<std::monostate>(order.value) ? QString() : token(order)};
}

// The literals of one anchor, in the order the conditions write them: the column's value (twice,
// once compared and once for equality), then the key.
void checkAnchor(const Stored& key, const Stored& order, bool byColumn, const fuzz::Tokens& tokens, qsizetype& literal,
                 qsizetype& number, const QString& condition)
{
    if (byColumn && !std::holds_alternative<std::monostate>(order.value)) {
        checkLiteral(order, tokens, literal, number, condition);
        checkLiteral(order, tokens, literal, number, condition);
    }
    checkLiteral(key, tokens, literal, number, condition);
}

void checkShape(const QString& condition, const QString& shape)
{
    const fuzz::Tokens tokens = fuzz::splitLiterals(condition);
    fuzz::check(tokens.closed, "every literal is closed", condition);
    fuzz::check(tokens.skeleton == shape, "the condition is its skeleton and literals", condition);
}

}  // namespace

// Date-times are wall-clock fields; a zone without daylight saving has every one of them.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("TZ", "UTC");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Connection connection;  // never opened: the page is given, not read
    fuzz::Input input(data, size);
    const bool byColumn = input.flag();
    const bool descending = input.flag();
    const int rowCount = 1 + input.byte() % 3;

    // The first row anchors the page; the last one is where the next page begins.
    Stored firstKey = readValue(input, false);
    Stored firstOrder = readValue(input, true);
    Stored key = firstKey;
    Stored order = firstOrder;
    ResultRows rows({{QStringLiteral("CodClie"), key.kind}, {QStringLiteral("Descrip"), order.kind}});
    for (int row = 0; row < rowCount; ++row) {
        if (row > 0) {
            // Every row keeps its column's kind.
            Stored nextKey = readValue(input, false);
            Stored nextOrder = readValue(input, true);
            if (nextKey.kind == key.kind)
                key = nextKey;
            if (nextOrder.kind == order.kind || std::holds_alternative<std::monostate>(nextOrder.value))
                order.value = nextOrder.value;
        }
        append(rows, key);
        append(rows, order);
    }
    Query page(connection);
    page.openOver(std::move(rows));

    const QString column = byColumn ? QStringLiteral("Descrip") : QString();
    const KeySetCondition conditions(QStringLiteral("CodClie"), column, descending);
    const KeySetAnchor first = AnchorOfRow(page, 0, QStringLiteral("CodClie"), column);
    const KeySetAnchor last = AnchorOfRow(page, rowCount - 1, QStringLiteral("CodClie"), column);

    const QString next = conditions.after(last);
    checkShape(next, conditions.after(placeholders(key, order)));
    const fuzz::Tokens nextTokens = fuzz::splitLiterals(next);
    qsizetype literal = 0;
    qsizetype number = 0;
    checkAnchor(key, order, byColumn, nextTokens, literal, number, next);
    fuzz::check(literal == nextTokens.literals.size() && number == nextTokens.numbers.size(), "no literal is left over", next);

    const QString previous = conditions.between(first, last);
    checkShape(previous, conditions.between(placeholders(firstKey, firstOrder), placeholders(key, order)));
    const fuzz::Tokens previousTokens = fuzz::splitLiterals(previous);
    literal = 0;
    number = 0;
    checkAnchor(firstKey, firstOrder, byColumn, previousTokens, literal, number, previous);
    checkAnchor(key, order, byColumn, previousTokens, literal, number, previous);
    fuzz::check(literal == previousTokens.literals.size() && number == previousTokens.numbers.size(),
                "no literal is left over", previous);
    return 0;
}
