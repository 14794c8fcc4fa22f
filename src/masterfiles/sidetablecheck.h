// The rows that tables beside the master table hold for the record on screen (its single-record
// additional-field groups, a vendor's commissions), as they were when the record was shown. A
// save writes such rows only when the user changed what it would write, and then only when
// nobody changed them since they were shown: another user's change that this user did not touch
// is never undone.
#pragma once

#include "platform/error.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace tresvia {

class Connection;

// Another user changed what the save would write; the save is refused as a whole.
class ChangedByAnotherUser : public Error {
public:
    ChangedByAnotherUser();
};

class SideTableCheck {
public:
    explicit SideTableCheck(Connection& connection) : connection_(connection) {}

    // Reads the table's rows of the record (those columns, where the condition holds) as they
    // are now, with what the screen would write to them, given as any text that changes with it.
    void remember(const QString& table, const QString& columns, const QString& where, const QString& written);
    void forget() { shown_.clear(); }
    // Inside the save's transaction: false when what would be written is what was shown (or the
    // table was never shown); otherwise reads the rows again under lock and throws
    // ChangedByAnotherUser when they are no longer those shown.
    bool mustWrite(const QString& table, const QString& written);

private:
    struct Shown {
        QString columns;
        QString where;
        QString written;
        QStringList stored;
    };
    QStringList read(const Shown& shown, const QString& table, bool locked);

    Connection& connection_;
    QMap<QString, Shown> shown_;
};

}  // namespace tresvia
