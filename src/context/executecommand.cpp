#include "context/executecommand.h"

#include "context/contextglobals.h"
#include "data/fmdatam.h"
#include "platform/error.h"
#include "platform/windows1252.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>

namespace tresvia {
namespace {

// The lines as a text editor shows them: a break at the very end opens no further line.
QStringList statementLines(const QString& statement) {
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\r|\\n"));
    QStringList lines = statement.split(lineBreak);
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// A data folder starts without TEMPO, so it is made rather than losing the statement.
void writeCaptureFile(const QString& statement) {
    const QString folder = contextGlobals().temporaryFolder;
    const QString path = folder + captureFileName(QDateTime::currentDateTime());
    const auto failure = [&path](const QString& reason) {
        return Error(QStringLiteral("No se pudo escribir el archivo ") + QDir::toNativeSeparators(path) +
                     QStringLiteral(": ") + reason);
    };
    if (!folder.isEmpty() && !QDir().mkpath(folder))
        throw failure(QStringLiteral("no se pudo crear la carpeta"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(toAnsiLines(statementLines(statement))) < 0 ||
        !file.commit())
        throw failure(file.errorString());
}

class ClearCommandText {
public:
    explicit ClearCommandText(Query& command) : command_(command) {}
    ~ClearCommandText() { command_.setSql({}); }
    ClearCommandText(const ClearCommandText&) = delete;
    ClearCommandText& operator=(const ClearCommandText&) = delete;

private:
    Query& command_;
};

// The recording that takes the statements run now; recordings nest, the innermost takes them.
CommandRecording* activeRecording = nullptr;

}  // namespace

CommandRecording::CommandRecording() : outer_(activeRecording) { activeRecording = this; }

CommandRecording::~CommandRecording() { activeRecording = outer_; }

CommandFailed::CommandFailed(const DatabaseError& cause)
    : DatabaseError(QStringLiteral("ERROR EN LA EJECUCION DEL COMANDO\r") + cause.message(), cause.nativeError(),
                    cause.sqlState()) {}

QString captureFileName(const QDateTime& when) {
    return QStringLiteral("ERRORQRY") + when.toString(QStringLiteral("MMdd_HH_mm")) + QStringLiteral(".SQL");
}

void ExecuteCommand(const QString& statement) {
    if (statement.isEmpty()) return;
    Query& command = fmDataM().CmdSrv;
    const ClearCommandText clear(command);
    command.setSql(statement);
    try {
        command.execSql();
    } catch (const DatabaseError& error) {
        writeCaptureFile(statement);
        throw CommandFailed(error);
    }
    if (activeRecording != nullptr) activeRecording->statements_ << statement;
}

}  // namespace tresvia
