#include "masterfiles/additionalfieldpages.h"

#include "context/contextglobals.h"
#include "data/fmdatam.h"
#include "data/queryopener.h"
#include "masterfiles/requiredmark.h"
#include "ui/altletters.h"
#include "ui/controltag.h"
#include "ui/dateedit.h"
#include "ui/gridpainting.h"
#include "ui/storedtext.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <algorithm>

namespace tresvia {
namespace {

constexpr int FirstTop = 10;
constexpr int CaptionLeft = 4;
constexpr int CaptionGap = 8;  // between a caption and its control
constexpr int RowStep = 23;
constexpr int ControlHeight = 22;
constexpr int GridRows = 7;
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

// The rows of a group in grey while the record is not being edited.
class DetailCellDelegate : public GridCellDelegate {
public:
    DetailCellDelegate(std::function<bool()> greyed, QObject* parent)
        : GridCellDelegate(parent), greyed_(std::move(greyed)) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        PaintGridCellBackground(option.state.testFlag(QStyle::State_Selected), *painter, option.rect,
                                greyed_ && greyed_());
        const bool right = index.data(Qt::TextAlignmentRole).value<Qt::Alignment>().testFlag(Qt::AlignRight);
        PaintGridCellText(*painter, option.rect, index.data(Qt::DisplayRole).toString(), right);
        painter->restore();
    }

private:
    std::function<bool()> greyed_;
};

QFont fieldFont(const QWidget* like)
{
    QFont font = like->font();
    font.setPointSize(10);
    return font;
}

// The grid column of a field: by type, its width, alignment and the length its title is cut to.
GridColumn detailColumn(const AdditionalFieldDefinition& field, const QFontMetrics& metrics)
{
    using namespace AdditionalFieldType;
    GridColumn column{field.column, field.caption, 70, ColumnKind::Text};
    int titleLength = -1;
    switch (field.typeCode) {
    case YesNo:
    case Integer:
        column.kind = ColumnKind::Number;
        column.width = 60;
        titleLength = 10;
        break;
    case Decimal:
        column.kind = ColumnKind::Number;
        column.width = 100;
        titleLength = 15;
        break;
    case DateTime:
        column.width = 62;
        titleLength = 10;
        break;
    case Text:
        column.width = metrics.horizontalAdvance(QString(field.length, QLatin1Char('A')));
        if (column.width <= 69) {
            column.width = 70;
            titleLength = 10;
        }
        break;
    default: break;
    }
    if (titleLength >= 0)
        column.title = column.title.left(titleLength);
    return column;
}

}  // namespace

AdditionalFieldPages::AdditionalFieldPages(QTabWidget* pages, Hooks hooks) : pages_(pages), hooks_(std::move(hooks)) {}

AdditionalFieldPages::~AdditionalFieldPages()
{
    // A grid reads its rows while it goes, and the rows go with this object.
    for (DetailGroup& group : detailGroups_)
        delete group.grid;
}

void AdditionalFieldPages::build(const QString& tableCode, std::set<int>& singlePages, std::set<int>& detailPages)
{
    QWidget* active = pages_->currentWidget();
    for (const AdditionalFieldGroup& group : LoadAdditionalFieldGroups(tableCode))
        addGroup(group, singlePages, detailPages);
    pages_->setCurrentWidget(active);
}

AdditionalFieldPages::Mark AdditionalFieldPages::mark() const
{
    return {entries_.size(), detailGroups_.size(), pages_->count()};
}

void AdditionalFieldPages::removeSince(const Mark& mark, std::set<int>& singlePages, std::set<int>& detailPages)
{
    // A grid reads its rows while it goes: the grids go before their groups' rows.
    for (std::size_t k = mark.groups; k < detailGroups_.size(); ++k)
        delete detailGroups_[k].grid;
    detailGroups_.erase(detailGroups_.begin() + static_cast<std::ptrdiff_t>(std::min(mark.groups, detailGroups_.size())),
                        detailGroups_.end());
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(std::min(mark.entries, entries_.size())), entries_.end());
    while (pages_->count() > mark.pages) {
        QWidget* page = pages_->widget(pages_->count() - 1);
        singlePages.erase(tagOf(page));
        detailPages.erase(tagOf(page));
        pages_->removeTab(pages_->count() - 1);
        delete page;
    }
}

void AdditionalFieldPages::addGroup(const AdditionalFieldGroup& group, std::set<int>& singlePages,
                                    std::set<int>& detailPages)
{
    auto* page = new QWidget;
    // The users name their pages: each takes an Alt letter the window leaves free.
    pages_->addTab(page, WithAltLetter(group.caption, AltLettersInUse(pages_->window())));
    const int pageTag = pages_->count();
    setTag(page, pageTag);
    pages_->setCurrentWidget(page);

    QueryGrid* grid = nullptr;
    if (!group.transactional) {
        singlePages.insert(pageTag);
    } else {
        auto rows = std::make_unique<Query>(fmDataM().SrvConnection);
        grid = new QueryGrid(*rows, page);
        grid->setObjectName(group.tableName());
        setTag(grid, pageTag);
        grid->setItemDelegate(new DetailCellDelegate(hooks_.greyed, grid));
        grid->setFrameShape(QFrame::Box);
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The page's own width is known only once the page control lays it out.
        grid->setGeometry(0, 0, pages_->width() - 8, QueryGrid::RowHeight * GridRows + 10);
        grid->currentRowChanged = hooks_.rowChanged;
        QObject::connect(grid, &QAbstractItemView::doubleClicked, grid, [this] {
            if (hooks_.gridDoubleClicked)
                hooks_.gridDoubleClicked();
        });
        auto* filler = new GridFiller(grid);
        detailGroups_.push_back({group, pageTag, std::move(rows), grid, filler});
        detailPages.insert(pageTag);
    }

    auto* scroll = new QScrollArea(page);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(false);
    auto* box = new QWidget;
    const int gridHeight = grid != nullptr ? grid->height() : 0;
    scroll->setGeometry(0, grid != nullptr ? gridHeight + 1 : 0, pages_->width() - 8,
                        pages_->height() - 30 - gridHeight - (grid != nullptr ? 35 : 0));

    std::vector<GridColumn> columns;
    const QFontMetrics metrics(pages_->font());
    const std::vector<AdditionalFieldDefinition> fields = LoadAdditionalFields(group);
    // The controls' column moves right as far as the longest caption needs, up to half the page;
    // a caption longer still wraps onto more lines. No caption is cut.
    const QFontMetrics captionMetrics(box->font());
    int controlLeft = ControlLeft;
    for (const AdditionalFieldDefinition& field : fields)
        controlLeft = std::max(controlLeft, CaptionLeft + captionMetrics.horizontalAdvance(field.caption) + CaptionGap);
    controlLeft = std::min(controlLeft, std::max(ControlLeft, scroll->width() / 2));
    int top = FirstTop;
    int right = 0;
    for (const AdditionalFieldDefinition& field : fields) {
        if (grid != nullptr && field.typeCode > 0)
            columns.push_back(detailColumn(field, metrics));
        // The caption names its control for the keyboard and for messages; an "&" in it is text.
        auto* label = new QLabel(QString(field.caption).replace(QLatin1Char('&'), QStringLiteral("&&")), box);
        label->setWordWrap(true);
        const int captionWidth = controlLeft - CaptionLeft - CaptionGap;
        label->resize(captionWidth, label->heightForWidth(captionWidth));
        label->move(CaptionLeft, top + 3);
        const int rowStep = std::max(RowStep, label->height() + 6);
        if (!HasFieldControl(field.typeCode) || entries_.size() >= static_cast<std::size_t>(MaxEntries)) {
            top += rowStep;
            continue;
        }
        QWidget* control = createControl(field, box);
        control->setObjectName(QStringLiteral("CPO") + QString::number(entries_.size() + 1));
        control->move(controlLeft, top);
        label->setBuddy(control);
        control->setEnabled(false);
        Entry entry{field, pageTag, control, nullptr};
        if (field.required) {
            entry.requiredMark = new RequiredMark(box);
            entry.requiredMark->move(control->geometry().right() + 3, top);
            entry.requiredMark->hide();
        }
        entries_.push_back(entry);
        if (hooks_.route)
            hooks_.route(control);
        right = std::max(right, control->geometry().right() + 12);
        top += field.typeCode == AdditionalFieldType::LongText ? std::max(control->height() + 10, rowStep) : rowStep;
    }
    box->resize(std::max(right, scroll->width() - 2), top);
    scroll->setWidget(box);
    // Pages built while the form is already on screen (a record's own groups) show their
    // controls only when told to.
    scroll->show();
    if (grid != nullptr) {
        grid->setColumns(std::move(columns));
        grid->show();
    }
}

QWidget* AdditionalFieldPages::createControl(const AdditionalFieldDefinition& field, QWidget* parent)
{
    using namespace AdditionalFieldType;
    const QFont font = fieldFont(pages_);
    QWidget* control = nullptr;
    const auto onChange = [this] {
        if (hooks_.changed)
            hooks_.changed();
    };
    switch (field.typeCode) {
    case LongText: {
        auto* memo = new QPlainTextEdit(parent);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        memo->resize(280, 100);
        control = memo;
        break;
    }
    case YesNo: {
        auto* check = new QCheckBox(QStringLiteral("Si"), parent);
        check->resize(60, ControlHeight);
        setTag(check, 1006);
        control = check;
        break;
    }
    case DateTime: {
        auto* date = new DateEdit(parent);
        date->resize(110, ControlHeight);
        setTag(date, 1005);
        QObject::connect(date, &QLineEdit::textChanged, date, onChange);
        control = date;
        break;
    }
    default: {
        auto* edit = new QLineEdit(parent);
        int width = 60;
        if (field.typeCode == Integer) {
            edit->setMaxLength(10);
            setTag(edit, 1002);
        } else if (field.typeCode == Decimal) {
            edit->setMaxLength(15);
            width = 120;
            setTag(edit, 1003);
        } else {
            edit->setMaxLength(std::max(1, field.length));
            width = QFontMetrics(pages_->font()).horizontalAdvance(QString(field.length, QLatin1Char('A')));
            setTag(edit, 1004);
        }
        if (field.typeCode != Text)
            edit->setAlignment(Qt::AlignRight);
        edit->resize(std::max(width, 20), ControlHeight);
        QObject::connect(edit, &QLineEdit::textChanged, edit, onChange);
        control = edit;
        break;
    }
    }
    control->setFont(font);
    return control;
}

AdditionalFieldPages::DetailGroup* AdditionalFieldPages::groupOfPage(int pageTag)
{
    for (DetailGroup& group : detailGroups_)
        if (group.pageTag == pageTag)
            return &group;
    return nullptr;
}

void AdditionalFieldPages::load(const QString& tableCode, const QString& secondTableCode, const QString& keyField,
                                const QString& code)
{
    if (!hasFields())
        return;
    Query groups(fmDataM().SrvConnection);
    Query row(fmDataM().SrvConnection);
    OpenQuery(groups, singleRecordGroupsStatement(tableCode, secondTableCode));
    for (; !groups.eof(); groups.next()) {
        const QString groupCode = groups.field(QStringLiteral("CODTBL")).asString().trimmed();
        const int number = groups.field(QStringLiteral("NUMGRP")).asInteger();
        if (!OpenQuery(row, groupRowsStatement(GroupTableName(groupCode, number), keyField, code)))
            continue;
        for (const Entry& entry : entries_)
            if (entry.field.tableCode.compare(groupCode, Qt::CaseInsensitive) == 0 && entry.field.groupNumber == number)
                setValue(entry, ReadAdditionalField(row, entry.field));
    }
    for (DetailGroup& group : detailGroups_)
        refresh(group, keyField, code);
}

void AdditionalFieldPages::refresh(DetailGroup& group, const QString& keyField, const QString& code)
{
    OpenQuery(*group.rows, detailRowsStatement(group.group.tableName(), keyField, code));
    group.grid->refresh();
    group.filler->place();
}

std::vector<GroupRowValues> AdditionalFieldPages::singleRecordGroupRows(const std::set<int>& detailPages) const
{
    std::vector<GroupRowValues> rows;
    for (const Entry& entry : entries_) {
        if (detailPages.contains(entry.pageTag))
            continue;
        const QString table = GroupTableName(entry.field.tableCode, entry.field.groupNumber);
        auto group = std::find_if(rows.begin(), rows.end(), [&](const GroupRowValues& row) { return row.table == table; });
        if (group == rows.end())
            group = rows.insert(rows.end(), GroupRowValues{table, {}, {}});
        group->columns << entry.field.column;
        group->values << AdditionalFieldSqlValue(entry.field.typeCode, value(entry));
    }
    return rows;
}

void AdditionalFieldPages::pageValues(int pageTag, QStringList& columns, TypedValues& values) const
{
    for (const Entry& entry : entries_)
        if (entry.pageTag == pageTag) {
            columns << entry.field.column;
            values << AdditionalFieldSqlValue(entry.field.typeCode, value(entry));
        }
}

void AdditionalFieldPages::showRow(DetailGroup& group)
{
    if (!group.rows->isOpen() || group.rows->eof())
        return;
    for (const Entry& entry : entries_)
        if (entry.pageTag == group.pageTag && group.rows->hasField(entry.field.column))
            setValue(entry, ReadAdditionalField(*group.rows, entry.field));
}

AdditionalFieldValue AdditionalFieldPages::value(const Entry& entry) const
{
    AdditionalFieldValue value;
    if (auto* check = qobject_cast<QCheckBox*>(entry.control)) {
        value.checked = check->isChecked();
    } else if (auto* date = dynamic_cast<DateEdit*>(entry.control)) {
        const ErpDateTime typed = date->date();
        value.text = typed.isZero() ? QString() : typed.date().toString(kDateFormat);
    } else if (auto* edit = qobject_cast<QLineEdit*>(entry.control)) {
        value.text = edit->text();
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(entry.control)) {
        value.text = memo->toPlainText();
    }
    return value;
}

void AdditionalFieldPages::setValue(const Entry& entry, const AdditionalFieldValue& value)
{
    if (auto* check = qobject_cast<QCheckBox*>(entry.control))
        check->setChecked(value.checked);
    else if (auto* edit = qobject_cast<QLineEdit*>(entry.control))
        ShowStoredText(edit, value.text);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(entry.control))
        memo->setPlainText(value.text);
}

void AdditionalFieldPages::clear(const Entry& entry)
{
    if (auto* date = dynamic_cast<DateEdit*>(entry.control))
        date->setDate(contextGlobals().workingDate);
    else
        setValue(entry, {});
}

void AdditionalFieldPages::clearAll()
{
    for (const Entry& entry : entries_)
        clear(entry);
}

void AdditionalFieldPages::clearPage(int pageTag)
{
    for (const Entry& entry : entries_)
        if (entry.pageTag == pageTag)
            clear(entry);
}

void AdditionalFieldPages::setAllEnabled(bool on)
{
    for (const Entry& entry : entries_)
        entry.control->setEnabled(on);
}

void AdditionalFieldPages::setPageEnabled(int pageTag, bool on)
{
    for (const Entry& entry : entries_)
        if (entry.pageTag == pageTag) {
            entry.control->setEnabled(on);
            if (entry.requiredMark != nullptr)
                entry.requiredMark->setVisible(on);
        }
}

void AdditionalFieldPages::showRequiredMarks(const std::set<int>& pages, bool show)
{
    for (const Entry& entry : entries_)
        if (entry.requiredMark != nullptr && pages.contains(entry.pageTag))
            entry.requiredMark->setVisible(show);
}

bool AdditionalFieldPages::isFilled(int pageTag, const Entry& entry) const
{
    return entry.pageTag != pageTag || IsAdditionalFieldFilled(entry.field, value(entry));
}

bool AdditionalFieldPages::pageFilled(int pageTag) const
{
    return std::all_of(entries_.begin(), entries_.end(),
                       [&](const Entry& entry) { return isFilled(pageTag, entry); });
}

bool AdditionalFieldPages::singleRecordFieldsFilled(const std::set<int>& detailPages) const
{
    return firstUnfilled(detailPages) == nullptr;
}

const AdditionalFieldPages::Entry* AdditionalFieldPages::firstUnfilled(const std::set<int>& detailPages) const
{
    const auto unfilled = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        return !detailPages.contains(entry.pageTag) && !isFilled(entry.pageTag, entry);
    });
    return unfilled == entries_.end() ? nullptr : &*unfilled;
}

QWidget* AdditionalFieldPages::firstControl(int pageTag) const
{
    for (const Entry& entry : entries_)
        if (entry.pageTag == pageTag)
            return entry.control;
    return nullptr;
}

}  // namespace tresvia
