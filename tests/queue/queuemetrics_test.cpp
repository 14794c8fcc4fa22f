/*
 * Tests for QueueMetrics, which counts sent and failed rows per document type, keeps the last
 * error, and tracks the pending rows. From these it builds a short status line and a Prometheus
 * exposition that also carries SMTP, rendering and pass duration histograms. The fixture injects a
 * clock so each test decides when time moves.
 */
#include "queue/queuemetrics.h"

#include "support/qstringprinting.h"

#include <gtest/gtest.h>

using namespace tresvia;
using namespace std::chrono_literals;

namespace {

// The clock returns the field now, which starts at the clock's epoch and moves only when a test
// adds to it.
class QueueMetricsTest : public testing::Test {
protected:
    QueueMetrics::Clock::time_point now{};
    QueueMetrics metrics{[this] { return now; }};
};

// Pending appears only once setPending has been called, even when it is 0. The last error is
// written as type, number and message, and a newer failure replaces an older one.
TEST_F(QueueMetricsTest, StatusLineCountsRowsPendingAndTheLastError) {
    EXPECT_EQ(metrics.statusLine(), "Enviados 0, fallidos 0");
    metrics.setPending(4);
    EXPECT_EQ(metrics.statusLine(), "Enviados 0, fallidos 0, pendientes 4");
    metrics.rowSent("E");
    metrics.rowSent("AV");
    metrics.rowFailed("LP", "01_x", "'x' no es un número entero válido");
    metrics.rowFailed("E", "00000101", "Login denied");
    metrics.setPending(0);
    EXPECT_EQ(metrics.statusLine(), "Enviados 2, fallidos 2, pendientes 0; último error: E 00000101: Login denied");
}

// The error comes from servers and drivers: whatever it holds, the line stays one short line
// that shows no password.
TEST_F(QueueMetricsTest, TheLastErrorIsOneShortLineWithoutPasswords) {
    // CR LF, LF and tab become single spaces, and trailing whitespace is trimmed. Only the value
    // after Password= is masked, so the rest of the connection string stays readable.
    metrics.rowFailed("E", "1", "Login failed\r\nREADY=1\nfor Server=db;Password=S3cret.9;Database=erp\t ");
    const QString line = metrics.statusLine();
    EXPECT_EQ(line, "Enviados 0, fallidos 1; último error: E 1: Login failed READY=1 for Server=db;Password=****;Database=erp");

    // A 500-character message is cut so that the whole "E 2: ..." part is 160 characters, its last
    // one being an ellipsis.
    metrics.rowFailed("E", "2", QString(500, u'x'));
    const QString error = metrics.statusLine().section(QStringLiteral("último error: "), 1);
    EXPECT_EQ(error.size(), 160);
    EXPECT_TRUE(error.startsWith("E 2: xxx"));
    EXPECT_TRUE(error.endsWith(u'…'));
}

// Between two counts every row handled is one pending row less.
TEST_F(QueueMetricsTest, ThePendingRowsAreCountedAtMostOnceASecondAndGoDownWithEachRow) {
    // Timeline with the test clock: before the first setPending the count is unknown (nullopt) and
    // a recount is due. After setPending(3) at 0 ms, no recount is due at 999 ms. One sent, one
    // failed and one deleted row take it from 3 to 0, and a further sent row leaves it at 0 rather
    // than negative. At exactly 1000 ms a recount is due again.
    metrics.rowSent("E");
    EXPECT_EQ(metrics.pending(), std::nullopt);
    EXPECT_TRUE(metrics.pendingCountDue());
    metrics.setPending(3);
    now += 999ms;
    EXPECT_FALSE(metrics.pendingCountDue());
    metrics.rowSent("E");
    metrics.rowFailed("LP", "01_x", "x");
    metrics.rowDeleted();
    EXPECT_EQ(metrics.pending(), 0);
    metrics.rowSent("E");
    EXPECT_EQ(metrics.pending(), 0);
    now += 1ms;
    EXPECT_TRUE(metrics.pendingCountDue());
}

// Before any activity the known types AV, E and LP already have zero series, and every histogram
// is present with count 0.
TEST_F(QueueMetricsTest, ExpositionHasEveryFamilyWithTypesLabelledAndTheKnownTypesFromTheStart) {
    const QString before = QString::fromUtf8(metrics.exposition());
    for (const char* line :
         {"# TYPE tresvia_queue_rows_sent_total counter\n", "tresvia_queue_rows_sent_total{type=\"AV\"} 0\n",
          "tresvia_queue_rows_sent_total{type=\"E\"} 0\n", "tresvia_queue_rows_sent_total{type=\"LP\"} 0\n",
          "# TYPE tresvia_queue_rows_failed_total counter\n", "tresvia_queue_rows_failed_total{type=\"LP\"} 0\n",
          "# TYPE tresvia_smtp_duration_seconds histogram\n", "tresvia_smtp_duration_seconds_count 0\n",
          "# TYPE tresvia_rendering_duration_seconds histogram\n", "# TYPE tresvia_pass_duration_seconds histogram\n"})
        EXPECT_TRUE(before.contains(QLatin1String(line))) << line;
    // Not known before the first pass: no figure rather than a wrong one.
    EXPECT_FALSE(before.contains("tresvia_queue_pending_rows"));

    // An unknown type such as X" gets its own series, with the quote escaped. A failure for AV
    // does not hide E's zero in the failed counter. The 0.3 s SMTP time falls in the 0.5 bucket,
    // not 0.25, and the 0.001 s pass falls in the 0.005 bucket.
    metrics.rowSent("E");
    metrics.rowSent("E");
    metrics.rowSent("X\"");
    metrics.rowFailed("AV", "01", "x");
    metrics.smtpConversation(0.3);
    metrics.rendering(2);
    metrics.pass(0.001);
    metrics.setPending(5);
    const QString after = QString::fromUtf8(metrics.exposition());
    for (const char* line :
         {"tresvia_queue_rows_sent_total{type=\"E\"} 2\n", "tresvia_queue_rows_sent_total{type=\"X\\\"\"} 1\n",
          "tresvia_queue_rows_failed_total{type=\"AV\"} 1\n", "tresvia_queue_rows_failed_total{type=\"E\"} 0\n",
          "tresvia_smtp_duration_seconds_bucket{le=\"0.25\"} 0\n", "tresvia_smtp_duration_seconds_bucket{le=\"0.5\"} 1\n",
          "tresvia_smtp_duration_seconds_sum 0.3\n", "tresvia_rendering_duration_seconds_count 1\n",
          "tresvia_pass_duration_seconds_bucket{le=\"0.005\"} 1\n", "# TYPE tresvia_queue_pending_rows gauge\n",
          "tresvia_queue_pending_rows 5\n"})
        EXPECT_TRUE(after.contains(QLatin1String(line))) << line << "\n" << qPrintable(after);
    // The error text is for the status line; the file holds figures only.
    EXPECT_FALSE(after.contains("último"));
}

}  // namespace
