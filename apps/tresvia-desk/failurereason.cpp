#include "failurereason.h"

#include "data/erpdatetime.h"
#include "data/field.h"
#include "data/query.h"

namespace tresvia {

FailureReasons::FailureReasons(Connection& connection) : connection_(connection)
{
    Query query(connection_);
    query.setSql(QStringLiteral("SELECT COUNT(*) AS CANTIDAD FROM INFORMATION_SCHEMA.TABLES "
                                "WHERE TABLE_NAME = 'DOCUMENTOSEMAIL_ERRORES'"));
    query.open();
    recorded_ = query.field(QStringLiteral("CANTIDAD")).asInteger() > 0;
}

std::optional<FailureReason> FailureReasons::latest(int identifier)
{
    if (!recorded_)
        return std::nullopt;
    Query query(connection_);
    // The identifier is a number read from the queue: it reaches the statement as digits alone.
    query.setSql(QStringLiteral("SELECT TOP 1 FECHA, TEXTO FROM DOCUMENTOSEMAIL_ERRORES WITH (NOLOCK) "
                                "WHERE CORRELATIVO = %1 ORDER BY FECHA DESC")
                     .arg(identifier));
    query.open();
    if (query.isEmpty())
        return std::nullopt;
    const Field at = query.field(QStringLiteral("FECHA"));
    const ErpDateTime value = at.asDateTime();
    return FailureReason{at.isNull() ? QDateTime() : QDateTime(value.date(), value.time(), Qt::UTC),
                         query.field(QStringLiteral("TEXTO")).asString()};
}

}  // namespace tresvia
