#include "data/sqlliterals.h"

#include "platform/error.h"

#include <QLocale>
#include <QThread>

namespace tresvia {
namespace {

QString quoted(QString text) {
    text.replace(u'\'', QStringLiteral("''"));
    return u'\'' + text + u'\'';
}

}  // namespace

QString SqlLiteral(const TypedValue& value) {
    switch (value.kind()) {
    case TypedValue::Kind::Integer:
    case TypedValue::Kind::BigInteger:
        return QString::number(value.integerValue());
    case TypedValue::Kind::Boolean:
        return value.booleanValue() ? QStringLiteral("1") : QStringLiteral("0");
    case TypedValue::Kind::Character:
        // A lone quote character would leave the literal open; doubled, it stays one char.
        return quoted(QString(value.characterValue()));
    case TypedValue::Kind::Number:
        return SqlNumber(value.numberValue());
    case TypedValue::Kind::Text:
        return quoted(value.textValue());
    case TypedValue::Kind::RawSql:
        return value.textValue();
    case TypedValue::Kind::DateTime:
        return SqlDateTime(SqlDateTimeMode::UniqueCurrentTime, value.dateTimeValue());
    case TypedValue::Kind::Other:
        break;
    }
    return {};
}

QString SqlNumber(double value) {
    // QString::number ignores the locale, so "." is the separator whatever the user set.
    QString text = QString::number(value, 'f', 7);
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
    if (text.isEmpty() || text == u"-0") return QStringLiteral("0");
    return text;
}

QString SqlExactNumber(double value) {
    const QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    return text == u"-0" ? QStringLiteral("0") : text;
}

QString SqlDate(ErpDateTime value) {
    if (value.isZero()) return QStringLiteral("NULL");
    return u'\'' + value.date().toString(u"yyyy-MM-dd") + u'\'';
}

QString SqlDateTime(int mode, ErpDateTime value) {
    if (value.isZero()) return QStringLiteral("NULL");
    const QDate date = value.date();
    QTime time = value.time();
    switch (mode) {
    case SqlDateTimeMode::CurrentTime:
    case SqlDateTimeMode::UniqueCurrentTime:
        time = QTime::currentTime();
        break;
    case SqlDateTimeMode::DateOnly:
        time = QTime(0, 0);
        break;
    case SqlDateTimeMode::EndOfDay:
        time = QTime(23, 59, 59, 998);
        break;
    default:
        break;
    }
    const QString literal = u'\'' + date.toString(u"yyyy-MM-dd") + u' ' +
                            time.toString(u"hh:mm:ss.zzz") + u'\'';
    if (mode == SqlDateTimeMode::UniqueCurrentTime) QThread::msleep(10);
    return literal;
}

QString SqlDateOnlyExpr(const QString& expression) {
    return QStringLiteral("SUBSTRING(CONVERT(VARCHAR,") + expression + QStringLiteral(",120),1,10)");
}

QString SqlCondition(const QStringList& columns, const TypedValues& values) {
    if (columns.size() != values.size())
        throw Error(QStringLiteral("SqlCondition: %1 columnas y %2 valores")
                        .arg(columns.size())
                        .arg(values.size()));
    QStringList terms;
    for (qsizetype i = 0; i < columns.size(); ++i)
        terms.append(u'(' + columns.at(i) + u'=' + SqlLiteral(values.at(i)) + u')');
    return terms.join(QStringLiteral(" And "));
}

}  // namespace tresvia
