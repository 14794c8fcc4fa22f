/*
 * Builds the summary layout's definition. It prints one line per client, with the code, the
 * description, the amounts and the row's Total field. The page header holds the shared titles and
 * the column captions, and a page footer shows running report sums on every page but the last. The
 * summary prints the totals and the percentages, and ApplyAgingColumns packs the printed columns
 * at the end.
 */
#include "aging/ppRptAnaVenCliResum.h"

#include "aging/agingreportlayout.h"

namespace tresvia {

namespace {

const AgingColumnGeometry kColumns{2.75, 1.0625};
const QString kTotal = QStringLiteral("Total");

Band clientLine() {
    Band band;
    band.height = AgingLineHeight;
    band.add(Item::dataField(QStringLiteral("CodClie"), 0, 0, 24, AgingLineHeight));
    band.add(Item::dataField(QStringLiteral("Descrip"), 25, 0, 44, AgingLineHeight));
    AddAgingAmountFields(band, kColumns, kTotal);
    return band;
}

}  // namespace

ReportDefinition ppRptAnaVenCliResum(const AgingRequest& request,
                                     const AgingPercentages& percentages) {
    ReportDefinition d;
    d.name = QStringLiteral("ppRptAnaVenCliResum");
    d.page = AgingPage(14.5);
    // The returned height places the column captions directly below the shared header items.
    const double top =
        AddAgingPageHeader(d.pageHeader, request.titles,
                           {QStringLiteral("pplbEmpresa2"), QStringLiteral("ppSubTitulo1R"),
                            QStringLiteral("ppSubTitulo2R"), QStringLiteral("pplbDirec21"),
                            QStringLiteral("pplbDirec22"), QStringLiteral("ppLbUsuario1"),
                            QStringLiteral("ppLbRif1")});
    for (const auto& [text, left, width] :
         {std::tuple{"Código", 0.0, 24.0}, {"Descripción", 25.0, 44.0}}) {
        Item header = Item::label(QString::fromUtf8(text), left, top, width, AgingLineHeight);
        header.font.bold = true;
        d.pageHeader.add(header);
        // The rule under each caption sits 0.3 below its text, at top + 3.9.
        d.pageHeader.add(Item::line(left, top + AgingLineHeight + 0.3, width, 0));
    }
    AddAgingColumnHeaders(d.pageHeader, kColumns, request.headers, top);
    // The band ends 2.0 below the captions' text, leaving room for the rules at top + 3.9.
    d.pageHeader.height = top + AgingLineHeight + 2.0;

    d.detail = clientLine();

    d.pageFooter.height = 6.0;
    d.pageFooter.printOnLastPage = false;
    // Report scope makes each page's footer show the sums of all lines printed so far.
    AddAgingSums(d.pageFooter, kColumns, Calculation::Scope::Report, 0.5, kTotal);

    d.summary.height = 12.0;
    // The caption at 1.1 sits on the same line as the sums placed from 0.5.
    d.summary.add(Item::label(QStringLiteral("Totales..."), 25, 1.1, 40, AgingLineHeight));
    AddAgingSums(d.summary, kColumns, Calculation::Scope::Report, 0.5, kTotal);
    d.summary.add(Item::label(QStringLiteral("Porcentajes..."), 25, 6.5, 40, AgingLineHeight));
    AddAgingPercentages(d.summary, kColumns, percentages, 6.5);

    ApplyAgingColumns(d, ArrangeColumns(AgingDetail::Summary, request.parameters.printed));
    return d;
}

}  // namespace tresvia
