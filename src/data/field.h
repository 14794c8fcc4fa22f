// One column of a dataset's current row, read with the conversions the ERP's code expects.
#pragma once

#include "data/erpdatetime.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace tresvia {

// Rows hold int, qint64, double (decimal and money columns too: BCD off), ErpDateTime,
// QString or QByteArray values; NULL is an invalid QVariant.
class Field {
public:
    Field(QString name, QVariant value) : name_(std::move(name)), value_(std::move(value)) {}
    const QString& name() const { return name_; }
    bool isNull() const;
    QVariant value() const;           // NULL gives a null QVariant; date-times as QDateTime
    QString asString() const;         // NULL gives ""
    int asInteger() const;            // NULL gives 0; throws Error for text that is no number
    qint64 asLargeInt() const;
    double asFloat() const;
    bool asBoolean() const;           // numbers above 0 are true, as the ERP stores flags
    ErpDateTime asDateTime() const;   // NULL gives 0
    QByteArray asBytes() const;

private:
    double number() const;
    QString name_;
    QVariant value_;
};

}  // namespace tresvia
