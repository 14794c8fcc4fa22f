// Windows-1252, the code page of the files the ERP calls ANSI text (the activity log,
// CONTROL.INI, capture files). Qt has no built-in codec for it, so it is converted here.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tresvia {

// Characters outside the code page become '?', as the ANSI conversion of Windows does.
QByteArray toWindows1252(const QString& text);
QString fromWindows1252(const QByteArray& bytes);

// The lines as ANSI text, each ended by CR LF.
QByteArray toAnsiLines(const QStringList& lines);

}  // namespace tresvia
