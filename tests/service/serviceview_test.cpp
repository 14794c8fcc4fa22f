// What the desk reads of the service's CONTROL.INI: its PDF folder and whom its messages go to,
// never a password, and why when the file cannot be read.
#include "service/serviceview.h"

#include "platform/windows1252.h"
#include "support/qstringprinting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tresvia;

TEST(ServiceViewTest, ReadsTheServicesFolderAndRecipientsWithoutItsPasswords) {
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString ini = QDir(base.path()).filePath(QStringLiteral("CONTROL.INI"));
    struct Case {
        const char* name;
        const char* content;  // nothing: no file
        QString sender;
        QString fixed;
        bool toCustomers;
        QString problem;  // its start
    };
    const Case cases[] = {
        {"settings", "[Configuración]\r\nEMAIL=envios@tienda.test\r\nCLAVE=secreta\r\nPASS=otra\r\n"
                     "DESTINATARIOS=gerencia@tienda.test\r\nENVIAR_CLIENTES=NO\r\n",
         "envios@tienda.test", "gerencia@tienda.test", false, ""},
        {"no file", nullptr, "", "", true, "No se puede leer " + ini},
        {"a faulty number", "[Configuración]\r\nDESTINATARIOS=gerencia@tienda.test\r\nPUERTO_SMTP=x\r\n", "", "", true,
         "CONTROL.INI: el valor de PUERTO_SMTP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(ini);
        if (c.content) {
            QFile file(ini);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(toWindows1252(QString::fromUtf8(c.content)));
        }
        const ServiceView view = readServiceView(ini);
        EXPECT_EQ(view.pdfFolder, QDir(base.path()).filePath(QStringLiteral("PDF")));
        EXPECT_EQ(view.mail.senderAddress, c.sender);
        EXPECT_EQ(view.mail.fixedRecipients, c.fixed);
        EXPECT_EQ(view.mail.sendToCustomers, c.toCustomers);
        EXPECT_TRUE(view.mail.senderPassword.isEmpty());
        EXPECT_EQ(view.problem.left(c.problem.size()), c.problem);
        EXPECT_EQ(view.problem.isEmpty(), c.problem.isEmpty()) << view.problem.toStdString();
    }
}
