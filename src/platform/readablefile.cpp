#include "platform/readablefile.h"

#include <QSaveFile>

namespace tresvia {
namespace {

QString writeWhole(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions) {
    QSaveFile file(path);
    // The mode goes on the temporary file before it takes the name: once committed, QSaveFile
    // has no file left to change, and a secret is never readable by others for a moment.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(permissions) ||
        file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return {};
}

constexpr QFileDevice::Permissions kOwner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

}  // namespace

QString WriteReadableFile(const QString& path, const QByteArray& bytes) {
    return writeWhole(path, bytes, kOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

QString WritePrivateFile(const QString& path, const QByteArray& bytes) { return writeWhole(path, bytes, kOwner); }

}  // namespace tresvia
