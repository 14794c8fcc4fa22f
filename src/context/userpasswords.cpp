/*
 * Writes user passwords and the ClaveHash column of SSUSRS, each function opening its own Query on
 * the server connection. A user code always reaches a statement through codeCondition, so lookups
 * and updates see it trimmed and upper-cased. StorePassword hands the password to CredentialHash
 * first, so only the salted hash appears in the UPDATE.
 */
#include "context/userpasswords.h"

#include "context/ownercodes.h"
#include "context/useridentification.h"
#include "data/fmdatam.h"
#include "data/query.h"
#include "data/sqlbuilders.h"
#include "data/sqlliterals.h"

namespace tresvia {

namespace {

// Trims and upper-cases the code, so " ana " and "ANA" select the same row; it enters the SQL as a
// typed text literal.
QString codeCondition(const QString& userCode) {
    return EqualityConditions({QStringLiteral("CodUsua")}, {TypedValue::text(userCode.trimmed().toUpper())});
}

}  // namespace

std::optional<QString> NewPasswordProblem(const QString& password) {
    if (password.isEmpty()) return QStringLiteral("La clave no puede quedar vacía");
    // A password of 16 characters returns this message with 15 filled in; exactly 15 passes.
    if (password.size() > kMaximumPasswordLength)
        return QStringLiteral("La clave tiene más de %1 caracteres, que los cuadros de clave no admiten")
            .arg(kMaximumPasswordLength);
    return std::nullopt;
}

bool UserExists(const QString& userCode) {
    Query query(fmDataM().SrvConnection);
    query.setSql(SqlSelect(QStringLiteral("SSUSRS"), QStringLiteral("CodUsua"), codeCondition(userCode)));
    query.open();
    // Any row at all proves the code exists; only CodUsua is selected.
    return !query.isEmpty();
}

bool PasswordColumnExists() {
    Query query(fmDataM().SrvConnection);
    query.setSql(QStringLiteral("SELECT COUNT(*) AS Columnas FROM INFORMATION_SCHEMA.COLUMNS "
                                "WHERE TABLE_NAME = 'SSUSRS' AND COLUMN_NAME = 'ClaveHash'"));
    query.open();
    // The catalog count is 0 when the column is absent; any positive count counts as present.
    return query.field(QStringLiteral("Columnas")).asInteger() > 0;
}

QString AddPasswordColumnStatement() {
    return QStringLiteral("ALTER TABLE SSUSRS ADD ClaveHash VARCHAR(255) NULL");
}

void AddPasswordColumn() {
    Query command(fmDataM().SrvConnection);
    command.setSql(AddPasswordColumnStatement());
    command.execSql();
}

bool StorePassword(const QString& userCode, const QString& password) {
    Query command(fmDataM().SrvConnection);
    command.setSql(SqlUpdate(QStringLiteral("SSUSRS"),
                             QStringLiteral("ClaveHash = ") + SqlLiteral(TypedValue::text(CredentialHash(password))),
                             codeCondition(userCode)));
    // execSql's count of updated rows becomes the result: zero rows means no user had the code.
    // Each call draws a fresh salt, so storing one password twice leaves different strings.
    return command.execSql() > 0;
}

}  // namespace tresvia
