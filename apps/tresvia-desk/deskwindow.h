// The desk's main window: the entries of deskentries.h as a list to walk with the arrow keys
// and open with Enter, and as menus with their mnemonics; the status bar says who works, on
// which database and with which working date.
#pragma once

#include "deskentries.h"

#include <QMainWindow>

class QTreeWidget;
class QTreeWidgetItem;

namespace tresvia {

class DeskWindow : public QMainWindow {
    Q_OBJECT
public:
    // `database` names the database for the status bar; the service's entries work on the
    // service whose CONTROL.INI is given.
    DeskWindow(const QString& database, const QString& serviceIniPath, QWidget* parent = nullptr);

    const QList<DeskEntry>& entries() const { return entries_; }
    QTreeWidget* entryList() const { return list_; }
    // Opens the entry as if chosen, connecting again first when the connection was lost; an
    // error shows in a message box.
    void openEntry(const DeskEntry& entry);
    // The entry of that id; throws Error when there is none.
    const DeskEntry& entry(const QString& id) const;

private:
    void openItem(QTreeWidgetItem* item);

    QList<DeskEntry> entries_;
    QTreeWidget* list_;
};

}  // namespace tresvia
