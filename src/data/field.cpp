/*
 * Wraps one column value of the current row in a Field and converts it on demand. number() is the
 * shared numeric path: the integer, float, boolean and date-time readers fall back on it for any
 * type they do not handle directly. ERP date-times are stored as ErpDateTime and become QDateTime
 * only when read through value() or asString().
 */
#include "data/field.h"

#include "platform/error.h"

#include <QLocale>
#include <cmath>

namespace tresvia {
namespace {

bool isDateTime(const QVariant& value) {
    return value.metaType() == QMetaType::fromType<ErpDateTime>();
}

}  // namespace

// NULL is stored as an invalid QVariant, so validity alone decides.
bool Field::isNull() const { return !value_.isValid(); }

QVariant Field::value() const {
    if (isDateTime(value_)) return value_.value<ErpDateTime>().toDateTime();
    return value_;
}

// A double is written with up to 15 significant digits, in the current locale and with no
// thousands separator. For example, in a locale that uses a decimal comma, 1234.5 reads "1234,5".
QString Field::asString() const {
    switch (value_.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::Double: {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(value_.toDouble(), 'g', 15);
    }
    case QMetaType::QByteArray:
        return QString::fromUtf8(value_.toByteArray());
    default:
        break;
    }
    if (isDateTime(value_)) {
        const ErpDateTime dateTime = value_.value<ErpDateTime>();
        const QLocale locale;
        // As the ERP shows a date-time: the date alone when it falls at midnight.
        if (dateTime.time() == QTime(0, 0)) return locale.toString(dateTime.date(), QLocale::ShortFormat);
        return locale.toString(dateTime.toDateTime(), QLocale::ShortFormat);
    }
    return value_.toString();
}

// NULL reads as 0 and a date-time reads as its day count. Text is trimmed before it is parsed, so
// " 12 " is 12. Anything that does not parse throws an error that names the field and shows the
// raw value.
double Field::number() const {
    if (isNull()) return 0;
    if (isDateTime(value_)) return value_.value<ErpDateTime>().days();
    bool ok = false;
    const double result = value_.typeId() == QMetaType::QString
                              ? value_.toString().trimmed().toDouble(&ok)
                              : value_.toDouble(&ok);
    if (!ok)
        throw Error(QStringLiteral("El campo %1 no contiene un número: '%2'")
                        .arg(name_, value_.toString()));
    return result;
}

int Field::asInteger() const { return static_cast<int>(asLargeInt()); }

qint64 Field::asLargeInt() const {
    switch (value_.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return value_.toLongLong();
    default:
        // Decimal columns round half to even, as the ERP converts floats to integers.
        return static_cast<qint64>(std::nearbyint(number()));
    }
}

double Field::asFloat() const { return number(); }

// Non-text values go through number(), so NULL is false. Text is true only for "true" in any case,
// or for a number above 0. Other text, such as "false" or "abc", is false and does not throw.
bool Field::asBoolean() const {
    if (value_.typeId() != QMetaType::QString) return number() > 0;
    const QString text = value_.toString().trimmed();
    if (text.compare(u"true", Qt::CaseInsensitive) == 0) return true;
    bool ok = false;
    const double flag = text.toDouble(&ok);
    return ok && flag > 0;
}

ErpDateTime Field::asDateTime() const {
    if (isDateTime(value_)) return value_.value<ErpDateTime>();
    if (value_.typeId() == QMetaType::QString) {
        // Text must be an ISO date-time, optionally with milliseconds. Any other value type is
        // taken as a day count, so NULL gives ErpDateTime(0).
        const QDateTime parsed = QDateTime::fromString(value_.toString().trimmed(), Qt::ISODateWithMs);
        if (!parsed.isValid())
            throw Error(QStringLiteral("El campo %1 no contiene una fecha: '%2'")
                            .arg(name_, value_.toString()));
        return ErpDateTime::fromDateTime(parsed);
    }
    return ErpDateTime(number());
}

QByteArray Field::asBytes() const {
    // Text is returned as its UTF-8 bytes.
    if (value_.typeId() == QMetaType::QString) return value_.toString().toUtf8();
    return value_.toByteArray();
}

}  // namespace tresvia
