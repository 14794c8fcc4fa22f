// Runs a statement that returns no rows (the INSERT, UPDATE and DELETE texts of the forms) on the
// shared command object. A statement that fails is kept in a capture file in the temporary folder
// and reaches the caller as CommandFailed: a form that saves must know, to undo the rest of its
// change and keep what the user typed, instead of going on as if the record were saved.
#pragma once

#include "data/databaseerror.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tresvia {

// "ERROR EN LA EJECUCION DEL COMANDO" and, on the next line, the server's own text: what the
// library's error box shows the user.
class CommandFailed : public DatabaseError {
public:
    explicit CommandFailed(const DatabaseError& cause);
};

// "ERRORQRY" + "mmdd_hh_nn" + ".SQL": a second failure in the same minute replaces the file.
QString captureFileName(const QDateTime& when);

// An empty statement runs nothing. Throws CommandFailed when the statement fails, or Error when
// its capture file cannot be written.
void ExecuteCommand(const QString& statement);

// Keeps, while it lives, the text of every statement ExecuteCommand runs (and that succeeds), in
// their order: what a piece of work wrote can so be written again later, elsewhere.
class CommandRecording {
public:
    CommandRecording();
    ~CommandRecording();
    CommandRecording(const CommandRecording&) = delete;
    CommandRecording& operator=(const CommandRecording&) = delete;

    const QStringList& statements() const { return statements_; }

private:
    friend void ExecuteCommand(const QString& statement);
    QStringList statements_;
    CommandRecording* outer_;
};

}  // namespace tresvia
