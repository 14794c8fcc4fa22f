// The "Enviar correo electrónico" buttons: a mail to an address read from the database. The
// address is percent-encoded whole, so characters such as "?" and "&" stay part of it and can
// add no header, body or attachment to the message the mail program opens.
#pragma once

#include <QString>
#include <QUrl>

namespace tresvia {

QUrl MailToUrl(const QString& address);
// Hands the URL to the desktop's opener as one argument; no shell sees it. Nothing happens for
// an empty address.
void OpenMailTo(const QString& address);

}  // namespace tresvia
