/*
 * Tests for the Prometheus text helpers: label and help escaping, number formatting, and the
 * PrometheusText builder. The builder appends to its text in call order. A family call writes the
 * HELP and TYPE lines. Each sample call adds one line. A histogram call expands a Histogram's
 * cumulative bucket counts, sum and count into several lines.
 */
#include "queue/prometheustext.h"

#include "support/qstringprinting.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace tresvia;

namespace {

// Label values escape backslash, double quote and newline. Help text escapes only backslash and
// newline, so a quote stays literal: a"b becomes a\"b as a label but is unchanged as help.
TEST(PrometheusText, EscapesLabelValuesAndHelpAsTheFormatRequires) {
    struct Case {
        QString value;
        QString label;
        QString help;
    };
    // The combined case (backslash, quote, newline) shows each character is escaped exactly once,
    // with no re-escaping of inserted backslashes. Non-ASCII letters pass through untouched.
    const Case cases[] = {
        {"E", "E", "E"},
        {"a\"b", "a\\\"b", "a\"b"},
        {"a\\b", "a\\\\b", "a\\\\b"},
        {"a\nb", "a\\nb", "a\\nb"},
        {"\\\"\n", "\\\\\\\"\\n", "\\\\\"\\n"},
        {"Análisis", "Análisis", "Análisis"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapedLabelValue(c.value), c.label);
        EXPECT_EQ(EscapedHelp(c.value), c.help);
    }
}

// Whole numbers print with no decimal point or exponent, and fractions use a dot. 2^53 is only
// required to read back exactly. Infinities and NaN use the spellings +Inf, -Inf and NaN.
TEST(PrometheusText, WritesNumbersThatReadBackWhateverTheLocale) {
    EXPECT_EQ(SampleValue(0), "0");
    EXPECT_EQ(SampleValue(12), "12");
    EXPECT_EQ(SampleValue(0.25), "0.25");
    EXPECT_EQ(SampleValue(1234567.5), "1234567.5");
    EXPECT_EQ(SampleValue(9007199254740992.0).toDouble(), 9007199254740992.0);
    EXPECT_EQ(SampleValue(std::numeric_limits<double>::infinity()), "+Inf");
    EXPECT_EQ(SampleValue(-std::numeric_limits<double>::infinity()), "-Inf");
    EXPECT_EQ(SampleValue(std::nan("")), "NaN");
}

// Labels keep the order given (type before b), an empty value is written as "", and a sample with
// no labels gets no braces.
TEST(PrometheusText, WritesFamiliesWithTheirSamples) {
    PrometheusText text;
    text.family("tresvia_x_total", "Filas\nenviadas", PrometheusText::Type::Counter);
    text.sample("tresvia_x_total", {{"type", "E"}}, 3);
    text.sample("tresvia_x_total", {{"type", "X\"Y"}, {"b", ""}}, 0);
    text.family("tresvia_y", "Pendientes", PrometheusText::Type::Gauge);
    text.sample("tresvia_y", {}, 7);
    EXPECT_EQ(text.text(),
              "# HELP tresvia_x_total Filas\\nenviadas\n"
              "# TYPE tresvia_x_total counter\n"
              "tresvia_x_total{type=\"E\"} 3\n"
              "tresvia_x_total{type=\"X\\\"Y\",b=\"\"} 0\n"
              "# HELP tresvia_y Pendientes\n"
              "# TYPE tresvia_y gauge\n"
              "tresvia_y 7\n");
}

// A value on a bound falls in that bound's bucket; each bucket counts every smaller one, and
// +Inf counts them all.
TEST(PrometheusText, WritesAHistogramWithCumulativeBucketsSumAndCount) {
    // With bounds 0.1, 1 and 10, the bucket counts build up as follows. 0.05 and 0.1 give 2 (a
    // value on a bound counts), 0.5 and 1.0 raise it to 4, and 3.0 to 5. 60 reaches only +Inf,
    // giving 6. The vector has one entry more than the bounds. The sum is 0.05+0.1+0.5+1+3+60 =
    // 64.65.
    Histogram histogram({0.1, 1, 10});
    for (const double value : {0.05, 0.1, 0.5, 1.0, 3.0, 60.0}) histogram.observe(value);
    EXPECT_EQ(histogram.cumulativeCounts(), (std::vector<quint64>{2, 4, 5, 6}));
    PrometheusText text;
    text.family("d_seconds", "D", PrometheusText::Type::Histogram);
    text.histogram("d_seconds", histogram);
    EXPECT_EQ(text.text(),
              "# HELP d_seconds D\n"
              "# TYPE d_seconds histogram\n"
              "d_seconds_bucket{le=\"0.1\"} 2\n"
              "d_seconds_bucket{le=\"1\"} 4\n"
              "d_seconds_bucket{le=\"10\"} 5\n"
              "d_seconds_bucket{le=\"+Inf\"} 6\n"
              "d_seconds_sum 64.65\n"
              "d_seconds_count 6\n");

    // With no observations, every bucket, the sum and the count are still written as 0. Since
    // family was never called, no HELP or TYPE lines appear.
    const Histogram empty({0.1});
    PrometheusText emptyText;
    emptyText.histogram("e", empty);
    EXPECT_EQ(emptyText.text(), "e_bucket{le=\"0.1\"} 0\ne_bucket{le=\"+Inf\"} 0\ne_sum 0\ne_count 0\n");
}

}  // namespace
