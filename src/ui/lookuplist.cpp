#include "ui/lookuplist.h"

#include "data/query.h"

namespace tresvia {

LookupList::LookupList(QWidget* parent) : QComboBox(parent) {}

void LookupList::setEntries(const std::vector<Entry>& entries)
{
    const int chosen = key();
    const QSignalBlocker quiet(this);
    clear();
    for (const Entry& entry : entries)
        addItem(entry.text, entry.key);
    setKey(chosen);
}

void LookupList::setRows(Query& rows, const QString& keyField, const RowFilter& offered)
{
    std::vector<Entry> entries;
    for (rows.first(); !rows.eof(); rows.next())
        if (offered(rows))
            entries.push_back({rows.field(keyField).asInteger(), rows.field(QStringLiteral("Descrip")).asString()});
    setEntries(entries);
}

int LookupList::key() const
{
    return currentIndex() < 0 ? 0 : currentData().toInt();
}

void LookupList::setKey(int key)
{
    setCurrentIndex(key == 0 ? -1 : findData(key));
}

}  // namespace tresvia
