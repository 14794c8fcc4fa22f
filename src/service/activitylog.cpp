#include "service/activitylog.h"

#include "platform/error.h"
#include "platform/windows1252.h"

namespace tresvia {

void ActivityLog::start(const QString& path) {
    release();
    path_ = path;
}

void ActivityLog::write(const QString& line) {
    lines_.append(line);
    // A closed file means the run's first line, or a write that failed and may have left the
    // file incomplete: either way the file is rewritten from every line.
    if (!file_.isOpen()) {
        file_.setFileName(path_);
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            throw Error(QStringLiteral("No se puede crear el archivo \"%1\". %2").arg(path_, file_.errorString()));
        linesInFile_ = 0;
    }
    const QByteArray pending = toAnsiLines(lines_.mid(linesInFile_));
    if (file_.write(pending) != pending.size()) {
        const QString reason = file_.errorString();
        file_.close();
        throw Error(QStringLiteral("No se puede escribir el archivo \"%1\". %2").arg(path_, reason));
    }
    linesInFile_ = lines_.size();
}

void ActivityLog::release() {
    file_.close();
    lines_.clear();
    linesInFile_ = 0;
    path_.clear();
}

}  // namespace tresvia
