/*
 * Fills ScreenFacts with the primary screen's pixel size and the size-hint width of a new vertical
 * scroll bar; when there is no primary screen, width and height keep their defaults.
 */
#include "ui/screenfacts.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>

namespace tresvia {

ScreenFacts desktopScreenFacts()
{
    ScreenFacts facts;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        facts.width = screen->size().width();
        facts.height = screen->size().height();
    }
    const QScrollBar scrollBar(Qt::Vertical);
    facts.verticalScrollBarWidth = scrollBar.sizeHint().width();
    return facts;
}

}  // namespace tresvia
