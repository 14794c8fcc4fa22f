#include "ui/dateedit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QStyle>

namespace tresvia {

namespace {
const QString kFormat = QStringLiteral("dd/MM/yyyy");

QDate typedDate(const QString& text)
{
    return QDate::fromString(text, kFormat);
}
}  // namespace

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99/99/9999;_"));
    QAction* calendar = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    calendar->setToolTip(QStringLiteral("Calendario"));
    connect(calendar, &QAction::triggered, this, &DateEdit::showCalendar);
}

ErpDateTime DateEdit::date() const
{
    const QDate typed = typedDate(text());
    return typed.isValid() ? ErpDateTime::fromDate(typed) : ErpDateTime();
}

void DateEdit::setDate(ErpDateTime date)
{
    setText(date.isZero() ? QString() : date.date().toString(kFormat));
}

bool DateEdit::validate()
{
    return typedDate(text()).isValid();
}

void DateEdit::showCalendar()
{
    auto* calendar = new QCalendarWidget(this);
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    const QDate shown = typedDate(text());
    if (shown.isValid())
        calendar->setSelectedDate(shown);
    connect(calendar, &QCalendarWidget::clicked, this, [this, calendar](const QDate& picked) {
        setDate(ErpDateTime::fromDate(picked));
        calendar->close();
    });
    calendar->move(mapToGlobal(rect().bottomLeft()));
    calendar->show();
}

}  // namespace tresvia
