#include "service/activitylog.h"

#include "platform/error.h"
#include "platform/windows1252.h"

#include <QFile>

namespace tresvia {

void ActivityLog::start(const QString& path) {
    release();
    path_ = path;
    replaceFile_ = true;
}

void ActivityLog::write(const QString& line) {
    pending_ += toAnsiLines({line});
    QFile file(path_);
    // Append mode writes at the file's end as it is at that moment: a file truncated meanwhile
    // gets no gap of zeros before the line.
    const QIODevice::OpenMode mode =
        QIODevice::WriteOnly | QIODevice::Unbuffered | (replaceFile_ ? QIODevice::Truncate : QIODevice::Append);
    if (!file.open(mode))
        throw Error(QStringLiteral("No se puede crear el archivo \"%1\". %2").arg(path_, file.errorString()));
    replaceFile_ = false;
    const qint64 written = file.write(pending_);
    // Only what reached the file is dropped: a line is neither lost nor written twice.
    if (written > 0) pending_.remove(0, written);
    if (!pending_.isEmpty())
        throw Error(QStringLiteral("No se puede escribir el archivo \"%1\". %2").arg(path_, file.errorString()));
}

void ActivityLog::release() {
    pending_.clear();
    path_.clear();
    replaceFile_ = false;
}

}  // namespace tresvia
