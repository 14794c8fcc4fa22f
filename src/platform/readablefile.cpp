#include "platform/readablefile.h"

#include <QSaveFile>

namespace tresvia {

QString WriteReadableFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // The mode goes on the temporary file before it takes the name: once committed, QSaveFile
    // has no file left to change.
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                             QFileDevice::ReadOther) ||
        file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return {};
}

}  // namespace tresvia
