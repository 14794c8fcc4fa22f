#include "platform/credentials.h"

#include "platform/credentialfile.h"
#include "platform/error.h"

namespace tresvia {

std::optional<QByteArray> systemdCredential(const QString& name) {
    const QString directory = qEnvironmentVariable("CREDENTIALS_DIRECTORY");
    if (directory.isEmpty()) return std::nullopt;
    return readCredentialFile(directory, name);
}

void storeCredential(const QString& name, const std::function<std::optional<QString>()>&) {
    throw Error(QStringLiteral("Aquí systemd entrega las credenciales al servicio: guarde la de %1 en un archivo que "
                               "solo root lea y nómbrelo en la unidad con LoadCredential=%1:archivo")
                    .arg(name));
}

}  // namespace tresvia
