// A data source over rows held in memory: what code builds when its data is already at hand.
#pragma once

#include "report/datasource.h"

#include <QStringList>
#include <QVariantList>
#include <vector>

namespace tresvia {

class MemoryTable : public DataSource {
public:
    explicit MemoryTable(QStringList fieldNames) : fieldNames_(std::move(fieldNames)) {}

    // A row shorter than the field list reads NULL in its missing fields; extra values are dropped.
    void appendRow(const QVariantList& values);
    int rowCount() const { return static_cast<int>(rows_.size()); }

    int fieldCount() const override { return static_cast<int>(fieldNames_.size()); }
    QString fieldName(int index) const override { return fieldNames_.at(index); }
    void first() override { current_ = 0; }
    bool eof() const override { return current_ >= rows_.size(); }
    void next() override { ++current_; }
    QVariant value(int index) const override { return rows_.at(current_).at(index); }

private:
    QStringList fieldNames_;
    std::vector<std::vector<QVariant>> rows_;
    std::size_t current_ = 0;
};

}  // namespace tresvia
