#include "ui/focusorder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tresvia;

TEST(FocusOrder, FieldsComeInReadingOrderWhateverTheOrderTheyWereMadeIn)
{
    QWidget page;
    // Made bottom row first, right to left; the second row's box sits a few pixels lower than
    // its neighbour, as a combo box beside an edit box does.
    auto* bottomRight = new QLineEdit(&page);
    bottomRight->setGeometry(200, 60, 80, 20);
    auto* bottomLeft = new QComboBox(&page);
    bottomLeft->setEditable(true);  // its own text box is part of it, not a stop of its own
    bottomLeft->setGeometry(10, 63, 80, 22);
    auto* topRight = new QCheckBox(QStringLiteral("Activo"), &page);
    topRight->setGeometry(200, 10, 80, 20);
    auto* topLeft = new QLineEdit(&page);
    topLeft->setGeometry(10, 10, 80, 20);
    auto* hidden = new QLineEdit(&page);
    hidden->setGeometry(100, 10, 80, 20);
    hidden->hide();
    auto* notATabStop = new QToolButton(&page);
    notATabStop->setFocusPolicy(Qt::NoFocus);
    notATabStop->setGeometry(300, 10, 20, 20);

    const std::vector<QWidget*> expected{topLeft, hidden, topRight, bottomLeft, bottomRight};
    EXPECT_EQ(TabStopsInReadingOrder(&page), expected);
}
