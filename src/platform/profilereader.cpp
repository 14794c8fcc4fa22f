#include "platform/profilereader.h"

#include "platform/windows1252.h"

#include <QFile>
#include <QStringView>
#include <optional>

namespace tresvia {
namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

QStringView trimBlanks(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.mid(begin, end - begin);
}

QStringView withoutEnclosingQuotes(QStringView value) {
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// The name of a "[name]" line, or nothing for any other line.
std::optional<QStringView> sectionName(QStringView line) {
    if (line.isEmpty() || line.front() != u'[') return std::nullopt;
    const qsizetype close = line.indexOf(u']');
    return trimBlanks(close < 0 ? line.mid(1) : line.mid(1, close - 1));
}

}  // namespace

ProfileReader::ProfileReader(QByteArray contents) : text_(fromWindows1252(contents)) {}

ProfileReader ProfileReader::fromFile(const QString& path) {
    QFile file(path);
    return ProfileReader(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

QString ProfileReader::value(const QString& section, const QString& key, const QString& defaultValue) const {
    bool inSection = false;
    for (QStringView line : QStringView(text_).split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        line = trimBlanks(line);
        if (const auto name = sectionName(line)) {
            // Only the first section of that name counts; a later one with the same name
            // is never searched.
            if (inSection) return defaultValue;
            inSection = name->compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection) continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0 || trimBlanks(line.left(equals)).compare(key, Qt::CaseInsensitive) != 0) continue;
        return withoutEnclosingQuotes(trimBlanks(line.mid(equals + 1))).left(kValueLimit).toString();
    }
    return defaultValue;
}

}  // namespace tresvia
