/*
 * Keeps named secrets on Windows. systemdCredential reads a secret from the folder named by
 * CREDENTIALS_DIRECTORY when that variable is set. Otherwise it reads from CREDENCIALES under the
 * default base folder, where each file holds a secret encrypted with DPAPI under the machine's key
 * and an entropy taken from its name. storeCredential asks for a secret, encrypts it the same way
 * and writes it as a private file in that folder. Reading and storing meet only through the file
 * name and the entropy derived from it.
 */
#include "platform/credentials.h"

#include "platform/basefolder.h"
#include "platform/credentialfile.h"
#include "platform/error.h"
#include "platform/readablefile.h"
#include "platform/windows/systemerror.h"

#include <QDir>
#include <QFile>

#include <windows.h>

#include <dpapi.h>

namespace tresvia {
namespace {

// Binds each protected secret to its name: a file copied over another name does not open.
QByteArray entropyFor(const QString& name) { return QByteArrayLiteral("Tresvia:") + name.toUtf8(); }

// Wraps the array's bytes without copying them, so the array must outlive the blob. The const_cast
// only satisfies DATA_BLOB's non-const pointer.
DATA_BLOB blobOf(const QByteArray& bytes) {
    return {static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.constData()))};
}

// Copies a blob that DPAPI allocated, zeroes its buffer and frees it with LocalFree, so the bytes
// remain only in the returned array.
QByteArray takeBlob(DATA_BLOB& blob) {
    QByteArray bytes(reinterpret_cast<const char*>(blob.pbData), static_cast<qsizetype>(blob.cbData));
    SecureZeroMemory(blob.pbData, blob.cbData);
    LocalFree(blob.pbData);
    return bytes;
}

// Reading and storing both use this, so they always look in the same folder.
QString storeFolder() { return QDir(defaultBaseFolder()).filePath(QStringLiteral("CREDENCIALES")); }

}  // namespace

std::optional<QByteArray> systemdCredential(const QString& name) {
    // A folder named by the environment holds plain files, as systemd hands them over; the
    // store of the machine holds them protected by DPAPI.
    const QString directory = qEnvironmentVariable("CREDENTIALS_DIRECTORY");
    // With the variable set, the machine's store is not consulted at all, even when the credential
    // is missing from the folder.
    if (!directory.isEmpty()) return readCredentialFile(directory, name);
    QFile file(QDir(storeFolder()).filePath(name));
    // A missing file means there is no such credential rather than an error; the caller decides
    // what to do without it.
    if (!file.exists()) return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("No se pudo leer la credencial %1: %2").arg(name, file.errorString()));
    const QByteArray contents = file.readAll();
    DATA_BLOB in = blobOf(contents);
    const QByteArray entropyBytes = entropyFor(name);
    DATA_BLOB entropy = blobOf(entropyBytes);
    DATA_BLOB out{};
    // Decryption also fails for a file protected on another machine, since it used that machine's
    // key; the message asks for the credential to be stored again here.
    if (!CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        throw Error(QStringLiteral("No se pudo descifrar la credencial %1 (%2): %3; guárdela de nuevo en este equipo")
                        .arg(name, QDir::toNativeSeparators(file.fileName()), lastSystemErrorText()));
    return takeBlob(out);
}

void storeCredential(const QString& name, const std::function<std::optional<QString>()>& askSecret) {
    // Refusing slashes, backslashes and dots keeps the name a single plain file inside the store
    // folder: no subfolder, no .. and no extension.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(u'.'))
        throw Error(QStringLiteral("\"%1\" no es un nombre de credencial").arg(name));
    // The secret is asked for only after the name has passed, and a missing answer stops before
    // the folder is created or anything is written.
    const std::optional<QString> typed = askSecret();
    if (!typed) throw Error(QStringLiteral("No llegó el valor de la credencial %1; no se guardó nada").arg(name));
    const QByteArray secret = typed->toUtf8();
    const QString folder = storeFolder();
    if (!QDir().mkpath(folder)) throw Error(QStringLiteral("No se pudo crear la carpeta %1").arg(folder));
    DATA_BLOB in = blobOf(secret);
    const QByteArray entropyBytes = entropyFor(name);
    DATA_BLOB entropy = blobOf(entropyBytes);
    DATA_BLOB out{};
    // The machine's key: the service's own account decrypts what an administrator stored.
    if (!CryptProtectData(&in, L"Tresvia", &entropy, nullptr, nullptr,
                          CRYPTPROTECT_UI_FORBIDDEN | CRYPTPROTECT_LOCAL_MACHINE, &out))
        throw Error(QStringLiteral("No se pudo proteger la credencial %1: %2").arg(name, lastSystemErrorText()));
    // The file carries the credential's name, which is how systemdCredential finds it and rebuilds
    // the same entropy.
    const QString path = QDir(folder).filePath(name);
    if (const QString failure = WritePrivateFile(path, takeBlob(out)); !failure.isEmpty())
        throw Error(QStringLiteral("No se pudo escribir %1: %2").arg(QDir::toNativeSeparators(path), failure));
}

}  // namespace tresvia
