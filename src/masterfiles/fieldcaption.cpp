#include "masterfiles/fieldcaption.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>
#include <limits>

namespace tresvia {
namespace {

QString plain(QString caption)
{
    // A single "&" marks the Alt letter; a doubled one is an "&" of the text.
    static const QRegularExpression mark(QStringLiteral("&(.)"));
    caption.replace(mark, QStringLiteral("\\1"));
    caption = caption.trimmed();
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    return caption.trimmed();
}

}  // namespace

QString FieldCaption(const QWidget* control)
{
    const QWidget* parent = control->parentWidget();
    if (parent == nullptr)
        return {};
    const QList<QLabel*> labels = parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    for (const QLabel* label : labels)
        if (label->buddy() == control && !plain(label->text()).isEmpty())
            return plain(label->text());
    // The forms stack a caption and its field on one row, the caption a few pixels lower.
    const QRect field = control->geometry();
    const QLabel* nearest = nullptr;
    int nearestGap = std::numeric_limits<int>::max();
    for (const QLabel* label : labels) {
        const QRect caption = label->geometry();
        const bool sameRow = caption.top() >= field.top() - 4 && caption.top() <= field.bottom();
        const int gap = field.left() - caption.right();
        if (sameRow && gap >= 0 && gap < nearestGap && !plain(label->text()).isEmpty()) {
            nearest = label;
            nearestGap = gap;
        }
    }
    if (nearest != nullptr)
        return plain(nearest->text());
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return plain(button->text());
    return {};
}

QString FieldPageCaption(const QWidget* control, const QTabWidget* pages)
{
    for (const QWidget* widget = control; widget != nullptr; widget = widget->parentWidget())
        if (const int index = pages->indexOf(const_cast<QWidget*>(widget)); index >= 0)
            return plain(pages->tabText(index));
    return {};
}

QString FieldCaptionOnPage(const QWidget* control, const QTabWidget* pages)
{
    const QString page = FieldPageCaption(control, pages);
    return page.isEmpty() ? FieldCaption(control) : FieldCaption(control) + QStringLiteral(" (") + page + u')';
}

}  // namespace tresvia
