/*
 * These are fixed statement texts without parameters. The first yields the lowest CORRELATIVO
 * still at ESTATUS 'A'.
 */
#include "queue/pendingrows.h"

namespace tresvia {

QString pendingRowStatement() {
    return QStringLiteral("SELECT TOP 1 CORRELATIVO,TIPODOC,NUMEROD FROM DOCUMENTOSEMAIL WHERE ESTATUS='A' ORDER BY CORRELATIVO");
}

QString pendingCountStatement() {
    return QStringLiteral("SELECT COUNT(*) AS PENDIENTES FROM DOCUMENTOSEMAIL WITH (NOLOCK) WHERE ESTATUS='A'");
}

}  // namespace tresvia
