// The socket systemd listens on for a service's notifications (NOTIFY_SOCKET), bound by a test
// that runs a program as systemd would and reads what it tells.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tresvia::test {

class NotifySocket {
public:
    explicit NotifySocket(const QString& path) : path_(path) {
        fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::copy(name.begin(), name.end(), address.sun_path);
        EXPECT_EQ(bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    ~NotifySocket() { close(fd_); }
    NotifySocket(const NotifySocket&) = delete;
    NotifySocket& operator=(const NotifySocket&) = delete;

    const QString& path() const { return path_; }
    // The next notification, or "" when none arrives within the time given.
    QString next(int timeoutMs = 60000) {
        pollfd ready{fd_, POLLIN, 0};
        if (poll(&ready, 1, timeoutMs) <= 0) return {};
        char buffer[4096];
        const ssize_t size = recv(fd_, buffer, sizeof buffer, 0);
        return size > 0 ? QString::fromUtf8(buffer, size) : QString();
    }

private:
    QString path_;
    int fd_ = -1;
};

}  // namespace tresvia::test
