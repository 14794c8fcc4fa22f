// Runs a statement that returns no rows (the INSERT, UPDATE and DELETE texts of the forms) on the
// shared command object. A database error never reaches the caller: the user is told that the
// command failed and the statement is kept in a capture file in the temporary folder, so the
// forms go on the same way whether the statement succeeded or not.
#pragma once

#include <QDateTime>
#include <QString>

namespace tresvia {

// "ERRORQRY" + "mmdd_hh_nn" + ".SQL": a second failure in the same minute replaces the file.
QString captureFileName(const QDateTime& when);

// An empty statement runs nothing. Throws Error only when the capture file cannot be written.
void ExecuteCommand(const QString& statement);

}  // namespace tresvia
