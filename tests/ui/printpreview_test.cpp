#include "ui/printpreview.h"

#include "support/qstringprinting.h"

#include <QApplication>
#include <QPageSize>
#include <gtest/gtest.h>

using namespace tresvia;

TEST(PrintPreview, IsAModalMaximizedWindowThatPaintsTheReportsPages)
{
    const QPageLayout layout(QPageSize(QSizeF(381.001, 215.9), QPageSize::Millimeter), QPageLayout::Landscape,
                             QMarginsF());
    int paintedOnPreviewPrinter = 0;
    ReportPreview* shown = nullptr;
    ReportPreview preview(layout, QStringLiteral("Análisis"), [&](QPrinter& printer) {
        if (&printer == &shown->printer())
            ++paintedOnPreviewPrinter;
    });
    shown = &preview;

    QPrintPreviewDialog& dialog = preview.dialog();
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(dialog.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Análisis"));
    EXPECT_EQ(preview.printer().pageLayout().orientation(), QPageLayout::Landscape);

    dialog.show();
    QApplication::processEvents();
    EXPECT_GE(paintedOnPreviewPrinter, 1);
    dialog.close();
}
