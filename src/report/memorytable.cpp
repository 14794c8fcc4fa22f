/*
 * Copies appended rows into vectors sized to the field list, so every stored row holds exactly
 * fieldCount() values.
 */
#include "report/memorytable.h"

namespace tresvia {

void MemoryTable::appendRow(const QVariantList& values)
{
    std::vector<QVariant> row(fieldNames_.size());
    for (std::size_t i = 0; i < row.size() && i < static_cast<std::size_t>(values.size()); ++i)
        row[i] = values.at(static_cast<qsizetype>(i));
    rows_.push_back(std::move(row));
}

}  // namespace tresvia
