#include "report/textwrap.h"

#include "support/qstringprinting.h"

#include <QFont>
#include <gtest/gtest.h>

namespace tresvia {
namespace {

// Blanks between words are one blank on a wrapped line, whether the text fits or not.
TEST(WrapText, BreaksAtBlanksAndKeepsOneBlankBetweenWords) {
    const QFontMetricsF metrics(QFont(QStringLiteral("DejaVu Sans"), 10));
    const double room = metrics.horizontalAdvance(QStringLiteral("Factura de venta"));
    struct Case {
        QString text;
        QStringList lines;
    };
    const Case cases[] = {
        {"Factura de venta", {"Factura de venta"}},
        {"Factura  de venta", {"Factura de venta"}},
        {" Factura de venta ", {"Factura de venta"}},
        {"Factura de venta 1", {"Factura de venta", "1"}},
        {"Factura\r\nde venta", {"Factura", "de venta"}},
        {"", {""}},
        {"FacturaDeVentaNumeroUno", {}},
    };
    for (const Case& c : cases) {
        const QStringList lines = wrapText(c.text, room, metrics);
        if (c.text.startsWith("FacturaDe")) {
            // Broken between characters where the word outgrows the width.
            ASSERT_GE(lines.size(), 2) << c.text.toStdString();
            EXPECT_EQ(lines.join(QString()), c.text);
            for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), room) << line.toStdString();
            continue;
        }
        EXPECT_EQ(lines, c.lines) << c.text.toStdString();
    }
}

}  // namespace
}  // namespace tresvia
