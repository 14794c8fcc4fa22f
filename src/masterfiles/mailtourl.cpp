#include "masterfiles/mailtourl.h"

#include <QDesktopServices>

namespace tresvia {

QUrl MailToUrl(const QString& address)
{
    // "@" is the only character an address needs unencoded; everything else that could mean
    // something in a URL ("?", "&", "#", "%", blanks, line breaks) is encoded.
    const QByteArray encoded = QUrl::toPercentEncoding(address.trimmed(), QByteArrayLiteral("@"));
    return QUrl(QStringLiteral("mailto:") + QString::fromLatin1(encoded), QUrl::StrictMode);
}

void OpenMailTo(const QString& address)
{
    if (address.trimmed().isEmpty())
        return;
    QDesktopServices::openUrl(MailToUrl(address));
}

}  // namespace tresvia
