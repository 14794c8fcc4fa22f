#include "ui/buttonwidth.h"

#include <QFontMetrics>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tresvia;

TEST(FitButtonWidth, ToolButtonFitsGlyphAndCaptionOtherButtonsKeepTheirWidth)
{
    QWidget form;
    QFont font = form.font();
    font.setPointSize(font.pointSize() + 6);  // the form's font counts, not the button's
    form.setFont(font);
    auto* search = new QToolButton(&form);
    search->setFont(QFont());
    search->setText(QStringLiteral("&Buscar && Filtrar"));
    QPixmap glyph(16, 16);
    search->setIcon(QIcon(glyph));
    search->setIconSize(QSize(16, 16));
    auto* plain = new QPushButton(QStringLiteral("&Buscar"), &form);
    plain->setFixedWidth(33);

    FitButtonWidth(&form, search);
    FitButtonWidth(&form, plain);

    EXPECT_EQ(search->width(), 16 + QFontMetrics(font).horizontalAdvance(QStringLiteral("Buscar & Filtrar")) + 12);
    EXPECT_EQ(plain->width(), 33);
}
