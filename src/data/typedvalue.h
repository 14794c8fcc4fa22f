// One value of a heterogeneous value list, tagged with its kind. The data routines take
// parallel lists of column names and values; the kind decides how a value becomes SQL.
#pragma once

#include "data/erpdatetime.h"

#include <QChar>
#include <QList>
#include <QString>
#include <variant>

namespace tresvia {

class TypedValue {
public:
    enum class Kind { Integer, BigInteger, Boolean, Character, Number, Text, RawSql, DateTime, Other };

    static TypedValue integer(qint32 value) { return {Kind::Integer, qint64(value)}; }
    static TypedValue bigInteger(qint64 value) { return {Kind::BigInteger, value}; }
    static TypedValue boolean(bool value) { return {Kind::Boolean, value}; }
    static TypedValue character(QChar value) { return {Kind::Character, value}; }
    static TypedValue number(double value) { return {Kind::Number, value}; }
    static TypedValue text(QString value) { return {Kind::Text, std::move(value)}; }
    // Text that already is SQL (an expression, a sub-select) and goes in without quotes.
    static TypedValue rawSql(QString value) { return {Kind::RawSql, std::move(value)}; }
    static TypedValue dateTime(ErpDateTime value) { return {Kind::DateTime, value}; }
    // Anything the builders cannot put into SQL; it becomes empty text.
    static TypedValue other() { return {Kind::Other, std::monostate{}}; }

    Kind kind() const { return kind_; }
    // Each accessor reads its own kinds and gives the neutral value for any other kind.
    qint64 integerValue() const;   // integer, big integer
    bool booleanValue() const;
    QChar characterValue() const;
    double numberValue() const;
    QString textValue() const;     // text, raw SQL
    ErpDateTime dateTimeValue() const;

private:
    using Storage = std::variant<std::monostate, qint64, bool, QChar, double, QString, ErpDateTime>;
    TypedValue(Kind kind, Storage value) : kind_(kind), value_(std::move(value)) {}

    template <typename T>
    T get() const {
        const T* value = std::get_if<T>(&value_);
        return value ? *value : T{};
    }

    Kind kind_;
    Storage value_;
};

using TypedValues = QList<TypedValue>;

inline qint64 TypedValue::integerValue() const { return get<qint64>(); }
inline bool TypedValue::booleanValue() const { return get<bool>(); }
inline QChar TypedValue::characterValue() const { return get<QChar>(); }
inline double TypedValue::numberValue() const { return get<double>(); }
inline QString TypedValue::textValue() const { return get<QString>(); }
inline ErpDateTime TypedValue::dateTimeValue() const { return get<ErpDateTime>(); }

}  // namespace tresvia
