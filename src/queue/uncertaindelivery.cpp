#include "queue/uncertaindelivery.h"

#include <algorithm>

namespace tresvia {
namespace {

const QString kUnconfirmedMark = QStringLiteral("el mensaje completo y no dio su respuesta final");
const QString kUnconfirmed = QStringLiteral("el servidor SMTP recibió ") + kUnconfirmedMark;
const QString kNotMarked = QStringLiteral("enviado, pero no se pudo marcar B");

}  // namespace

QString UnconfirmedDeliveryText(const QString& reason) {
    return QStringLiteral("%1 (%2): puede haberlo entregado; compruébelo antes de volver a poner la fila en cola")
        .arg(kUnconfirmed, reason);
}

QString SentButNotMarkedText(const QString& error) { return kNotMarked + QStringLiteral(": ") + error; }

const QStringList& UncertainDeliveryMarks() {
    static const QStringList marks{kUnconfirmedMark, kNotMarked};
    return marks;
}

bool MayHaveGoneOut(const QString& failureReason) {
    const QStringList& marks = UncertainDeliveryMarks();
    return std::any_of(marks.cbegin(), marks.cend(), [&](const QString& mark) { return failureReason.contains(mark); });
}

}  // namespace tresvia
