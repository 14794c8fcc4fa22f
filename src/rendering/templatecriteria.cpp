#include "rendering/templatecriteria.h"

#include "data/sqlliterals.h"
#include "platform/error.h"

namespace tresvia {

namespace {

QString sqlOperator(SearchOperator op)
{
    switch (op) {
    case SearchOperator::Equal: return QStringLiteral("=");
    case SearchOperator::NotEqual: return QStringLiteral("<>");
    case SearchOperator::LessThan: return QStringLiteral("<");
    case SearchOperator::LessThanOrEqualTo: return QStringLiteral("<=");
    case SearchOperator::GreaterThan: return QStringLiteral(">");
    case SearchOperator::GreaterThanOrEqualTo: return QStringLiteral(">=");
    case SearchOperator::Like: return QStringLiteral("LIKE");
    case SearchOperator::NotLike: return QStringLiteral("NOT LIKE");
    }
    return {};
}

// A date-time criterion compares with the text it is shown as (already a quoted literal or
// NULL); every other kind goes in as its own literal, never as the raw text.
QString criterionLiteral(const TypedValue& value)
{
    return value.kind() == TypedValue::Kind::DateTime ? ValueText(value) : SqlLiteral(value);
}

}  // namespace

QString ValueText(const TypedValue& value)
{
    switch (value.kind()) {
    case TypedValue::Kind::Integer:
    case TypedValue::Kind::BigInteger: return QString::number(value.integerValue());
    case TypedValue::Kind::Boolean: return value.booleanValue() ? QStringLiteral("1") : QStringLiteral("0");
    case TypedValue::Kind::Character: return QString(value.characterValue());
    case TypedValue::Kind::Number: return SqlNumber(value.numberValue());
    case TypedValue::Kind::Text: return value.textValue();
    case TypedValue::Kind::DateTime: return SqlDateTime(SqlDateTimeMode::CurrentTime, value.dateTimeValue());
    case TypedValue::Kind::RawSql:
    case TypedValue::Kind::Other: return {};
    }
    return {};
}

QString narrowedStatement(const StoredTemplate& storedTemplate, const QStringList& fields, const TypedValues& values,
                          const SearchOperators& operators, int tag)
{
    if (fields.size() != values.size() || fields.size() != operators.size())
        throw Error(QStringLiteral("Los criterios de búsqueda no tienen tantos valores y operadores como campos"));
    const QString view = u'[' + storedTemplate.pipeline + u']';
    QStringList conditions;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (ValueText(values[i]).isEmpty())
            continue;
        if (!isPlainSqlName(fields[i]))
            throw Error(QStringLiteral("Campo de búsqueda no válido: ") + fields[i]);
        conditions << view + QStringLiteral(".[") + fields[i] + QStringLiteral("] ") + sqlOperator(operators[i]) + u' '
                          + criterionLiteral(values[i]);
    }
    QString sql = storedTemplate.sql;
    sql.replace(QStringLiteral("{Tag}"), QString::number(tag));
    // The line break keeps a trailing comment of the view from swallowing the rest.
    QString statement = QStringLiteral("SELECT * FROM (\r\n") + sql + QStringLiteral("\r\n) AS ") + view;
    if (!conditions.isEmpty())
        statement += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    if (!storedTemplate.orderBy.trimmed().isEmpty())
        statement += QStringLiteral(" ORDER BY ") + storedTemplate.orderBy;
    return statement;
}

bool isPriceListRequest(const TypedValues& values)
{
    return !values.isEmpty() && ValueText(values.first()) == u"LP";
}

int priceListTag(const TypedValues& values)
{
    const QString text = values.size() > 1 ? ValueText(values[1]).trimmed() : QString();
    const qsizetype underscore = text.indexOf(u'_');
    bool ok = false;
    const int tag = underscore < 0 ? 0 : text.mid(underscore + 1).toInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("'%1' no es un número entero válido").arg(underscore < 0 ? text : text.mid(underscore + 1)));
    return tag;
}

}  // namespace tresvia
