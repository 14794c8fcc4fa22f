#include "ui/buttonwidth.h"

#include <QFontMetrics>
#include <QRegularExpression>
#include <QToolButton>

namespace tresvia {

void FitButtonWidth(const QWidget* form, QAbstractButton* button)
{
    auto* toolButton = qobject_cast<QToolButton*>(button);
    if (toolButton == nullptr)
        return;
    const int glyphWidth = toolButton->icon().isNull() ? 0 : toolButton->iconSize().width();
    // The mnemonic marker is not drawn, so it takes no room ("&&" shows one ampersand).
    static const QRegularExpression mnemonic(QStringLiteral("&(.)"));
    const QString caption = QString(toolButton->text()).replace(mnemonic, QStringLiteral("\\1"));
    toolButton->setFixedWidth(glyphWidth + QFontMetrics(form->font()).horizontalAdvance(caption) + 12);
}

}  // namespace tresvia
