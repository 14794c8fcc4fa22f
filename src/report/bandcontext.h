// What a band's or an item's callback sees while the report runs: the current row and the page.
#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <vector>

namespace tresvia {

class BandContext {
public:
    // The field of the current row, looked up without regard to case; a null QVariant when the
    // data has no such field. Group footers and the summary see the last row of what they
    // close, a page footer the last row printed on its page.
    QVariant value(const QString& field) const;
    // 0 while the first pass measures the bands, before pages exist.
    int pageNumber() const { return pageNumber_; }
    int pageCount() const { return pageCount_; }
    // A number the caller hands to the report (a price-list request carries its price column).
    int tag() const { return tag_; }

    // Set by the engine as it runs. `fieldIndex` maps lower-case field names to columns.
    void setFields(const QHash<QString, int>* fieldIndex) { fieldIndex_ = fieldIndex; }
    void setRow(const std::vector<QVariant>* row) { row_ = row; }
    void setPage(int number, int count)
    {
        pageNumber_ = number;
        pageCount_ = count;
    }
    void setTag(int tag) { tag_ = tag; }

private:
    const QHash<QString, int>* fieldIndex_ = nullptr;
    const std::vector<QVariant>* row_ = nullptr;
    int pageNumber_ = 0;
    int pageCount_ = 0;
    int tag_ = 0;
};

}  // namespace tresvia
