#include "context/fieldreads.h"

#include "data/query.h"
#include "data/table.h"
#include "platform/error.h"

#include <QDateTime>
#include <QLocale>
#include <optional>

namespace tresvia {

namespace {

// The text as a value of the same kind as `current`; nothing when it does not convert.
std::optional<QVariant> converted(const QVariant& current, const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() && current.isValid() && current.typeId() != QMetaType::QString) return QVariant();
    bool ok = true;
    switch (current.typeId()) {
    case QMetaType::Int: {
        const int value = trimmed.toInt(&ok);
        return ok ? std::optional<QVariant>(value) : std::nullopt;
    }
    case QMetaType::LongLong: {
        const qint64 value = trimmed.toLongLong(&ok);
        return ok ? std::optional<QVariant>(value) : std::nullopt;
    }
    case QMetaType::Double: {
        double value = QLocale().toDouble(trimmed, &ok);
        if (!ok) value = QLocale::c().toDouble(trimmed, &ok);
        return ok ? std::optional<QVariant>(value) : std::nullopt;
    }
    case QMetaType::QByteArray:
        return QVariant(text.toUtf8());
    default:
        break;
    }
    if (current.typeId() == QMetaType::QDateTime) {
        QDateTime dateTime = QLocale().toDateTime(trimmed, QLocale::ShortFormat);
        if (!dateTime.isValid()) dateTime = QDateTime(QLocale().toDate(trimmed, QLocale::ShortFormat), QTime(0, 0));
        if (!dateTime.isValid()) dateTime = QDateTime::fromString(trimmed, Qt::ISODate);
        if (!dateTime.isValid()) return std::nullopt;
        return QVariant::fromValue(ErpDateTime::fromDateTime(dateTime));
    }
    return QVariant(text);
}

}  // namespace

double FieldNumber(const Query& query, const QString& fieldName) {
    return query.field(fieldName).asFloat();
}

int FieldInteger(const Query& query, const QString& fieldName) {
    return query.field(fieldName).asInteger();
}

QString FieldText(const Query& query, const QString& fieldName) {
    return query.field(fieldName).asString().trimmed();
}

ErpDateTime FieldDate(const Query& query, const QString& fieldName) {
    return query.field(fieldName).asDateTime();
}

void SetFieldText(Query& query, const QString& fieldName, const QString& text) {
    try {
        const std::optional<QVariant> value = converted(query.field(fieldName).value(), text);
        if (value) {
            query.setFieldValue(fieldName, *value);
            return;
        }
    } catch (const Error&) {
    }
    try {
        const QVariant current = query.field(fieldName).value();
        query.setFieldValue(fieldName, converted(current, QString()).value_or(QVariant()));
    } catch (const Error&) {
    }
}

void ReopenTable(Table& table) {
    table.close();
    table.open();
}

void OpenTable(Table& table) {
    table.open();
}

}  // namespace tresvia
