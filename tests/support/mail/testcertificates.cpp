/*
 * Runs the openssl program inside a temporary folder to build a certificate authority and a server
 * certificate that it signs for "localhost". The first call of testCertificates() does the work,
 * and the result is then handed out as three absolute file paths. The material and its folder are
 * kept until the process ends. Each step throws std::runtime_error on failure, carrying openssl's
 * output.
 */
#include "support/mail/testcertificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <stdexcept>

namespace tresvia::test {
namespace {

// Both channels are merged so the exception carries everything openssl printed. A run that takes
// over sixty seconds, crashes or exits non-zero counts as failed. The working folder is what lets
// the relative file names in the arguments land in the temporary folder.
void runOpenssl(const QString& folder, const QStringList& arguments) {
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
        throw std::runtime_error("openssl " + arguments.join(u' ').toStdString() + " failed: " +
                                 openssl.readAll().toStdString());
}

// A short write counts as a failure, the same as a failed open.
void writeFile(const QString& path, const QByteArray& contents) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Elliptic-curve keys: generated in milliseconds, where RSA keys would slow every test process.
const QStringList kNewKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                          QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};

// The order of the constructor's steps is required: the authority's key and self-signed
// certificate first, then the server's key and signing request, then the extension file, and
// finally the signature, which needs all of them.
class Material {
public:
    Material() {
        if (!dir_.isValid()) throw std::runtime_error("cannot create a folder for the test certificates");
        const QString folder = dir_.path();
        // Both certificates are valid for two days, which covers a test run that starts near
        // midnight.
        runOpenssl(folder, QStringList{QStringLiteral("req"), QStringLiteral("-x509")}
                               << kNewKey
                               << QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"),
                                              QStringLiteral("-out"), QStringLiteral("ca.crt"),
                                              QStringLiteral("-days"), QStringLiteral("2"),
                                              QStringLiteral("-subj"), QStringLiteral("/CN=Tresvia Test CA"),
                                              QStringLiteral("-addext"),
                                              QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                              QStringLiteral("-addext"),
                                              QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
        runOpenssl(folder, QStringList{QStringLiteral("req")}
                               << kNewKey
                               << QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"),
                                              QStringLiteral("-out"), QStringLiteral("server.csr"),
                                              QStringLiteral("-subj"), QStringLiteral("/CN=localhost")});
        // Written as a file because the signing step below reads these extensions through
        // -extfile. The subject alternative name makes the certificate match the host "localhost".
        writeFile(QDir(folder).filePath(QStringLiteral("server.ext")),
                  "subjectAltName=DNS:localhost\n"
                  "basicConstraints=CA:FALSE\n"
                  "keyUsage=critical,digitalSignature\n"
                  "extendedKeyUsage=serverAuth\n");
        // -CAcreateserial writes a serial file next to the authority files in the same temporary
        // folder.
        runOpenssl(folder, {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                            QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.crt"),
                            QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
                            QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
                            QStringLiteral("server.ext"), QStringLiteral("-out"), QStringLiteral("server.crt")});
        // These paths stay valid only while dir_ exists, which for the static Material means until
        // the process ends.
        certificates_ = {QDir(folder).filePath(QStringLiteral("ca.crt")),
                         QDir(folder).filePath(QStringLiteral("server.crt")),
                         QDir(folder).filePath(QStringLiteral("server.key"))};
    }
    const TestCertificates& certificates() const { return certificates_; }

private:
    QTemporaryDir dir_;
    TestCertificates certificates_;
};

}  // namespace

const TestCertificates& testCertificates() {
    // Built once, on the first call, and shared by every later caller. If the constructor throws,
    // the next call tries again, as happens with any static local whose initialization failed.
    static const Material material;
    return material.certificates();
}

}  // namespace tresvia::test
