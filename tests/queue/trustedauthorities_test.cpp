#include "queue/trustedauthorities.h"

#include "platform/error.h"
#include "support/mail/mailserver.h"
#include "support/qstringprinting.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tresvia;
using tresvia::test::MailServer;

namespace {

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

QString errorOf(const SmtpServer& server) {
    try {
        TrustedAuthorities(server);
    } catch (const Error& error) {
        return error.message();
    }
    return {};
}

}  // namespace

TEST(TrustedAuthorities, ReadsTheFilesOnceAndAgainWhenOneChanges) {
    QTemporaryDir folder;
    const QString operatorFile = folder.filePath("ca.pem");
    write(operatorFile, contentOf(MailServer::caFile()));
    const SmtpServer server{QStringLiteral("localhost"), 465, operatorFile, {}};

    const AuthorityStore first = TrustedAuthorities(server);
    ASSERT_TRUE(first);
    EXPECT_EQ(TrustedAuthorities(server), first);

    // An update to the file (a renewed authority, say) is seen by the next message.
    write(operatorFile, contentOf(MailServer::caFile()) + contentOf(MailServer::caFile()));
    const AuthorityStore updated = TrustedAuthorities(server);
    EXPECT_NE(updated, first);
    EXPECT_EQ(TrustedAuthorities(server), updated);
}

TEST(TrustedAuthorities, RefusesAFileWithoutCertificates) {
    QTemporaryDir folder;
    const QString empty = folder.filePath("empty.pem");
    const QString damaged = folder.filePath("damaged.pem");
    write(empty, "");
    write(damaged, "-----BEGIN CERTIFICATE-----\nnot base64 at all\n-----END CERTIFICATE-----\n");
    for (const QString& file : {empty, damaged}) {
        EXPECT_EQ(errorOf({QStringLiteral("localhost"), 465, file, {}}),
                  QStringLiteral("No hay ningún certificado válido en el archivo de autoridades CA_SMTP %1").arg(file));
        EXPECT_EQ(errorOf({QStringLiteral("localhost"), 465, {}, file}),
                  QStringLiteral("No hay ningún certificado válido en el almacén de autoridades del sistema %1").arg(file));
    }
}
