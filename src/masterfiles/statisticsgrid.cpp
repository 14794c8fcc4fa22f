#include "masterfiles/statisticsgrid.h"

#include "context/contextglobals.h"
#include "data/fmdatam.h"
#include "data/periodstatistics.h"
#include "data/queryopener.h"
#include "ui/gridpainting.h"

#include <QHeaderView>
#include <QLocale>
#include <QPainter>
#include <algorithm>

namespace tresvia {
namespace {

const QColor kMoneyGreen{192, 220, 192};
const QColor kCream{255, 251, 240};

class StatisticsDelegate : public QStyledItemDelegate {
public:
    StatisticsDelegate(StatisticsGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        const bool grey = grid_->greyed && grid_->greyed();
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        PaintGridCellBackground(selected, *painter, option.rect, grey);
        const QString period = index.model()->index(index.row(), 0).data(Qt::DisplayRole).toString();
        if (!selected && (period == QStringLiteral("TOTAL") || period == QStringLiteral("PROMEDIO"))) {
            painter->fillRect(option.rect, period == QStringLiteral("TOTAL") ? kMoneyGreen : kCream);
            painter->setPen(grey ? GridColours::disabledText : GridColours::text);
        }
        if (!period.isEmpty()) {
            QString text = index.data(Qt::DisplayRole).toString();
            if (index.column() == 0)
                text = StatisticsPeriodText(text);
            PaintGridCellText(*painter, option.rect, text, index.column() > 0);
        }
        painter->restore();
    }

private:
    StatisticsGrid* grid_;
};

}  // namespace

QString StatisticsPeriodText(const QString& period)
{
    bool numeric = false;
    period.toInt(&numeric);
    if (period.size() != 6 || !numeric)
        return period;
    const int month = period.mid(4, 2).toInt();
    if (month < 1 || month > 12)
        return period;
    return QLocale().monthName(month, QLocale::ShortFormat).remove(QLatin1Char('.')) + QLatin1Char('-') + period.mid(2, 2);
}

QString StatisticsFirstPeriod()
{
    return contextGlobals().workingDate.date().addDays(-360).toString(QStringLiteral("yyyyMM"));
}

StatisticsRows::StatisticsRows() : rows_(fmDataM().SrvConnection) {}

StatisticsGrid::StatisticsGrid(const std::vector<GridColumn>& statisticColumns, QWidget* parent)
    : StatisticsRows(), QueryGrid(rows_, parent)
{
    setItemDelegate(new StatisticsDelegate(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setColumns(statisticColumns);
    // The grid scrolls sideways: a column as wide as its title costs nothing, a cut title a guess.
    for (int column = 0; column < horizontalHeader()->count(); ++column)
        setColumnWidth(column, std::max(columnWidth(column), horizontalHeader()->sectionSizeHint(column)));
}

void StatisticsGrid::open(const QString& table, const QString& keyColumn, const QString& key, const QString& firstPeriod,
                          const QStringList& statisticColumns)
{
    OpenQuery(rows_, PeriodStatistics(table, keyColumn, key, firstPeriod, statisticColumns));
    refresh();
}

void StatisticsGrid::close()
{
    CloseQuery(rows_);
    refresh();
}

}  // namespace tresvia
