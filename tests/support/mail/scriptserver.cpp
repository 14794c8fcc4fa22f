/*
 * Starts a Python test script with a fixed interpreter and blocks until the script prints "PORT
 * <number>" as its first line. The destructor closes the script's input, waits up to ten seconds,
 * and otherwise kills it.
 */
#include "support/mail/scriptserver.h"

#include <stdexcept>

namespace tresvia::test {
namespace {

// Debian's interpreter: the one on PATH may be a build without Debian's modules.
const QString kPython = QStringLiteral("/usr/bin/python3");

}  // namespace

ScriptServer::ScriptServer(const QString& script, const QStringList& arguments) {
    // Stderr is forwarded so the script's errors appear in the test output, while stdout stays
    // readable for the port line.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(kPython, QStringList{script} + arguments);
    if (!process_.waitForStarted(10000)) throw std::runtime_error("cannot start " + kPython.toStdString());
    // Waits for a complete line, not just any bytes, and allows twenty seconds for each read.
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(20000))
            throw std::runtime_error(script.toStdString() + " did not report its port");
    }
    const QByteArray line = process_.readLine().trimmed();
    bool ok = false;
    // "PORT 8025" gives 8025; any other prefix or a non-number leaves ok false and throws.
    if (line.startsWith("PORT ")) port_ = line.mid(5).toUShort(&ok);
    if (!ok) throw std::runtime_error("unexpected first line of " + script.toStdString() + ": " + line.toStdString());
}

ScriptServer::~ScriptServer() {
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(10000);
    }
}

}  // namespace tresvia::test
