// What the queue did since the service started, for the people and the programs that watch it:
// rows sent and failed by type, how long the SMTP conversations, the renderings and the passes
// took, how many rows are pending and the last error. Gives the one-line status that systemd
// shows and the Prometheus text that node_exporter's textfile collector reads.
#pragma once

#include "queue/prometheustext.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace tresvia {

class QueueMetrics {
public:
    using Clock = std::chrono::steady_clock;

    // The clock times the passes and spaces the pending counts; tests set their own.
    explicit QueueMetrics(std::function<Clock::time_point()> clock = &Clock::now);

    Clock::time_point now() const { return clock_(); }

    // A row sent, failed or deleted is no longer pending: the pending rows go down by one until
    // the next count, which also sees what the producer queued meanwhile.
    void rowSent(const QString& type);
    // The row failed with this error; it becomes the last error.
    void rowFailed(const QString& type, const QString& number, const QString& error);
    void rowDeleted();
    void smtpConversation(double seconds);
    void rendering(double seconds);
    void pass(double seconds);

    // Counting the pending rows costs a scan of the queue table, which keeps every row it ever
    // had: it is due when no count was made yet or the last one is a second old, never on every
    // pass of a busy poll.
    bool pendingCountDue() const;
    // A count made now, or a pass that saw no pending row at all.
    void setPending(qint64 rows);
    std::optional<qint64> pending() const { return pending_; }

    // "Enviados 12, fallidos 1, pendientes 3; último error: LP 01_x: ..." on one short line,
    // with any password a server may have echoed masked.
    QString statusLine() const;
    QByteArray exposition() const;

private:
    void rowDone();

    std::function<Clock::time_point()> clock_;
    QMap<QString, quint64> sent_;
    QMap<QString, quint64> failed_;
    quint64 sentTotal_ = 0;
    quint64 failedTotal_ = 0;
    Histogram smtp_;
    Histogram rendering_;
    Histogram passes_;
    std::optional<qint64> pending_;
    std::optional<Clock::time_point> pendingCountedAt_;
    QString lastError_;
};

}  // namespace tresvia
