#include "queue/failurereasons.h"

#include "data/databaseerror.h"
#include "data/query.h"
#include "data/querystatement.h"
#include "data/sqlliterals.h"
#include "queue/uncertaindelivery.h"

#include <QStringList>

namespace tresvia {
namespace {

// SQL Server's "Invalid object name": a service of an earlier version made only the queue.
constexpr int kInvalidObjectName = 208;

QString identifierLiteral(int identifier) { return SqlLiteral(TypedValue::integer(identifier)); }

}  // namespace

const QString& FailureReasons::tableName() {
    static const QString name = QStringLiteral("DOCUMENTOSEMAIL_ERRORES");
    return name;
}

QString FailureReasons::createTableStatement() {
    return QStringLiteral(
               "CREATE TABLE %1([CORRELATIVO] [int] NOT NULL, [FECHA] [datetime] NOT NULL, [TEXTO] [varchar](%2) NOT NULL, "
               "CONSTRAINT [PK_%1] PRIMARY KEY CLUSTERED(CORRELATIVO))")
        .arg(tableName())
        .arg(MaximumLength);
}

// Removing first makes the statement one that holds whether the row had a reason or not; the
// caller's transaction makes the pair whole.
QString FailureReasons::recordStatement(int identifier, const QString& text) {
    // A NUL, which a producer's number may hold, would end the statement's text on its way to
    // the server; the log keeps the line as it was.
    const QString stored = QString(text.left(MaximumLength)).replace(QChar(0), u'?');
    return removeStatement(identifier) + u'\n' +
           QStringLiteral("INSERT INTO %1 (CORRELATIVO,FECHA,TEXTO) VALUES (%2,GETDATE(),%3)")
               .arg(tableName(), identifierLiteral(identifier), SqlLiteral(TypedValue::text(stored)));
}

// A database whose service has not made the table yet has no reason to remove: the desk may be
// a version ahead of the service.
QString FailureReasons::removeStatement(const QString& queueCondition) {
    return QStringLiteral(
               "IF OBJECT_ID('%1') IS NOT NULL DELETE FROM %1 WHERE CORRELATIVO IN (SELECT CORRELATIVO FROM "
               "DOCUMENTOSEMAIL WHERE %2)")
        .arg(tableName(), queueCondition);
}

QString FailureReasons::removeStatement(int identifier) {
    return QStringLiteral("IF OBJECT_ID('%1') IS NOT NULL DELETE FROM %1 WHERE CORRELATIVO=%2")
        .arg(tableName(), identifierLiteral(identifier));
}

QString FailureReasons::readStatement(const QList<int>& identifiers) {
    QStringList numbers;
    for (const int identifier : identifiers) numbers << identifierLiteral(identifier);
    return QStringLiteral("SELECT CORRELATIVO,FECHA,TEXTO FROM %1 WITH (NOLOCK) WHERE CORRELATIVO IN (%2) ORDER BY CORRELATIVO")
        .arg(tableName(), numbers.join(u','));
}

QString FailureReasons::latestStatement() {
    return QStringLiteral("SELECT TOP 1 CORRELATIVO,FECHA,TEXTO FROM %1 WITH (NOLOCK) ORDER BY FECHA DESC,CORRELATIVO DESC")
        .arg(tableName());
}

QString FailureReasons::mayHaveGoneOutCondition(const QString& textColumn) {
    QStringList terms;
    for (const QString& mark : UncertainDeliveryMarks())
        terms << textColumn + QStringLiteral(" LIKE ") + SqlLiteral(TypedValue::text(u'%' + mark + u'%'));
    return u'(' + terms.join(QStringLiteral(" OR ")) + u')';
}

void FailureReasons::record(int identifier, const QString& text) { RunStatement(query_, recordStatement(identifier, text)); }

void FailureReasons::remove(int identifier) { RunStatement(query_, removeStatement(identifier)); }

// A long list is read a slice at a time: a statement with thousands of numbers in one IN list
// costs the server more to compile than to run.
QMap<int, FailureReason> FailureReasons::read(const QList<int>& identifiers) {
    constexpr qsizetype kSlice = 500;
    QMap<int, FailureReason> byRow;
    for (qsizetype from = 0; from < identifiers.size(); from += kSlice)
        for (const FailureReason& reason : reasons(readStatement(identifiers.mid(from, kSlice))))
            byRow.insert(reason.identifier, reason);
    return byRow;
}

std::optional<FailureReason> FailureReasons::latest() {
    const QList<FailureReason> found = reasons(latestStatement());
    if (found.isEmpty()) return std::nullopt;
    return found.first();
}

QList<FailureReason> FailureReasons::reasons(const QString& statement) {
    QList<FailureReason> found;
    query_.close();
    query_.setSql(statement);
    try {
        query_.open();
    } catch (const DatabaseError& error) {
        if (error.nativeError() != kInvalidObjectName) throw;
        return found;
    }
    for (query_.first(); !query_.eof(); query_.next()) {
        const ErpDateTime at = query_.field(QStringLiteral("FECHA")).asDateTime();
        found.append({query_.field(QStringLiteral("CORRELATIVO")).asInteger(), QDateTime(at.date(), at.time(), Qt::UTC),
                      query_.field(QStringLiteral("TEXTO")).asString()});
    }
    query_.close();
    return found;
}

}  // namespace tresvia
