#include "service/queuelistsource.h"

namespace tresvia {

QueueListSource queueListSource(const QueueFilter& filter) {
    return {QStringLiteral("(SELECT -CORRELATIVO AS ORDEN,CORRELATIVO,FECHA,TIPODOC,NUMEROD,ESTATUS "
                           "FROM DOCUMENTOSEMAIL WITH (NOLOCK)) AS COLA"),
            QStringLiteral("ORDEN"), queueFilterCondition(filter), QStringLiteral("NUMEROD")};
}

}  // namespace tresvia
