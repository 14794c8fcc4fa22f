/*
 * Builds the detailed layout's definition. A client group breaks on CodClie: its header frames the
 * client's data and the column captions, and its footer sums that client's lines. A detail band
 * prints each document line, and a page footer shows the report's running sums on every page but
 * the last. The summary carries the grand sums and the percentages. Every amount item is laid at
 * kColumns' places, and ApplyAgingColumns runs last, once all bands exist, so it can hide and move
 * the amount items of every band.
 */
#include "aging/ppRptAnaVenCli.h"

#include "aging/agingreportdata.h"
#include "aging/agingreportlayout.h"

namespace tresvia {

namespace {

// In inches, the left edge of column 0 and the step between columns, before ApplyAgingColumns
// packs the printed ones.
const AgingColumnGeometry kColumns{3.6875, 0.9167};

// Takes and returns the item by value, so it wraps a constructor call directly.
Item bold(Item item) {
    item.font.bold = true;
    return item;
}

Item rightAligned(Item item) {
    item.alignment = Alignment::Right;
    return item;
}

// The framed client box and the column headers, the document columns left of the amounts.
Band clientHeader(const AgingColumnHeaders& headers) {
    Band band;
    band.height = 17.0;
    // The frame runs from 0.5 to 9.5 millimetres, ending above the captions at 11.
    band.add(Item::rectangle(0, 0.5, inches(14.5) - 0.5, 9.0));
    band.add(bold(Item::dataField(QStringLiteral("CodClie"), 2, 1.2, 25, AgingLineHeight)));
    band.add(bold(Item::dataField(QStringLiteral("Descrip"), 28, 1.2, 95, AgingLineHeight)));
    band.add(Item::label(QStringLiteral("Teléfonos: "), 125, 1.2, 17, AgingLineHeight));
    band.add(Item::dataField(QStringLiteral("Telef"), 142, 1.2, 60, AgingLineHeight));
    band.add(Item::label(QStringLiteral("Clase:"), 205, 1.2, 11, AgingLineHeight));
    band.add(Item::dataField(QStringLiteral("Clase"), 216, 1.2, 30, AgingLineHeight));
    band.add(Item::label(QStringLiteral("Observaciones: "), 2, 5.2, 25, AgingLineHeight));
    band.add(Item::dataField(QStringLiteral("Observa"), 27, 5.2, 330, AgingLineHeight));
    const struct {
        const char* text;
        double left;
        double width;
    } documentColumns[] = {{"Oper", 0, 11},
                           {"Vence", 12, 15},
                           {"Número", 28, 21},
                           {"Detalle", 50, 30},
                           {"Dias", 81, 11}};
    for (const auto& column : documentColumns) {
        Item header = bold(Item::label(QString::fromUtf8(column.text), column.left, 11,
                                       column.width, AgingLineHeight));
        // Only "Dias" (left 81) passes 80, so only the days caption is right-aligned, like its
        // field in documentLine.
        if (column.left > 80)
            header.alignment = Alignment::Right;
        band.add(header);
        // Each rule sits 0.3 below its caption, at 11 + 3.6 + 0.3 = 14.9, inside the band's 17.
        band.add(Item::line(column.left, 11 + AgingLineHeight + 0.3, column.width, 0));
    }
    // The amount captions share the top 11 of the document captions.
    AddAgingColumnHeaders(band, kColumns, headers, 11);
    return band;
}

Band documentLine() {
    Band band;
    band.height = AgingLineHeight;
    band.add(Item::dataField(AgingReportData::operationField, 0, 0, 11, AgingLineHeight));
    band.add(Item::dataField(QStringLiteral("FechaV"), 12, 0, 15, AgingLineHeight,
                             QStringLiteral("dd/mm/yy")));
    band.add(Item::dataField(QStringLiteral("NumeroD"), 28, 0, 21, AgingLineHeight));
    Item detail = Item::dataField(QStringLiteral("Detalle"), 50, 0, 30, AgingLineHeight);
    // Only the detail text wraps, since it is the one free-text document field.
    detail.wordWrap = true;
    band.add(detail);
    band.add(rightAligned(Item::dataField(QStringLiteral("Dias"), 81, 0, 11, AgingLineHeight)));
    // The total column shows each line's running client balance, while the sums below use the
    // plain "Total" field.
    AddAgingAmountFields(band, kColumns, AgingReportData::runningBalanceField);
    return band;
}

// Sums under every column, with the line count after its caption.
void addTotals(Band& band, Calculation::Scope scope, const QString& countCaption) {
    // The caption spans 45 to 81, so it ends where the right-aligned count under "Dias" begins.
    band.add(Item::label(countCaption, 45, 1.1, 36, AgingLineHeight));
    band.add(rightAligned(Item::computed(Calculation::count(scope), 81, 1.1, 11, AgingLineHeight)));
    // Every line's total is its not-due plus its due amount, so summing the totals gives the
    // sum of the two columns.
    AddAgingSums(band, kColumns, scope, 0.5, QStringLiteral("Total"));
}

}  // namespace

ReportDefinition ppRptAnaVenCli(const AgingRequest& request, const AgingPercentages& percentages) {
    ReportDefinition d;
    d.name = QStringLiteral("ppRptAnaVenCli");
    d.page = AgingPage(15.0);
    // The header's height is whatever the shared header used, and the names are those of the items
    // it fills.
    d.pageHeader.height = AddAgingPageHeader(
        d.pageHeader, request.titles,
        {QStringLiteral("ppLbEmpresa"), QStringLiteral("ppSubTitulo1"),
         QStringLiteral("ppSubTitulo2"), QStringLiteral("pplbDirec11"),
         QStringLiteral("pplbDirec12"), QStringLiteral("ppLbUsuario"), QStringLiteral("ppLbRIF")});

    Group client;
    client.breakField = QStringLiteral("CodClie");
    client.keepTogether = true;
    client.header = clientHeader(request.headers);
    client.footer.height = 7.0;
    // Group scope restarts the count and sums for each client.
    addTotals(client.footer, Calculation::Scope::Group, QStringLiteral("N° Transacciones:"));
    d.groups.push_back(std::move(client));

    d.detail = documentLine();

    d.pageFooter.height = 6.0;
    // The page footer is left off the last page, where the summary prints the full sums instead.
    d.pageFooter.printOnLastPage = false;
    addTotals(d.pageFooter, Calculation::Scope::Report, QStringLiteral("Sub. N° Transacciones:"));

    d.summary.height = 12.0;
    addTotals(d.summary, Calculation::Scope::Report, QStringLiteral("Total N° Transacciones:"));
    // The percentages line at 6.5 ends at 10.1, inside the summary's height of 12.
    d.summary.add(Item::label(QStringLiteral("Porcentajes..."), 45, 6.5, 36, AgingLineHeight));
    AddAgingPercentages(d.summary, kColumns, percentages, 6.5);

    // The arrangement is taken for the detailed form here, whatever detail level the request
    // holds.
    ApplyAgingColumns(d, ArrangeColumns(AgingDetail::Detailed, request.parameters.printed));
    return d;
}

}  // namespace tresvia
