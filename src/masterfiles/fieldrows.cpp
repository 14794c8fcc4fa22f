#include "masterfiles/fieldrows.h"

#include "masterfiles/masterfileform.h"
#include "ui/controltag.h"
#include "ui/dateedit.h"
#include "ui/uppercaseedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>

namespace tresvia {
namespace {
const char* const kTypedLength = "typedLength";
}  // namespace

int TypedLength(const QLineEdit* edit)
{
    const QVariant length = edit->property(kTypedLength);
    return length.isValid() ? length.toInt() : edit->maxLength();
}

FieldRows::FieldRows(TfmArchiv* form, QWidget* page) : form_(form), page_(page) {}

template <typename Control>
Control* FieldRows::field(Control* control, int tag, int width)
{
    setTag(control, tag);
    control->setGeometry(FieldLeft, 0, width, 21);
    form_->routeControl(control);
    return control;
}

QLabel* FieldRows::label(const QString& caption)
{
    auto* label = new QLabel(caption, page_);
    label->setGeometry(CaptionLeft, 0, FieldLeft - CaptionLeft - 4, 17);
    // The few captions longer than the column ("Puntos acumulados") are drawn a little smaller
    // rather than cut, since every field of the page starts at the same column.
    QFont font = label->font();
    while (QFontMetrics(font).horizontalAdvance(caption) > label->width() && font.pointSizeF() > 6.0)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    label->setFont(font);
    return label;
}

QLineEdit* FieldRows::edit(int tag, int maxLength, int width, bool upperCase)
{
    auto* edit = field(new QLineEdit(page_), tag, width);
    edit->setMaxLength(maxLength);
    if (upperCase)
        setUpperCase(edit);
    TfmArchiv* form = form_;
    QObject::connect(edit, &QLineEdit::textChanged, form, [form] { form->UpdateOkButton(); });
    return edit;
}

QLineEdit* FieldRows::numberEdit(int tag, int typedLength, int width)
{
    // The box takes the amount as shown too, with its thousands separators and decimals.
    QLineEdit* number = edit(tag, typedLength + (typedLength - 1) / 3 + 1, width);
    number->setProperty(kTypedLength, typedLength);
    number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    number->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9.,]*")), number));
    return number;
}

QCheckBox* FieldRows::check(int tag, const QString& caption)
{
    auto* box = field(new QCheckBox(caption, page_), tag, caption.isEmpty() ? 20 : 120);
    box->setFixedHeight(19);
    return box;
}

QComboBox* FieldRows::list(int tag, const QStringList& items)
{
    auto* combo = field(new QComboBox(page_), tag, 200);
    combo->addItems(items);
    return combo;
}

DateEdit* FieldRows::date(int tag)
{
    return field(new DateEdit(page_), tag, 110);
}

QLabel* FieldRows::valueLabel(int tag, int width)
{
    auto* value = new QLabel(page_);
    setTag(value, tag);
    value->setGeometry(FieldLeft, 0, width, 18);
    value->setAutoFillBackground(true);
    QPalette colours = value->palette();
    colours.setColor(QPalette::Window, QColor(143, 183, 207));
    // The figure is only ever shown: it reads the same whether or not the record is being
    // edited, when the form disables the tagged controls.
    colours.setColor(QPalette::Disabled, QPalette::WindowText, colours.color(QPalette::Active, QPalette::WindowText));
    value->setPalette(colours);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return value;
}

QToolButton* FieldRows::lookupButton(int tag)
{
    auto* button = new QToolButton(page_);
    setTag(button, tag);
    button->setIcon(page_->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    button->setFocusPolicy(Qt::NoFocus);
    button->resize(24, 21);
    return button;
}

}  // namespace tresvia
