/*
 * Writes the Prometheus text format into one growing string. Histogram keeps a plain count per
 * bucket plus a sum and a total, and the writer turns the counts into running totals.
 * PrometheusText appends a HELP and TYPE header per family, then that family's sample lines,
 * escaping help and label values and printing numbers in the C locale. A family call must come
 * before the samples or histogram written under its name.
 */
#include "queue/prometheustext.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace tresvia {

Histogram::Histogram(std::vector<double> upperBounds)
    : upperBounds_(std::move(upperBounds)), counts_(upperBounds_.size() + 1, 0) {}

void Histogram::observe(double value) {
    // A bucket holds the values up to and including its bound.
    const auto bucket = std::lower_bound(upperBounds_.begin(), upperBounds_.end(), value) - upperBounds_.begin();
    ++counts_[static_cast<std::size_t>(bucket)];
    sum_ += value;
    ++count_;
}

std::vector<quint64> Histogram::cumulativeCounts() const {
    std::vector<quint64> cumulative(counts_.size());
    quint64 total = 0;
    // A running total: counts {1, 0, 2} become {1, 1, 3}, so the last entry equals the number of
    // observations.
    for (std::size_t i = 0; i < counts_.size(); ++i) cumulative[i] = total += counts_[i];
    return cumulative;
}

QString EscapedLabelValue(const QString& value) {
    QString escaped = value;
    // Backslashes are escaped first, so the ones added before quotes and for line feeds are not
    // doubled.
    return escaped.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'"', QStringLiteral("\\\""))
        .replace(u'\n', QStringLiteral("\\n"));
}

QString EscapedHelp(const QString& help) {
    QString escaped = help;
    return escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'\n', QStringLiteral("\\n"));
}

QString SampleValue(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("+Inf") : QStringLiteral("-Inf");
    // The C locale whatever the machine's: a decimal comma would not parse.
    return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
}

void PrometheusText::family(const QString& name, const QString& help, Type type) {
    // Indexed by the enum, so these names must stay in its order.
    static const char* const typeNames[] = {"counter", "gauge", "histogram"};
    text_ += QStringLiteral("# HELP %1 %2\n# TYPE %1 %3\n")
                 .arg(name, EscapedHelp(help), QLatin1String(typeNames[static_cast<int>(type)]));
}

void PrometheusText::sample(const QString& name, const Labels& labels, double value) {
    text_ += name;
    if (!labels.empty()) {
        QStringList pairs;
        for (const auto& [label, labelValue] : labels) pairs << label + QStringLiteral("=\"") + EscapedLabelValue(labelValue) + u'"';
        text_ += u'{' + pairs.join(u',') + u'}';
    }
    text_ += u' ' + SampleValue(value) + u'\n';
}

void PrometheusText::histogram(const QString& name, const Histogram& histogram) {
    const std::vector<quint64> cumulative = histogram.cumulativeCounts();
    const QString bucket = name + QStringLiteral("_bucket");
    for (std::size_t i = 0; i < histogram.upperBounds().size(); ++i)
        sample(bucket, {{QStringLiteral("le"), SampleValue(histogram.upperBounds()[i])}}, static_cast<double>(cumulative[i]));
    // The +Inf bucket carries the running total over every slot, which is every observation.
    sample(bucket, {{QStringLiteral("le"), QStringLiteral("+Inf")}}, static_cast<double>(cumulative.back()));
    sample(name + QStringLiteral("_sum"), {}, histogram.sum());
    sample(name + QStringLiteral("_count"), {}, static_cast<double>(histogram.count()));
}

}  // namespace tresvia
