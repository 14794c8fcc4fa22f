#include "service/queuelistsource.h"

namespace tresvia {

QueueListSource queueListSource(const QueueFilter& filter) {
    return {QStringLiteral("DOCUMENTOSEMAIL"), QStringLiteral("CORRELATIVO"), true, queueFilterCondition(filter),
            QStringLiteral("NUMEROD")};
}

}  // namespace tresvia
