#include "ui/wrappingtabs.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace tresvia;

namespace {

// A record side as narrow as the master files', with eight pages.
struct EightPages {
    EightPages()
    {
        tabs.setGeometry(0, 0, 420, 300);
        for (const char* caption : {"&Datos principales", "Comisión &Precios", "Tabla &ventas", "&Tabla cobros",
                                    "Tabla &utilidad", "Día&s tolerancia", "&Imagen", "&Estadística"})
            tabs.addTab(new QLabel(QString::fromUtf8(caption)), QString::fromUtf8(caption));
        tabs.show();
        QApplication::processEvents();
    }
    WrappingTabBar* bar() const { return tabs.wrappingTabBar(); }

    WrappingTabWidget tabs;
};

}  // namespace

TEST(WrappingTabs, EveryTabShowsWithinTheWidthAndTheCurrentRowLiesOnThePage)
{
    EightPages form;
    WrappingTabBar* bar = form.bar();
    ASSERT_GT(bar->rowCount(), 1);
    for (int i = 0; i < bar->count(); ++i) {
        const QRect rect = bar->wrappedTabRect(i);
        SCOPED_TRACE(i);
        EXPECT_FALSE(rect.isEmpty());
        EXPECT_GE(rect.left(), 0);
        EXPECT_LE(rect.right(), form.tabs.width() - 1);
        for (int j = i + 1; j < bar->count(); ++j)
            EXPECT_FALSE(rect.intersects(bar->wrappedTabRect(j))) << "with " << j;
    }
    // The page starts below every row, and the current tab's row is the one next to it.
    EXPECT_GE(form.tabs.currentWidget()->mapTo(&form.tabs, QPoint()).y(), bar->sizeHint().height());
    const auto bottomRow = [bar] { return bar->wrappedTabRect(bar->currentIndex()).bottom() + 1 == bar->sizeHint().height(); };
    EXPECT_TRUE(bottomRow());

    // A click on a tab of another row opens its page, whose row then moves next to the page.
    const int last = bar->count() - 1;
    ASSERT_FALSE(bottomRow() && bar->wrappedTabRect(last).bottom() + 1 == bar->sizeHint().height());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->wrappedTabRect(last).center());
    EXPECT_EQ(form.tabs.currentIndex(), last);
    EXPECT_TRUE(bottomRow());
}

TEST(WrappingTabs, AHiddenTabTakesNoRoomAndFewerRowsGiveThePageMoreRoom)
{
    EightPages form;
    WrappingTabBar* bar = form.bar();
    const int rows = bar->rowCount();
    const int pageTop = form.tabs.currentWidget()->mapTo(&form.tabs, QPoint()).y();
    for (int i = 1; i < bar->count(); ++i)
        form.tabs.setTabVisible(i, false);
    QApplication::processEvents();
    EXPECT_TRUE(bar->wrappedTabRect(1).isEmpty());
    EXPECT_EQ(bar->rowCount(), 1);
    EXPECT_LT(bar->rowCount(), rows);
    EXPECT_LT(form.tabs.currentWidget()->mapTo(&form.tabs, QPoint()).y(), pageTop);
}
