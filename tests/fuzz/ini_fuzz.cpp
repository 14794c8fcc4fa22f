// CONTROL.INI as an operator may have left it: any bytes, read as Windows-1252. Every key the
// service reads must come back within the profile reader's limit, and the code page must turn
// every byte into one character and back.
#include "fuzzsupport.h"
#include "platform/profilereader.h"
#include "platform/windows1252.h"

#include <QStringList>

using namespace tresvia;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = fromWindows1252(bytes);
    fuzz::check(text.size() == bytes.size(), "one character per byte");
    fuzz::check(toWindows1252(text) == bytes, "Windows-1252 gives back every byte", text);

    const ProfileReader reader(bytes);
    static const QStringList keys{QStringLiteral("SERVER"), QStringLiteral("USER"), QStringLiteral("PASS"),
                                  QStringLiteral("DB"), QStringLiteral("EMAIL"), QStringLiteral("DESTINATARIOS"),
                                  QStringLiteral("CLAVE"), QStringLiteral("ENVIAR_CLIENTES"),
                                  QStringLiteral("SERVIDOR_SMTP"), QStringLiteral("PUERTO_SMTP")};
    for (const QString& key : keys) {
        const QString value = reader.value(QStringLiteral("Configuración"), key, QStringLiteral("-"));
        fuzz::check(value.size() <= 2047, "a value is cut at 2047 characters", key);
    }
    // A section and key named by the file itself, so that odd names get matched too.
    const QStringList lines = text.split(u'\n');
    const QString section = lines.value(0).section(u'[', 1).section(u']', 0, 0);
    const QString key = lines.value(1).section(u'=', 0, 0);
    fuzz::check(reader.value(section, key).size() <= 2047, "a value is cut at 2047 characters", key);
    return 0;
}
