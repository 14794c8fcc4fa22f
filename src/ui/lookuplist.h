// A drop-down list over the rows of a table, chosen by key: the country, state, city and
// municipality pickers of the forms. Key 0 means nothing is chosen.
#pragma once

#include <QComboBox>
#include <functional>
#include <vector>

namespace tresvia {

class Query;

class LookupList : public QComboBox {
public:
    struct Entry {
        int key = 0;
        QString text;
    };
    // Decides which rows of a dataset the list offers.
    using RowFilter = std::function<bool(const Query& row)>;

    explicit LookupList(QWidget* parent = nullptr);

    // Offers these entries; the chosen key stays when it is among them, else nothing is chosen.
    // No change signal is sent meanwhile: whoever restricts the list refreshes what hangs on it.
    void setEntries(const std::vector<Entry>& entries);
    // Offers the rows of an open dataset that pass the filter, keyed by `keyField` and shown by
    // its Descrip.
    void setRows(Query& rows, const QString& keyField, const RowFilter& offered);

    int key() const;
    // A key that is not offered chooses nothing.
    void setKey(int key);
};

}  // namespace tresvia
