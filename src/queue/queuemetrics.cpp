/*
 * Collects the queue's counts and timings in memory and renders them as a status line and as
 * Prometheus text. The pass reports each row's outcome, which raises a per-type counter and a
 * total. It also reports each timing, which lands in one of three histograms that share one set of
 * buckets. The pending count is set only when pendingCountDue allows it, and between counts each
 * finished row lowers it by one. statusLine and exposition only read this state.
 */
#include "queue/queuemetrics.h"

#include "data/connectionstring.h"
#include "queue/oneline.h"

namespace tresvia {
namespace {

// From an empty pass (a few milliseconds) to an aging analysis of a large portfolio (minutes).
std::vector<double> durationBuckets() { return {0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10, 30, 60, 120, 300}; }

constexpr auto kPendingCountSpacing = std::chrono::seconds(1);
constexpr qsizetype kErrorLength = 160;

// The document types the queue knows have their series from the start, so that a rate over
// them needs no first row.
QMap<QString, quint64> knownTypes() {
    // QMap keeps its keys sorted, so the samples come out as AV, E, LP. A type not listed here
    // gets its series from its first row, when operator[] inserts it at zero.
    return {{QStringLiteral("E"), 0}, {QStringLiteral("LP"), 0}, {QStringLiteral("AV"), 0}};
}

// The status line is one line: a line break from a server's text would end it, and in a
// notification to systemd start another assignment.
QString oneShortLine(const QString& text) {
    QString line = OneLine(text);
    // A 200-character line keeps its first 159 characters and gains "…", 160 characters in all.
    if (line.size() > kErrorLength) line = line.left(kErrorLength - 1) + u'…';
    return line;
}

void rowFamily(PrometheusText& text, const QString& name, const QString& help, const QMap<QString, quint64>& rows) {
    text.family(name, help, PrometheusText::Type::Counter);
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        text.sample(name, {{QStringLiteral("type"), it.key()}}, static_cast<double>(it.value()));
}

void histogramFamily(PrometheusText& text, const QString& name, const QString& help, const Histogram& histogram) {
    text.family(name, help, PrometheusText::Type::Histogram);
    text.histogram(name, histogram);
}

}  // namespace

QueueMetrics::QueueMetrics(std::function<Clock::time_point()> clock)
    : clock_(std::move(clock)),
      sent_(knownTypes()),
      failed_(knownTypes()),
      smtp_(durationBuckets()),
      rendering_(durationBuckets()),
      passes_(durationBuckets()) {}

void QueueMetrics::rowSent(const QString& type) {
    ++sent_[type];
    ++sentTotal_;
    rowDone();
}

void QueueMetrics::rowFailed(const QString& type, const QString& number, const QString& error) {
    ++failed_[type];
    ++failedTotal_;
    // Passwords are masked on the full text, and the result is then flattened and shortened.
    lastError_ = oneShortLine(withPasswordsMasked(type + u' ' + number + QStringLiteral(": ") + error));
    rowDone();
}

void QueueMetrics::rowDeleted() { rowDone(); }

void QueueMetrics::rowDone() {
    // Without a count the pending number stays unknown, and it never drops below zero; the next
    // setPending replaces it.
    if (pending_ && *pending_ > 0) --*pending_;
}

void QueueMetrics::smtpConversation(double seconds) { smtp_.observe(seconds); }
void QueueMetrics::rendering(double seconds) { rendering_.observe(seconds); }
void QueueMetrics::pass(double seconds) { passes_.observe(seconds); }

bool QueueMetrics::pendingCountDue() const {
    // Due on the first call, and after that once a second has passed since the last setPending,
    // not since the last check.
    return !pendingCountedAt_ || clock_() - *pendingCountedAt_ >= kPendingCountSpacing;
}

void QueueMetrics::setPending(qint64 rows) {
    pending_ = rows;
    pendingCountedAt_ = clock_();
}

QString QueueMetrics::statusLine() const {
    QString line = QStringLiteral("Enviados %1, fallidos %2").arg(sentTotal_).arg(failedTotal_);
    // The pending part appears only after a count, and the error part only after a failure.
    if (pending_) line += QStringLiteral(", pendientes %1").arg(*pending_);
    if (!lastError_.isEmpty()) line += QStringLiteral("; último error: ") + lastError_;
    return line;
}

QByteArray QueueMetrics::exposition() const {
    PrometheusText text;
    rowFamily(text, QStringLiteral("tresvia_queue_rows_sent_total"),
              QStringLiteral("Filas de DOCUMENTOSEMAIL enviadas (estado B) desde el arranque, por TIPODOC"), sent_);
    rowFamily(text, QStringLiteral("tresvia_queue_rows_failed_total"),
              QStringLiteral("Filas de DOCUMENTOSEMAIL fallidas (estado C) desde el arranque, por TIPODOC"), failed_);
    histogramFamily(text, QStringLiteral("tresvia_smtp_duration_seconds"),
                    QStringLiteral("Duración de cada conversación SMTP (conexión, inicio de sesión y envío), en "
                                   "segundos"),
                    smtp_);
    histogramFamily(text, QStringLiteral("tresvia_rendering_duration_seconds"),
                    QStringLiteral("Duración de cada documento PDF generado, en segundos"), rendering_);
    histogramFamily(text, QStringLiteral("tresvia_pass_duration_seconds"),
                    QStringLiteral("Duración de cada pasada por la cola, en segundos"), passes_);
    // The gauge is left out until a count exists, so an unknown number is not shown as 0.
    if (pending_) {
        text.family(QStringLiteral("tresvia_queue_pending_rows"),
                    QStringLiteral("Filas de DOCUMENTOSEMAIL pendientes (estado A)"), PrometheusText::Type::Gauge);
        text.sample(QStringLiteral("tresvia_queue_pending_rows"), {}, static_cast<double>(*pending_));
    }
    return text.text();
}

}  // namespace tresvia
