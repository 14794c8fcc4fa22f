#include "service/queuenames.h"

namespace tresvia {

QString queueTypeName(const QString& type) {
    if (type == u"E") return QStringLiteral("Pedido");
    if (type == u"LP") return QStringLiteral("Lista de precios");
    if (type == u"AV") return QStringLiteral("Análisis de vencimiento");
    return QStringLiteral("Otro");
}

QString queueStatusName(const QString& status) {
    if (status == u"A") return QStringLiteral("Pendiente");
    if (status == u"B") return QStringLiteral("Enviado");
    if (status == u"C") return QStringLiteral("Fallido");
    return status.trimmed().isEmpty() ? QStringLiteral("Sin estado") : QStringLiteral("Estado ") + status;
}

QString queueTypeCaption(const QString& type) {
    return QStringLiteral("%1 - %2").arg(type, queueTypeName(type));
}

QString queueDateText(const QDateTime& queuedAt) {
    return queuedAt.isValid() ? queuedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

}  // namespace tresvia
