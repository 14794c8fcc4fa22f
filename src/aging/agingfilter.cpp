/*
 * Turns an aging request's parameters into the SQL condition for the batch and the printed summary
 * line, and looks up operation descriptions. buildClause and buildSummary each walk the set
 * selections in a fixed order, appending one fragment per selection that ends in a separator, then
 * cut off the last separator. The two walks differ: only the clause uses the zone, and only the
 * summary adds the accounts and detail items. BuildAgingFilter pairs them, and
 * LookUpOperationDescription is one lookup a caller can hand it.
 */
#include "aging/agingfilter.h"

#include "aging/agingsql.h"
#include "data/query.h"
#include "data/queryopener.h"

namespace tresvia {

namespace {

// Each fragment carries its own trailing " and ", so any subset can be joined by plain
// concatenation and buildClause strips five characters once at the end.
QString condition(const QString& column, const QString& comparison, const QString& literal) {
    return column + comparison + literal + QStringLiteral(" and ");
}

QString clientRange(const AgingParameters& p, const QString& comparison, const QString& code,
                    const QString& description) {
    switch (p.sortOrder) {
    case AgingSortOrder::Code:
        return condition(QStringLiteral("PR.CodClie"), comparison, quotedText(trimBlanks(code)));
    case AgingSortOrder::Description:
        // The range runs over the descriptions the code checks put into the labels.
        return condition(QStringLiteral("PR.Descrip"), comparison,
                         quotedText(trimBlanks(description)));
    // Under the Class sort order the client range adds no condition, so the from and to fields are
    // ignored.
    case AgingSortOrder::Class: break;
    }
    return {};
}

QString buildClause(const AgingParameters& p) {
    QString clause;
    if (!p.fromClient.isEmpty())
        clause += clientRange(p, QStringLiteral(" >= "), p.fromClient, p.fromClientDescription);
    if (!p.toClient.isEmpty())
        clause += clientRange(p, QStringLiteral(" <= "), p.toClient, p.toClientDescription);
    // The zone fragment is a subquery over SACLIE, and its value is quoted without trimBlanks. Its
    // closing " And " has the same five characters as the others, so the final chopped(5) still
    // fits.
    if (!p.zone.isEmpty())
        clause += QStringLiteral(" (PR.CodClie IN (Select CodClie\r"
                                 "                        From SACLIE\r"
                                 "                        Where  CodZona= ") +
                  quotedText(p.zone) + QStringLiteral(")) And ");
    if (!p.clientClass.isEmpty())
        clause += condition(QStringLiteral("PR.Clase"), QStringLiteral(" = "),
                            quotedText(trimBlanks(p.clientClass)));
    // Country, state and city go in as bare numbers, and a key of 0 means not selected.
    if (p.country.key != 0)
        clause += condition(QStringLiteral("PR.Pais"), QStringLiteral(" = "),
                            QString::number(p.country.key));
    if (p.state.key != 0)
        clause += condition(QStringLiteral("PR.Estado"), QStringLiteral(" = "),
                            QString::number(p.state.key));
    if (p.city.key != 0)
        clause += condition(QStringLiteral("PR.Ciudad"), QStringLiteral(" = "),
                            QString::number(p.city.key));
    // The municipality is selected by its shown text rather than its key, but the key is what is
    // compared, as a quoted literal.
    if (!p.municipality.shownText.isEmpty())
        clause += condition(QStringLiteral("PR.Municipio"), QStringLiteral(" = "),
                            quotedText(QString::number(p.municipality.key)));
    if (!p.postalCode.isEmpty())
        clause += condition(QStringLiteral("PR.ZipCode"), QStringLiteral(" = "),
                            quotedText(trimBlanks(p.postalCode)));
    if (!p.operationType.isEmpty())
        clause += condition(QStringLiteral("TR.CodOper"), QStringLiteral(" = "),
                            quotedText(trimBlanks(p.operationType)));
    if (!p.salesperson.isEmpty())
        clause += condition(QStringLiteral("TR.CodVend"), QStringLiteral(" = "),
                            quotedText(trimBlanks(p.salesperson)));
    // Every fragment ends in " and " (the zone's in " And "): the last one is cut off.
    return clause.size() <= 7 ? QString() : clause.chopped(5);
}

// Each summary item ends in " - ", which buildSummary removes once as its last three characters.
QString summaryItem(const QString& label, const QString& value) {
    return label + value + QStringLiteral(" - ");
}

QString locationItem(const AgingLocation& location) {
    return summaryItem(location.caption + QStringLiteral(": "), location.shownText);
}

QString buildSummary(const AgingParameters& p, const OperationDescriptionLookup& operation) {
    QString summary;
    if (!p.fromClient.isEmpty())
        summary += summaryItem(QStringLiteral("Desde: "), p.fromClient);
    if (!p.toClient.isEmpty())
        summary += summaryItem(QStringLiteral("Hasta: "), p.toClient);
    if (!p.clientClass.isEmpty())
        summary += summaryItem(QStringLiteral("Clase: "), p.clientClass);
    if (p.country.key != 0)
        summary += locationItem(p.country);
    if (p.state.key != 0)
        summary += locationItem(p.state);
    if (p.city.key != 0)
        summary += locationItem(p.city);
    if (!p.municipality.shownText.isEmpty())
        summary += locationItem(p.municipality);
    if (!p.postalCode.isEmpty())
        summary += summaryItem(QStringLiteral("Código Postal: "), p.postalCode);
    // This is the only call to the lookup, so it runs only when an operation type is set.
    if (!p.operationType.isEmpty())
        summary += summaryItem(QStringLiteral("Tipo Oper.: "), operation(p.operationType));
    if (!p.salesperson.isEmpty())
        summary += summaryItem(QStringLiteral("Vendedor: "), p.salesperson);
    // The accounts and detail items are always appended, so the summary is never empty and always
    // ends with the detail text.
    summary += summaryItem(QStringLiteral("Cuentas: "), AgingAccountsText(p.accounts));
    summary += summaryItem(QStringLiteral("Det. de Cuentas: "), AgingDetailText(p.detail));
    return summary.size() <= 6 ? QString() : summary.chopped(3);
}

}  // namespace

AgingFilter BuildAgingFilter(const AgingParameters& parameters,
                             const OperationDescriptionLookup& operationDescription) {
    return {buildClause(parameters), buildSummary(parameters, operationDescription)};
}

QString OperationDescriptionStatement(const QString& operationType) {
    return QStringLiteral("SELECT DESCRIP FROM SAOPER WHERE CODOPER=") + quotedText(operationType);
}

// When the query fails to open, the result is empty.
QString LookUpOperationDescription(Query& query, const QString& operationType) {
    if (!OpenQuery(query, OperationDescriptionStatement(operationType)))
        return {};
    return query.field(0).asString();
}

}  // namespace tresvia
