// What the desktop program knows of the service that works the queue, from the service's own
// CONTROL.INI: the folder it writes its PDF files into and whom its messages go to.
#pragma once

#include "queue/mailsettings.h"

#include <QString>

namespace tresvia {

struct ServiceView {
    QString pdfFolder;  // "PDF" in the folder of CONTROL.INI, the service's base folder
    MailSettings mail;  // its passwords are never kept
    // Why the settings could not be read (the file missing, unreadable or faulty); empty when
    // they were. The mail settings then keep their defaults: no fixed recipients.
    QString problem;
};

ServiceView readServiceView(const QString& iniPath);

}  // namespace tresvia
