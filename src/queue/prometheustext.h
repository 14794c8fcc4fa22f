// The Prometheus text exposition format, as node_exporter's textfile collector reads it: metric
// families with their HELP and TYPE lines, samples with escaped label values, and histograms
// with cumulative buckets.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace tresvia {

// Observations counted per bucket; the exposition makes the counts cumulative.
class Histogram {
public:
    // Upper bounds, ascending; the +Inf bucket is implied.
    explicit Histogram(std::vector<double> upperBounds);

    void observe(double value);

    const std::vector<double>& upperBounds() const { return upperBounds_; }
    // One count per upper bound and a last one for +Inf, each holding every smaller bucket.
    std::vector<quint64> cumulativeCounts() const;
    double sum() const { return sum_; }
    quint64 count() const { return count_; }

private:
    std::vector<double> upperBounds_;
    std::vector<quint64> counts_;  // per bound, then +Inf
    double sum_ = 0;
    quint64 count_ = 0;
};

using Labels = std::vector<std::pair<QString, QString>>;

class PrometheusText {
public:
    enum class Type { Counter, Gauge, Histogram };

    // Starts a family: its samples follow with the same name.
    void family(const QString& name, const QString& help, Type type);
    void sample(const QString& name, const Labels& labels, double value);
    // The family's _bucket, _sum and _count samples.
    void histogram(const QString& name, const Histogram& histogram);

    QByteArray text() const { return text_.toUtf8(); }

private:
    QString text_;
};

// A label value as the format writes it between its quotes: backslash, double quote and line
// feed escaped.
QString EscapedLabelValue(const QString& value);
// A HELP text: backslash and line feed escaped.
QString EscapedHelp(const QString& help);
// Shortest form that reads back as the same number; +Inf, -Inf and NaN as the format spells them.
QString SampleValue(double value);

}  // namespace tresvia
