// The forms a person opens from the desk's main window, in the groups of the ERP's menu.
#pragma once

#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace tresvia {

struct DeskEntry {
    QString id;       // names the entry's screenshot: ASCII, no blanks
    QString group;    // the menu it sits in
    QString caption;
    // Opens the form over `parent`; returns a line for the status bar (what was picked), or
    // nothing. Errors reach the caller.
    std::function<QString(QWidget* parent)> open;
};

// Every entry, grouped, the groups in menu order. The service's entries work on the service
// whose CONTROL.INI is given.
QList<DeskEntry> deskEntries(const QString& serviceIniPath);

}  // namespace tresvia
