#include "context/fiscalregister.h"

#include "context/executecommand.h"
#include "context/fieldreads.h"
#include "context/librarymessage.h"
#include "context/textroutines.h"
#include "data/fmdatam.h"
#include "data/query.h"
#include "data/sqlbuilders.h"
#include "data/sqlliterals.h"

namespace tresvia {

namespace {

const QString kTable = QStringLiteral("DBTHIRD");

QStringList keyColumns() {
    return {QStringLiteral("TipoID3"), QStringLiteral("ID3")};
}

TypedValues keyValues(int kind, const QString& identifier) {
    return {TypedValue::integer(kind), TypedValue::text(KeepAlphanumeric(identifier))};
}

QString keyCondition(int kind, const QString& identifier) {
    return SqlCondition(keyColumns(), keyValues(kind, identifier));
}

}  // namespace

bool CheckFiscalId(bool showMessage, int kind, const QString& code, const QString& identifier) {
    const QString select = QStringLiteral("SELECT TOP 1 Id_Alte FROM DBTHIRD WHERE ") + keyCondition(kind, identifier);
    Query query(fmDataM().SrvConnection);
    query.setSql(select);
    query.open();
    bool usable = false;
    if (!query.isEmpty()) {
        const QString holder = FieldText(query, QStringLiteral("Id_Alte"));
        usable = holder.isEmpty() || holder == code;
    } else {
        query.setSql(select + QStringLiteral(" AND Id_Alte<>") + SqlLiteral(TypedValue::text(code)));
        query.open();
        usable = query.isEmpty();
    }
    if (!usable && showMessage)
        ShowLibraryMessage(QStringLiteral("Identificador ya está asignado"), MessageBoxFlags::IconError);
    return usable;
}

QString fiscalIdBatch(int kind, const QString& code, const QString& previousIdentifier, const QString& newIdentifier) {
    QString batch;
    if (!previousIdentifier.isEmpty() && previousIdentifier != newIdentifier)
        batch += SqlDelete(kTable, keyCondition(kind, previousIdentifier)) + QLatin1Char('\r');
    if (!newIdentifier.isEmpty()) {
        BeginStatement(kTable, keyCondition(kind, newIdentifier));
        AddColumns({QStringLiteral("TipoID3"), QStringLiteral("ID3"), QStringLiteral("ID3Org"), QStringLiteral("Id_Alte")},
                   keyValues(kind, newIdentifier) << TypedValue::text(newIdentifier) << TypedValue::text(code));
        batch += SqlInsertIfMissing(kTable, keyColumns(), keyValues(kind, newIdentifier)) + QLatin1Char('\r') +
                 EndStatement();
    }
    return batch;
}

void SaveFiscalId(int kind, const QString& code, const QString& previousIdentifier, const QString& newIdentifier) {
    ExecuteCommand(fiscalIdBatch(kind, code, previousIdentifier, newIdentifier));
}

}  // namespace tresvia
