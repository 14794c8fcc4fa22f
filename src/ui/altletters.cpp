#include "ui/altletters.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTabBar>
#include <QWidget>

namespace tresvia {

QString AltLetterOf(const QString& caption)
{
    for (qsizetype k = 0; k + 1 < caption.size(); ++k) {
        if (caption[k] != QLatin1Char('&'))
            continue;
        if (caption[k + 1] != QLatin1Char('&'))
            return caption[k + 1].toLower();
        ++k;
    }
    return {};
}

QString AltLettersInUse(const QWidget* window)
{
    QString used;
    for (const QTabBar* tabs : window->findChildren<QTabBar*>())
        for (int tab = 0; tab < tabs->count(); ++tab)
            used += AltLetterOf(tabs->tabText(tab));
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
        used += AltLetterOf(button->text());
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy() != nullptr)
            used += AltLetterOf(label->text());
    return used;
}

QString WithAltLetter(const QString& caption, const QString& used)
{
    const auto free = [&](qsizetype at) { return caption[at].isLetter() && !used.contains(caption[at].toLower()); };
    qsizetype chosen = -1;
    for (qsizetype k = 0; k < caption.size() && chosen < 0; ++k)
        if ((k == 0 || !caption[k - 1].isLetterOrNumber()) && free(k))
            chosen = k;
    for (qsizetype k = 0; k < caption.size() && chosen < 0; ++k)
        if (free(k))
            chosen = k;
    QString marked = caption;
    marked.replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (chosen < 0)
        return marked;
    // Every "&" before the chosen letter is now doubled.
    const qsizetype at = chosen + caption.left(chosen).count(QLatin1Char('&'));
    return marked.insert(at, QLatin1Char('&'));
}

}  // namespace tresvia
