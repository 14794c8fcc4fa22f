// What the service tells the world about its queue after each pass: the status line that
// systemd shows and the metrics file that node_exporter reads, both from the pass's metrics.
// Nobody watching, nothing is measured and the passes send only their own statements.
#pragma once

#include "queue/queuemetrics.h"

#include <QString>
#include <functional>
#include <optional>

namespace tresvia {

class QueueMonitor {
public:
    // publishStatus is null when no status line is shown anywhere.
    explicit QueueMonitor(std::function<void(const QString&)> publishStatus);

    // The metrics a pass records into, or null when neither a status line nor a file wants them.
    QueueMetrics* metrics(const QString& metricsFile);
    // After each pass that ended normally. A status line that says nothing new is not sent
    // again, and the file is rewritten at most once a second while it does not change either,
    // so that a busy poll on an idle queue neither floods systemd nor wears the disk.
    void passEnded(const QString& metricsFile);
    // Once the run is over: the passes since the file was last written go into it, so that it
    // ends with the figures of the whole run.
    void runEnded(const QString& metricsFile);

private:
    void writeFile(const QString& path, const QString& status);

    std::function<void(const QString&)> publishStatus_;
    QueueMetrics metrics_;
    QString publishedStatus_;
    QString writtenStatus_;
    std::optional<QueueMetrics::Clock::time_point> writtenAt_;
    bool passesUnwritten_ = false;
    QString lastWarning_;
};

}  // namespace tresvia
