// TLS material for the mail tests, made with the openssl program once per test process: a test
// certificate authority and a server certificate it signs for the host name "localhost".
#pragma once

#include <QString>

namespace tresvia::test {

struct TestCertificates {
    QString caFile;  // PEM: the authority a client must trust to accept the server
    QString serverCertificateFile;
    QString serverKeyFile;
};

// Throws std::runtime_error with openssl's output when a step fails.
const TestCertificates& testCertificates();

}  // namespace tresvia::test
