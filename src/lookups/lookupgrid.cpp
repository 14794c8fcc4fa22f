#include "lookups/lookupgrid.h"

#include "context/numberformat.h"
#include "data/field.h"
#include "data/query.h"
#include "data/rowvisit.h"
#include "ui/gridpainting.h"

#include <QHeaderView>
#include <QPainter>

namespace tresvia {

QString GridCellText(ColumnKind kind, const Field& field)
{
    if (field.isNull())
        return {};
    switch (kind) {
    case ColumnKind::Number:
        return FormatCompact(field.asFloat());
    case ColumnKind::Amount:
        return FormatAmount(field.asFloat());
    case ColumnKind::FirstWord:
        return field.asString().trimmed().section(QLatin1Char(' '), 0, 0);
    case ColumnKind::Date:
        return field.asDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    case ColumnKind::Text:
        break;
    }
    return field.asString().trimmed();
}

QueryTableModel::QueryTableModel(Query& rows, QObject* parent)
    : QAbstractTableModel(parent), rows_(&rows), rowsLifetime_(rows.lifetime())
{
}

void QueryTableModel::setColumns(std::vector<GridColumn> columns)
{
    beginResetModel();
    columns_ = std::move(columns);
    endResetModel();
}

void QueryTableModel::refresh()
{
    beginResetModel();
    endResetModel();
}

int QueryTableModel::rowCount(const QModelIndex& parent) const
{
    const Query* rows = liveRows();
    return parent.isValid() || rows == nullptr || !rows->isOpen() ? 0 : rows->recordCount();
}

int QueryTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant QueryTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || columns_.empty())
        return {};
    const GridColumn& column = columns_.at(index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (isRightAligned(column.kind) ? Qt::AlignRight : Qt::AlignLeft));
    Query* rows = liveRows();
    if (role != Qt::DisplayRole || rows == nullptr)
        return {};
    const RowVisit visit(*rows, index.row());
    if (!rows->hasField(column.field) || rows->field(columns_.front().field).isNull())
        return QString();
    return GridCellText(column.kind, rows->field(column.field));
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= static_cast<int>(columns_.size()))
        return {};
    return columns_.at(section).title;
}

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    PaintGridCellBackground(option.state.testFlag(QStyle::State_Selected), *painter, option.rect, greyed_ && greyed_());
    const bool right = index.data(Qt::TextAlignmentRole).value<Qt::Alignment>().testFlag(Qt::AlignRight);
    PaintGridCellText(*painter, option.rect, index.data(Qt::DisplayRole).toString(), right);
    painter->restore();
}

QueryGrid::QueryGrid(Query& rows, QWidget* parent) : QTableView(parent), model_(new QueryTableModel(rows, this))
{
    setModel(model_);
    setItemDelegate(new GridCellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The rows are chosen whole: Tab goes on to the next field instead of walking the cells,
    // which only scrolled the code out of sight.
    setTabKeyNavigation(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(RowHeight);
    verticalHeader()->setDefaultSectionSize(RowHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionsClickable(false);
    // The column widths are those of the ERP's grids, laid out for an 8-point font.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, GridColours::background);
    setPalette(colours);
    setStyleSheet(QStringLiteral("QTableView { gridline-color: silver; }"));
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (!current.isValid() || !model_->rowsExist())
            return;
        Query& rows = model_->rows();
        if (!rows.isOpen() || current.row() == rows.recordNumber())
            return;
        rows.moveTo(current.row());
        if (currentRowChanged)
            currentRowChanged();
    });
}

void QueryGrid::setColumns(std::vector<GridColumn> columns)
{
    model_->setColumns(std::move(columns));
    const auto& set = model_->columns();
    for (int i = 0; i < static_cast<int>(set.size()); ++i)
        setColumnWidth(i, set[i].width);
}

void QueryGrid::refresh()
{
    model_->refresh();
    const Query& rows = model_->rows();
    if (rows.isOpen() && !rows.eof())
        setCurrentIndex(model_->index(rows.recordNumber(), 0));
}

int QueryGrid::heightForRows(int rows) const
{
    return horizontalHeader()->sizeHint().height() + rows * (RowHeight) + 2;
}

}  // namespace tresvia

namespace tresvia {

GridFiller::GridFiller(QueryGrid* grid) : QWidget(grid->viewport()), grid_(grid)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GridFiller::place()
{
    int width = 0;
    for (int i = 0; i < grid_->model()->columnCount(); ++i)
        width += grid_->columnWidth(i);
    // A grid may draw its rows higher than the library's (two lines to a row).
    const int rows = grid_->model()->rowCount();
    const int top = rows * grid_->verticalHeader()->defaultSectionSize();
    setGeometry(0, top, width, qMax(0, grid_->viewport()->height() - top));
    setVisible(height() > 0);
    update();
}

void GridFiller::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), GridColours::background);
    painter.setPen(GridColours::separator);
    int x = 0;
    for (int i = 0; i < grid_->model()->columnCount(); ++i) {
        x += grid_->columnWidth(i);
        painter.drawLine(x - 1, 0, x - 1, height());
    }
    painter.setPen(QColor(Qt::lightGray));
    const int rowHeight = grid_->verticalHeader()->defaultSectionSize();
    for (int y = rowHeight - 1; y < height(); y += rowHeight)
        painter.drawLine(0, y, width(), y);
}

}  // namespace tresvia
