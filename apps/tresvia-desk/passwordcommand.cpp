#include "passwordcommand.h"

#include "context/useridentification.h"
#include "context/userpasswords.h"
#include "data/fmdatam.h"
#include "platform/credentials.h"
#include "platform/error.h"

namespace tresvia {

namespace {

const QString kNothingChanged = QStringLiteral("; no se cambió nada");

QString newPassword(const QString& userCode, const SecretSource& askSecret)
{
    if (const auto credential = systemdCredential(QStringLiteral("CLAVE_NUEVA")))
        return QString::fromUtf8(*credential);
    const std::optional<QString> first = askSecret(QStringLiteral("Clave nueva de %1: ").arg(userCode));
    if (!first)
        throw Error(QStringLiteral("No llegó la clave nueva") + kNothingChanged);
    const std::optional<QString> second = askSecret(QStringLiteral("Repita la clave nueva: "));
    // One password whatever the case it was typed in, as the sign-in takes it.
    if (!second || CredentialText(*second) != CredentialText(*first))
        throw Error(QStringLiteral("Las dos claves escritas no coinciden") + kNothingChanged);
    return *first;
}

void setPassword(const DeskCommandLine& commandLine, const SecretSource& askSecret, QTextStream& out,
                 QTextStream& err)
{
    const QString& code = commandLine.passwordUserCode;
    connectDesk(commandLine, askSecret, [&err](const QString& warning) { err << warning << Qt::endl; });
    if (!UserExists(code))
        throw Error(QStringLiteral("SSUSRS no tiene el usuario %1").arg(code) + kNothingChanged);
    const bool hasColumn = PasswordColumnExists();
    if (!hasColumn && !commandLine.addColumn)
        throw Error(QStringLiteral("SSUSRS no tiene la columna ClaveHash, donde se guardan las claves; --add-column la "
                                   "agrega (%1)")
                        .arg(AddPasswordColumnStatement()) +
                    kNothingChanged);
    // Asked for only once the code and the column are known good, so nobody types it in vain.
    const QString password = newPassword(code, askSecret);
    if (const auto problem = NewPasswordProblem(password))
        throw Error(*problem + kNothingChanged);

    if (!hasColumn) {
        out << QStringLiteral("Se agrega a SSUSRS la columna ClaveHash: %1").arg(AddPasswordColumnStatement()) << '\n';
        out.flush();
        AddPasswordColumn();
    } else if (commandLine.addColumn) {
        out << QStringLiteral("SSUSRS ya tiene la columna ClaveHash: --add-column no cambia nada") << '\n';
    }
    if (!StorePassword(code, password))
        throw Error(QStringLiteral("SSUSRS ya no tiene el usuario %1: su clave no se guardó").arg(code));
    out << QStringLiteral("Clave nueva del usuario %1 guardada en SSUSRS.ClaveHash").arg(code) << '\n';
}

}  // namespace

int runPasswordCommand(const DeskCommandLine& commandLine, const SecretSource& askSecret, QTextStream& out,
                       QTextStream& err)
{
    int status = 1;
    try {
        setPassword(commandLine, askSecret, out, err);
        status = 0;
    } catch (const Error& error) {
        err << error.message() << '\n';
    }
    fmDataM().SrvConnection.close();
    out.flush();
    err.flush();
    return status;
}

}  // namespace tresvia
