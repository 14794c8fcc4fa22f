#include "masterfiles/rowpage.h"

#include "data/fmdatam.h"
#include "data/queryopener.h"
#include "masterfiles/fieldrows.h"
#include "masterfiles/masterfileform.h"
#include "ui/controltag.h"
#include "ui/guardedhandler.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

namespace tresvia {

RowPage::RowPage(TfmArchiv& form, int tag, const QString& caption, std::vector<GridColumn> columns, QString idColumn,
                 int gridRows)
    : form_(form), tag_(tag), idColumn_(std::move(idColumn)), page_(new QWidget),
      rows_(std::make_unique<Query>(fmDataM().SrvConnection))
{
    setTag(page_, tag);
    form.PageD->addTab(page_, caption);
    grid_ = new QueryGrid(*rows_, page_);
    grid_->setItemDelegate(new GridCellDelegate(grid_, greyed()));
    grid_->setColumns(std::move(columns));
    grid_->setGeometry(4, 4, form.PageD->width() - 16, QueryGrid::RowHeight * gridRows + 4);
    filler_ = new GridFiller(grid_);
    boxesTop_ = grid_->geometry().bottom() + 8;
}

// The grid reads the rows while it goes.
RowPage::~RowPage()
{
    delete grid_;
}

bool RowPage::hasRows() const
{
    return rows_->isOpen() && !rows_->isEmpty();
}

bool RowPage::owns(const QObject* control) const
{
    const auto* widget = qobject_cast<const QWidget*>(control);
    return widget != nullptr && page_->isAncestorOf(widget);
}

QString RowPage::currentId() const
{
    return rows_->isOpen() && !rows_->eof() ? rows_->field(idColumn_).asString().trimmed() : QString();
}

void RowPage::open(const QString& code)
{
    const QString text = statement(code);
    if (text.isEmpty())
        CloseQuery(*rows_);
    else
        OpenQuery(*rows_, text);
    grid_->refresh();
    filler_->place();
    opened();
}

void RowPage::close()
{
    CloseQuery(*rows_);
    grid_->refresh();
    filler_->place();
}

void RowPage::enter(QWidget* box)
{
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        form_.EnterText = edit->text().trimmed();
}

std::function<bool()> RowPage::greyed() const
{
    const TfmArchiv* form = &form_;
    return [form] { return form->ViewOnly || !form->Editing; };
}

QLineEdit* RowPage::codeBox(int tag, int maxLength, const QString& caption, int width)
{
    FieldRows rows(&form_, page_);
    QLabel* label = rows.label(caption);
    label->move(label->x(), boxesTop_ + 3);
    QLineEdit* edit = rows.edit(tag, maxLength, width, true);
    edit->move(edit->x(), boxesTop_);
    TfmArchiv* owner = &form_;
    QObject::connect(edit, &QLineEdit::textChanged, owner, [owner] { owner->ObligChange(); });
    return edit;
}

QLabel* RowPage::descriptionFor(QWidget* box, int width)
{
    auto* label = FieldRows(&form_, page_).valueLabel(0, width);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->move(box->geometry().right() + 6, box->y() + 1);
    return label;
}

QToolButton* RowPage::lookupFor(QLineEdit* box, int tag)
{
    QToolButton* button = FieldRows(&form_, page_).lookupButton(tag);
    button->move(box->geometry().right() + 4, box->y());
    QObject::connect(button, &QToolButton::clicked, &form_, [this, box, button] {
        if (button->isEnabled())
            RunGuarded([this, box] { pick(box); });
    });
    return button;
}

QLabel* RowPage::placeLine(const QString& caption, QWidget* box, int line)
{
    QLabel* label = FieldRows(&form_, page_).label(caption);
    label->move(label->x(), boxesTop_ + 28 * line + 3);
    box->move(box->x(), boxesTop_ + 28 * line);
    return label;
}

}  // namespace tresvia
