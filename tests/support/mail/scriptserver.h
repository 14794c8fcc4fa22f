// A test server written in Python (the SMTP server, the token endpoint): started with Debian's
// interpreter, it reports "PORT <number>" once it listens on 127.0.0.1 and ends when its input
// closes, so a test that dies takes it along.
#pragma once

#include <QProcess>
#include <QStringList>

namespace tresvia::test {

class ScriptServer {
public:
    // Throws std::runtime_error when the script does not come up.
    ScriptServer(const QString& script, const QStringList& arguments);
    ~ScriptServer();
    ScriptServer(const ScriptServer&) = delete;
    ScriptServer& operator=(const ScriptServer&) = delete;

    quint16 port() const { return port_; }

private:
    QProcess process_;
    quint16 port_ = 0;
};

}  // namespace tresvia::test
