#include "ui/altletters.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace tresvia;

TEST(AltLetters, ACaptionTakesTheFirstFreeInitialElseTheFirstFreeLetter)
{
    const struct {
        const char* caption;
        const char* used;
        const char* marked;
    } cases[] = {
        {"Responsable", "dons", "&Responsable"},
        {"Rutas", "donsr", "R&utas"},
        {"Datos del licor", "d", "Datos del &licor"},
        {"Datos adicionales", "dt", "Datos &adicionales"},
        {"Garantía", "gar", "Gara&ntía"},
        {"Ventas & cobros", "v", "Ventas && &cobros"},
        {"A & B", "ab", "A && B"},
        {"123", "", "123"},
        {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithAltLetter(QString::fromUtf8(c.caption), QString::fromUtf8(c.used)), QString::fromUtf8(c.marked)) << c.caption;
}

TEST(AltLetters, TheLettersInUseAreThoseOfTabsButtonsAndCaptionsWithABuddy)
{
    QWidget window;
    auto* pages = new QTabWidget(&window);
    pages->addTab(new QWidget, QStringLiteral("&Datos principales"));
    pages->addTab(new QWidget, QStringLiteral("Precios && costos"));
    new QPushButton(QStringLiteral("Ac&tualizar"), &window);
    auto* named = new QLabel(QStringLiteral("&Buscar"), &window);
    named->setBuddy(new QLineEdit(&window));
    new QLabel(QStringLiteral("&Suelto"), &window);
    QString used = AltLettersInUse(&window);
    std::sort(used.begin(), used.end());
    EXPECT_EQ(used, QStringLiteral("bdt"));
    EXPECT_EQ(AltLetterOf(QStringLiteral("Códig&o")), QStringLiteral("o"));
    EXPECT_EQ(AltLetterOf(QStringLiteral("A && B")), QString());
}
