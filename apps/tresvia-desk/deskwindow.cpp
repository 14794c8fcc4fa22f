#include "deskwindow.h"

#include "context/contextglobals.h"
#include "context/librarymessage.h"
#include "context/userprofile.h"
#include "data/databaseerror.h"
#include "data/fmdatam.h"
#include "data/query.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QStatusBar>
#include <QTreeWidget>

namespace tresvia {

namespace {

constexpr int kEntryRole = Qt::UserRole;

// A connection lost since the last form (the server restarted, the network broke) is made
// again before the next one opens, so one failure does not leave the desk useless until it is
// restarted; a server still away is said so before any form half-opens.
void reconnectWhenLost()
{
    Connection& connection = fmDataM().SrvConnection;
    try {
        Query probe(connection);
        probe.setSql(QStringLiteral("SELECT 1"));
        probe.open();
        return;
    } catch (const DatabaseError&) {
        // Nothing but the link can make this statement fail.
    }
    connection.close();
    connection.open();
}

// The menu's caption with an Alt letter of its own: the first letter of the group that no menu
// before it (nor "Sesión", always last) has taken, so that each letter opens one menu.
QString menuCaption(const QString& group, QString& taken)
{
    for (qsizetype i = 0; i < group.size(); ++i) {
        const QChar letter = group.at(i).toUpper();
        if (letter.isLetter() && !taken.contains(letter)) {
            taken += letter;
            return QString(group).insert(i, u'&');
        }
    }
    return group;
}

// Enter opens the current entry, as a double click does; the list's own keys do the rest.
class EntryList : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    std::function<void(QTreeWidgetItem*)> activate;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
            activate(currentItem());
            return;
        }
        QTreeWidget::keyPressEvent(event);
    }
};

}  // namespace

DeskWindow::DeskWindow(const QString& database, const QString& serviceIniPath, QWidget* parent)
    : QMainWindow(parent), entries_(deskEntries(serviceIniPath))
{
    const QString user = contextGlobals().currentUserCode;
    setWindowTitle(QStringLiteral("Tresvia - ") + user);

    auto* list = new EntryList(this);
    list->activate = [this](QTreeWidgetItem* item) { openItem(item); };
    list_ = list;
    list_->setHeaderHidden(true);
    list_->setRootIsDecorated(false);
    list_->setItemsExpandable(false);
    list_->setObjectName(QStringLiteral("entryList"));
    connect(list_, &QTreeWidget::itemActivated, this, &DeskWindow::openItem);
    setCentralWidget(list_);

    QAction* quit = nullptr;
    QTreeWidgetItem* group = nullptr;
    QMenu* menu = nullptr;
    QString takenLetters = QStringLiteral("S");  // Sesión's
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        const DeskEntry& e = entries_[i];
        if (!group || group->text(0) != e.group) {
            group = new QTreeWidgetItem(list_, {e.group});
            group->setFlags(Qt::ItemIsEnabled);
            QFont bold = group->font(0);
            bold.setBold(true);
            group->setFont(0, bold);
            group->setExpanded(true);
            menu = menuBar()->addMenu(menuCaption(e.group, takenLetters));
        }
        auto* item = new QTreeWidgetItem(group, {e.caption});
        item->setData(0, kEntryRole, int(i));
        menu->addAction(e.caption, this, [this, i] { openEntry(entries_[i]); });
    }
    QMenu* session = menuBar()->addMenu(QStringLiteral("&Sesión"));
    quit = session->addAction(QStringLiteral("&Salir"), this, &QWidget::close);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    const QString userLine = userProfile().description.isEmpty()
                                 ? user
                                 : QStringLiteral("%1 (%2)").arg(user, userProfile().description.trimmed());
    const QDate workingDate = contextGlobals().workingDate.date();
    statusBar()->addPermanentWidget(new QLabel(QStringLiteral("Usuario: ") + userLine, this));
    statusBar()->addPermanentWidget(new QLabel(QStringLiteral("Base de datos: ") + database, this));
    statusBar()->addPermanentWidget(
        new QLabel(QStringLiteral("Fecha de trabajo: ") + QLocale().toString(workingDate, QStringLiteral("dd/MM/yyyy")), this));

    // The first entry chosen, so that Enter opens something at once.
    if (list_->topLevelItemCount() > 0 && list_->topLevelItem(0)->childCount() > 0)
        list_->setCurrentItem(list_->topLevelItem(0)->child(0));
    list_->setFocus();
    resize(900, 560);
}

const DeskEntry& DeskWindow::entry(const QString& id) const
{
    for (const DeskEntry& e : entries_)
        if (e.id == id)
            return e;
    throw Error(QStringLiteral("No hay formulario ") + id);
}

void DeskWindow::openItem(QTreeWidgetItem* item)
{
    const QVariant index = item->data(0, kEntryRole);
    if (index.isValid())
        openEntry(entries_[index.toInt()]);
}

void DeskWindow::openEntry(const DeskEntry& entry)
{
    statusBar()->clearMessage();
    try {
        reconnectWhenLost();
        const QString outcome = entry.open(this);
        if (!outcome.isEmpty())
            statusBar()->showMessage(entry.caption + QStringLiteral(": ") + outcome);
    } catch (const Error& error) {
        ShowLibraryMessage(error.message(), MessageBoxFlags::IconError);
    }
}

}  // namespace tresvia
