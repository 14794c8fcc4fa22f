#include "queue/uncertaindelivery.h"

namespace tresvia {
namespace {

const QString kUnconfirmed = QStringLiteral("el servidor SMTP recibió el mensaje completo y no dio su respuesta final");
const QString kNotMarked = QStringLiteral("enviado, pero no se pudo marcar B");

}  // namespace

QString UnconfirmedDeliveryText(const QString& reason) {
    return QStringLiteral("%1 (%2): puede haberlo entregado; compruébelo antes de volver a poner la fila en cola")
        .arg(kUnconfirmed, reason);
}

QString SentButNotMarkedText(const QString& error) { return kNotMarked + QStringLiteral(": ") + error; }

bool MayHaveGoneOut(const QString& failureReason) {
    return failureReason.contains(kUnconfirmed) || failureReason.contains(kNotMarked);
}

}  // namespace tresvia
