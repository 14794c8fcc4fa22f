// The template table SFTITM: templates stored by name (ItemName) as the bytes of their JSON
// document (Template, an IMAGE column). Every routine runs on its own query over the shared
// connection; database errors reach the caller.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tresvia {

bool templateExists(const QString& name);
QStringList templateNames();  // sorted
// Throws Error "No existe la plantilla " + name when no row has that name.
QByteArray loadTemplate(const QString& name);
// Replaces the stored document of that name, or adds a row for it.
void saveTemplate(const QString& name, const QByteArray& document);

}  // namespace tresvia
