#include "masterfiles/sidetablecheck.h"

#include "data/query.h"
#include "masterfiles/helddetailrows.h"
#include "masterfiles/masterrecordeditor.h"

namespace tresvia {

ChangedByAnotherUser::ChangedByAnotherUser() : Error(MasterRecordEditor::changedMeanwhileMessage()) {}

QStringList SideTableCheck::read(const Shown& shown, const QString& table, bool locked)
{
    Query rows(connection_);
    rows.setSql(QStringLiteral("SELECT ") + shown.columns + QStringLiteral(" FROM ") + table +
                (locked ? QStringLiteral(" WITH (UPDLOCK, HOLDLOCK)") : QString()) + QStringLiteral(" WHERE ") + shown.where);
    rows.open();
    QStringList stored;
    for (rows.first(); !rows.eof(); rows.next())
        stored << HeldDetailRows::shownText(rows);
    // Rows come in no promised order.
    stored.sort();
    return stored;
}

void SideTableCheck::remember(const QString& table, const QString& columns, const QString& where, const QString& written)
{
    Shown shown{columns, where, written, {}};
    shown.stored = read(shown, table, false);
    shown_.insert(table.toUpper(), shown);
}

bool SideTableCheck::mustWrite(const QString& table, const QString& written)
{
    const auto shown = shown_.constFind(table.toUpper());
    if (shown == shown_.constEnd())
        return true;
    if (shown->written == written)
        return false;
    if (read(*shown, table, true) != shown->stored)
        throw ChangedByAnotherUser();
    return true;
}

}  // namespace tresvia
