#include "context/ownercodes.h"

#include "data/sqlliterals.h"

namespace tresvia {

QString UserOwnerCode(const QString& userCode) {
    return QStringLiteral("_U_") + userCode;
}

QString LevelOwnerCode(int level) {
    return QStringLiteral("_N_%1").arg(level, 2, 10, QLatin1Char('0'));
}

QString ParameterOwnerCode(const QString& userCode, int module) {
    if (module >= 1001 && module <= 1099) return QStringLiteral("_ESTACION");
    if (module >= 5001 && module <= 5099) return QStringLiteral("_GENERAL");
    return UserOwnerCode(userCode);
}

QString EqualityConditions(const QStringList& columns, const TypedValues& values) {
    Q_ASSERT(columns.size() == values.size());
    QStringList conditions;
    for (qsizetype i = 0; i < columns.size(); ++i)
        conditions << columns[i] + QStringLiteral(" = ") + SqlLiteral(values[i]) + QLatin1Char(' ');
    return conditions.join(QStringLiteral(" And "));
}

}  // namespace tresvia
