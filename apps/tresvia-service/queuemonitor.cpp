#include "queuemonitor.h"

#include "platform/error.h"
#include "service/metricsfile.h"

#include <cstdio>

namespace tresvia {
namespace {

constexpr auto kUnchangedFileSpacing = std::chrono::seconds(1);

}  // namespace

QueueMonitor::QueueMonitor(std::function<void(const QString&)> publishStatus)
    : publishStatus_(std::move(publishStatus)) {}

QueueMetrics* QueueMonitor::metrics(const QString& metricsFile) {
    return publishStatus_ || !metricsFile.isEmpty() ? &metrics_ : nullptr;
}

void QueueMonitor::passEnded(const QString& metricsFile) {
    const QString status = metrics_.statusLine();
    if (publishStatus_ && status != publishedStatus_) {
        publishStatus_(status);
        publishedStatus_ = status;
    }
    if (metricsFile.isEmpty()) return;
    if (status != writtenStatus_ || !writtenAt_ || metrics_.now() - *writtenAt_ >= kUnchangedFileSpacing)
        writeFile(metricsFile, status);
    else
        passesUnwritten_ = true;
}

void QueueMonitor::runEnded(const QString& metricsFile) {
    if (!metricsFile.isEmpty() && passesUnwritten_) writeFile(metricsFile, metrics_.statusLine());
}

// A file that cannot be written costs the watchers their figures, not the shops their mail:
// the service goes on and says why in the journal, once for each reason.
void QueueMonitor::writeFile(const QString& path, const QString& status) {
    writtenAt_ = metrics_.now();
    passesUnwritten_ = false;
    try {
        writeMetricsFile(path, metrics_.exposition());
        writtenStatus_ = status;
        lastWarning_.clear();
    } catch (const Error& error) {
        if (error.message() == lastWarning_) return;
        lastWarning_ = error.message();
        std::fprintf(stderr, "Aviso: %s\n", lastWarning_.toLocal8Bit().constData());
    }
}

}  // namespace tresvia
