#include "data/connectionstring.h"

#include "data/databaseerror.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace tresvia {
namespace {

DatabaseError malformed() {
    // The text may hold the password, so no part of it goes into the message.
    return DatabaseError(QStringLiteral("La cadena de conexión no tiene un formato válido"));
}

QHash<QString, QString> parseKeyValues(const QString& text) {
    QHash<QString, QString> values;
    qsizetype pos = 0;
    const qsizetype size = text.size();
    const auto skipBlanks = [&] {
        while (pos < size && text.at(pos).isSpace()) ++pos;
    };
    while (pos < size) {
        if (text.at(pos) == u';' || text.at(pos).isSpace()) {
            ++pos;
            continue;
        }
        const qsizetype equals = text.indexOf(u'=', pos);
        const qsizetype semicolon = text.indexOf(u';', pos);
        if (equals < 0 || (semicolon >= 0 && semicolon < equals)) throw malformed();
        const QString key = text.mid(pos, equals - pos).trimmed().toLower();
        pos = equals + 1;
        skipBlanks();
        QString value;
        if (pos < size && (text.at(pos) == u'"' || text.at(pos) == u'\'')) {
            const QChar quote = text.at(pos++);
            for (;;) {
                if (pos >= size) throw malformed();
                const QChar c = text.at(pos++);
                if (c != quote) {
                    value.append(c);
                } else if (pos < size && text.at(pos) == quote) {
                    value.append(quote);
                    ++pos;
                } else {
                    break;
                }
            }
            skipBlanks();
            if (pos < size && text.at(pos) != u';') throw malformed();
        } else {
            const qsizetype end = semicolon < 0 ? size : semicolon;
            value = text.mid(pos, end - pos).trimmed();
            pos = end;
        }
        values.insert(key, value);
    }
    return values;
}

QString firstOf(const QHash<QString, QString>& values, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const auto found = values.constFind(QLatin1String(key));
        if (found != values.constEnd()) return *found;
    }
    return {};
}

// ODBC values holding a separator are wrapped in braces. The standard form doubles a closing
// brace inside; FreeTDS instead reads a braced value up to the first "};" and unescapes
// nothing, so it takes the value as it is and cannot take one holding "};".
QString odbcValue(const QString& value, bool freeTds) {
    static const QString special = QStringLiteral(";{}=");
    const bool needsBraces =
        std::any_of(value.begin(), value.end(), [](QChar c) { return special.contains(c); }) ||
        value != value.trimmed();
    if (!needsBraces) return value;
    if (freeTds) {
        if (value.contains(QLatin1String("};")))
            throw DatabaseError(QStringLiteral(
                "La cadena de conexión tiene un valor con \"};\", que el controlador FreeTDS no admite"));
        return u'{' + value + u'}';
    }
    QString escaped = value;
    escaped.replace(u'}', QStringLiteral("}}"));
    return u'{' + escaped + u'}';
}

struct DataSource {
    QString host;
    QString instance;
    QString port;
};

DataSource parseDataSource(QString text) {
    text = text.trimmed();
    if (text.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive)) text = text.mid(4).trimmed();
    DataSource source;
    if (const qsizetype comma = text.indexOf(u','); comma >= 0) {
        source.host = text.left(comma).trimmed();
        source.port = text.mid(comma + 1).trimmed();
    } else if (const qsizetype backslash = text.indexOf(u'\\'); backslash >= 0) {
        source.host = text.left(backslash).trimmed();
        source.instance = text.mid(backslash + 1).trimmed();
    } else {
        source.host = text;
    }
    if (source.host == u"." || source.host.compare(u"(local)", Qt::CaseInsensitive) == 0)
        source.host = QStringLiteral("localhost");
    return source;
}

// Where the value that starts at `from` ends. A braced value is taken up to the first "};",
// which covers both the standard form (closing braces doubled) and FreeTDS's (none escaped).
// A value left open runs to the end of its line, so that nothing of it shows.
qsizetype valueEnd(const QString& text, qsizetype from) {
    qsizetype lineEnd = from;
    while (lineEnd < text.size() && text.at(lineEnd) != u'\n' && text.at(lineEnd) != u'\r') ++lineEnd;
    if (from == lineEnd) return from;
    const QChar first = text.at(from);
    if (first == u'"' || first == u'\'') {
        for (qsizetype pos = from + 1; pos < lineEnd; ++pos) {
            if (text.at(pos) != first) continue;
            if (pos + 1 < lineEnd && text.at(pos + 1) == first) {
                ++pos;
                continue;
            }
            return pos + 1;
        }
        return lineEnd;
    }
    const qsizetype stop = text.indexOf(first == u'{' ? QStringLiteral("};") : QStringLiteral(";"), from);
    if (stop < 0 || stop > lineEnd) return lineEnd;
    return first == u'{' ? stop + 1 : stop;
}

bool isFreeTds(const QString& driver) {
    return driver.compare(u"FreeTDS", Qt::CaseInsensitive) == 0 ||
           driver.contains(QLatin1String("libtdsodbc"), Qt::CaseInsensitive);
}

}  // namespace

ConnectionSettings parseAdoConnectionString(const QString& text) {
    const QHash<QString, QString> values = parseKeyValues(text);
    return {firstOf(values, {"data source", "server", "address"}),
            firstOf(values, {"user id", "uid", "user"}), firstOf(values, {"password", "pwd"}),
            firstOf(values, {"initial catalog", "database"})};
}

QString odbcConnectionString(const ConnectionSettings& settings, const QString& odbcDriver) {
    // With nothing configured the driver manager is asked for nothing, and answers with its
    // own "no data source" error, just as the ADO provider does.
    if (settings.dataSource.isEmpty() && settings.userId.isEmpty() &&
        settings.password.isEmpty() && settings.initialCatalog.isEmpty())
        return {};
    const bool freeTds = isFreeTds(odbcDriver);
    const DataSource source = parseDataSource(settings.dataSource);

    QString server = source.host;
    if (!source.instance.isEmpty()) server += u'\\' + source.instance;
    if (!freeTds && !source.port.isEmpty()) server += u',' + source.port;

    QString driverName = odbcDriver;
    driverName.replace(u'}', QStringLiteral("}}"));
    QStringList parts{QStringLiteral("DRIVER={%1}").arg(driverName)};
    const auto add = [&parts, freeTds](const char* key, const QString& value) {
        if (!value.isEmpty()) parts.append(QLatin1String(key) + u'=' + odbcValue(value, freeTds));
    };
    add("SERVER", server);
    if (freeTds) add("PORT", source.port);
    add("UID", settings.userId);
    add("PWD", settings.password);
    add("DATABASE", settings.initialCatalog);
    if (freeTds) {
        parts.append(QStringLiteral("TDS_Version=7.4"));
        parts.append(QStringLiteral("ClientCharset=UTF-8"));
    }
    return parts.join(u';');
}

QString quoteAdoValue(const QString& value) {
    const bool needsQuotes = value.contains(u';') || value.contains(u'"') ||
                             value.contains(u'\'') || value != value.trimmed();
    if (!needsQuotes) return value;
    QString escaped = value;
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

QString withPasswordsMasked(QString text) {
    static const QString mask = QStringLiteral("****");
    // A key stands at the start of the text or after a character that cannot be part of a word:
    // "OldPwd=" or "XPWD=" are not keys of a connection string.
    static const QRegularExpression key(QStringLiteral("(?<![\\w])(?:password|pwd)[ \\t]*=[ \\t]*"),
                                        QRegularExpression::CaseInsensitiveOption);
    qsizetype from = 0;
    for (QRegularExpressionMatch match = key.match(text, from); match.hasMatch(); match = key.match(text, from)) {
        const qsizetype start = match.capturedEnd();
        text.replace(start, valueEnd(text, start) - start, mask);
        from = start + mask.size();
    }
    return text;
}

}  // namespace tresvia
