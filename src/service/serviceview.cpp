#include "service/serviceview.h"

#include "platform/error.h"
#include "service/servicesettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tresvia {

ServiceView readServiceView(const QString& iniPath) {
    ServiceView view;
    view.pdfFolder = QFileInfo(iniPath).dir().filePath(QStringLiteral("PDF"));
    // A file that cannot be read would read as empty, every key at its default: say so instead
    // of showing recipients without the fixed list as if they were all.
    QFile file(iniPath);
    if (!file.open(QIODevice::ReadOnly)) {
        view.problem = QStringLiteral("No se puede leer %1: %2").arg(iniPath, file.errorString());
        return view;
    }
    try {
        const ServiceSettings settings = readServiceSettings(iniPath);
        view.mail.senderAddress = settings.senderAddress;
        view.mail.fixedRecipients = settings.fixedRecipients;
        view.mail.sendToCustomers = settings.sendToCustomers;
    } catch (const Error& error) {
        view.problem = error.message();
    }
    return view;
}

}  // namespace tresvia
