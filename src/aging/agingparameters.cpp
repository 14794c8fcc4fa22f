/*
 * Supplies the option lists and the state rules of the aging parameters, and parses and checks the
 * day boundaries. The item lists are indexed by the integer value of their enums.
 * AgingBoundaryValue is the single parser: AgingBoundaries::from and CheckAgingBoundary both go
 * through it, so malformed text throws Error from either. FilterAgingBoundaryKey screens each key
 * typed into a boundary.
 */
#include "aging/agingparameters.h"

#include "platform/error.h"

#include <limits>

namespace tresvia {

namespace {

const QString refusedBoundaryHint =
    QStringLiteral("El valor debe ser mayor al valor mayor del rango anterior mas 2");

}  // namespace

QStringList AgingSortOrderItems() {
    return {QStringLiteral("Código"), QStringLiteral("Descripción"), QStringLiteral("Clase")};
}

QStringList AgingAccountsItems() {
    return {QStringLiteral("Vencidas"), QStringLiteral("Por Vencer")};
}

QStringList AgingDetailItems() {
    return {QStringLiteral("Detalladas"), QStringLiteral("Resumidas")};
}

// Relies on Overdue and Detailed being 0 and the other values 1, matching the list order.
QString AgingAccountsText(AgingAccounts accounts) {
    return AgingAccountsItems().at(static_cast<int>(accounts));
}

QString AgingDetailText(AgingDetail detail) {
    return AgingDetailItems().at(static_cast<int>(detail));
}

// Only the choices, texts and locations are reset; cutOffDate and the boundaries keep their
// values.
void AgingParameters::clearItems() {
    sortOrder = AgingSortOrder::Code;
    accounts = AgingAccounts::Overdue;
    detail = AgingDetail::Detailed;
    for (QString* text : {&fromClient, &toClient, &salesperson, &zone, &postalCode, &clientClass,
                          &operationType, &fromClientDescription, &toClientDescription,
                          &salespersonDescription, &zoneDescription, &operationDescription})
        text->clear();
    for (AgingLocation* list : {&country, &state, &city, &municipality}) {
        list->key = 0;
        list->shownText.clear();
    }
}

// Municipality and any value outside the enum both fall through to municipality.
AgingLocation& AgingParameters::location(AgingLocationLevel level) {
    switch (level) {
    case AgingLocationLevel::Country: return country;
    case AgingLocationLevel::State: return state;
    case AgingLocationLevel::City: return city;
    case AgingLocationLevel::Municipality: break;
    }
    return municipality;
}

// entryKey is the key the level had when it was entered. If the key is unchanged, nothing happens;
// otherwise every lower level is cleared, following the enum order. For example, leaving State
// with a new key clears City and Municipality.
void AgingParameters::leaveLocation(AgingLocationLevel level, int entryKey) {
    if (level == AgingLocationLevel::Municipality || location(level).key == entryKey)
        return;
    for (int below = static_cast<int>(level) + 1;
         below <= static_cast<int>(AgingLocationLevel::Municipality); ++below) {
        AgingLocation& cleared = location(static_cast<AgingLocationLevel>(below));
        cleared.key = 0;
        cleared.shownText.clear();
    }
}

AgingParameters DefaultAgingParameters(const QDate& workingDay) {
    AgingParameters parameters;
    parameters.cutOffDate = workingDay;
    return parameters;
}

AgingOuterCaptions AgingOuterColumnCaptions(AgingAccounts accounts) {
    if (accounts == AgingAccounts::Overdue)
        return {QStringLiteral("Por Vencer"), QStringLiteral("Vencido")};
    return {QStringLiteral("Vencido"), QStringLiteral("Por Vencer")};
}

qint64 AgingBoundaryValue(const QString& text) {
    // Leading blanks and a sign are accepted, nothing else but decimal digits: the text of
    // the first boundary goes into the batch as typed.
    qsizetype at = 0;
    while (at < text.size() && text.at(at) == QLatin1Char(' '))
        ++at;
    bool negative = false;
    if (at < text.size() && (text.at(at) == QLatin1Char('+') || text.at(at) == QLatin1Char('-'))) {
        negative = text.at(at) == QLatin1Char('-');
        ++at;
    }
    qint64 value = 0;
    const qsizetype firstDigit = at;
    for (; at < text.size(); ++at) {
        const QChar c = text.at(at);
        // Stopping once the value passes the qint32 maximum keeps the accumulation from
        // overflowing. Because the loop then stops before the end of the text, the check below
        // throws.
        if (c < QLatin1Char('0') || c > QLatin1Char('9') ||
            value > std::numeric_limits<qint32>::max())
            break;
        value = value * 10 + (c.unicode() - '0');
    }
    if (negative)
        value = -value;
    // Empty text, a lone sign, a trailing blank or any other character throws. "-2147483648" is
    // accepted because it is checked after negation.
    if (at != text.size() || at == firstDigit || value > std::numeric_limits<qint32>::max() ||
        value < std::numeric_limits<qint32>::min())
        throw Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

AgingBoundaries AgingBoundaries::from(const AgingBoundaryTexts& texts) {
    AgingBoundaries boundaries{texts, {}};
    for (int i = 0; i < AgingBoundaryCount; ++i)
        boundaries.values[i] = AgingBoundaryValue(texts[i]);
    return boundaries;
}

// Gives the lower bound of the next range: a boundary of 90 gives "91".
QString AgingBoundaries::after(int index) const {
    return QString::number(values.at(index) + 1);
}

// The checks run in order: blank, then not positive, then not at least two above the previous
// boundary. With a previous boundary of 90, 91 is refused and 92 accepted. Non-numeric text throws
// instead of returning a check.
AgingBoundaryCheck CheckAgingBoundary(const AgingBoundaryTexts& boundaries, int index) {
    const QString& text = boundaries.at(index);
    if (text.trimmed().isEmpty())
        return {AgingBoundaryCheck::Missing, QStringLiteral("Debe introducir un valor")};
    const qint64 value = AgingBoundaryValue(text);
    if (value <= 0)
        return {AgingBoundaryCheck::NotPositive, refusedBoundaryHint};
    if (index > 0 && value <= AgingBoundaryValue(boundaries.at(index - 1)) + 1)
        return {AgingBoundaryCheck::NotAbovePrevious, refusedBoundaryHint};
    return {};
}

// ASCII digits, backspace and minus pass unchanged, a comma or period becomes the given decimal
// separator, and any other key is dropped.
std::optional<QChar> FilterAgingBoundaryKey(QChar typed, QChar decimalSeparator) {
    if (typed.isDigit() && typed.unicode() < 128)
        return typed;
    if (typed == QLatin1Char('\b') || typed == QLatin1Char('-'))
        return typed;
    if (typed == QLatin1Char(',') || typed == QLatin1Char('.'))
        return decimalSeparator;
    return std::nullopt;
}

}  // namespace tresvia
