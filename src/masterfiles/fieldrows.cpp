#include "masterfiles/fieldrows.h"

#include "masterfiles/masterfileform.h"
#include "masterfiles/numberentry.h"
#include "ui/controltag.h"
#include "ui/dateedit.h"
#include "ui/uppercaseedit.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>

namespace tresvia {
namespace {
const char* const kTypedLength = "typedLength";
const char* const kIntegerDigits = "integerDigits";

// Refuses the key or paste that would take a number box past its digits. Only what a person
// types is judged: the amount the form writes back, with its separators, or a longer one stored
// by another program, is shown whole.
class DigitLimitKeys : public QObject {
public:
    DigitLimitKeys(QLineEdit* edit, DigitLimit limit) : QObject(edit), edit_(edit), limit_(limit)
    {
        edit->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        QString typed;
        if (key->matches(QKeySequence::Paste))
            typed = QGuiApplication::clipboard()->text();
        else if (key->text().size() == 1 && key->text().at(0).isPrint())
            typed = key->text();
        else
            return false;
        QString after = edit_->text();
        if (edit_->hasSelectedText())
            after.replace(edit_->selectionStart(), edit_->selectedText().size(), typed);
        else
            after.insert(edit_->cursorPosition(), typed);
        return !limit_.accepts(after, edit_->text());
    }

private:
    QLineEdit* edit_;
    DigitLimit limit_;
};

}  // namespace

int TypedLength(const QLineEdit* edit)
{
    const QVariant length = edit->property(kTypedLength);
    return length.isValid() ? length.toInt() : edit->maxLength();
}

int IntegerDigits(const QLineEdit* edit)
{
    return edit->property(kIntegerDigits).toInt();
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

QLineEdit* FieldRows::limitedEdit(int tag, int width, int digits, bool wholeNumbers)
{
    // No character limit: the digits are limited instead, and the box holds the amount as
    // shown, with its thousands separators and decimals, however large.
    QLineEdit* number = edit(tag, 32767, width);
    number->setProperty(kTypedLength, digits);
    number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QString characters = wholeNumbers ? QStringLiteral("[-0-9]*") : QStringLiteral("[-0-9.,]*");
    number->setValidator(new QRegularExpressionValidator(QRegularExpression(characters), number));
    new DigitLimitKeys(number, DigitLimit{digits, wholeNumbers});
    return number;
}

QLineEdit* FieldRows::numberEdit(int tag, int typedLength, int width)
{
    return limitedEdit(tag, width, typedLength, false);
}

QLineEdit* FieldRows::integerEdit(int tag, int digits, int width)
{
    QLineEdit* count = limitedEdit(tag, width, digits, true);
    count->setProperty(kIntegerDigits, digits);
    return count;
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
