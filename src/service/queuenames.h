// The names office users read for the queue's codes: a document type and a row's status.
#pragma once

#include <QDateTime>
#include <QString>

namespace tresvia {

// "Pedido" for "E", "Lista de precios" for "LP", "Análisis de vencimiento" for "AV", "Otro"
// for any other type a producer wrote.
QString queueTypeName(const QString& type);

// "Pendiente" for "A", "Enviado" for "B", "Fallido" for "C"; any other status (or none) is
// named as "Estado " and its code, so that a row the service never takes is not mistaken for
// one of the three.
QString queueStatusName(const QString& status);

// The type as the mail window's grid and filter show it: "LP - Lista de precios".
QString queueTypeCaption(const QString& type);

// When a row was queued, as the grid shows it: "04/12/2026 17:00:00"; empty when unknown.
QString queueDateText(const QDateTime& queuedAt);

}  // namespace tresvia
