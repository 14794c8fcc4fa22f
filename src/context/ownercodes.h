// The owner codes under which the ERP files parameters, field settings and authorization grants,
// and the equality conditions its statements select them with.
#pragma once

#include "data/typedvalue.h"

#include <QString>
#include <QStringList>

namespace tresvia {

// "_U_" + the user code: settings that belong to one user.
QString UserOwnerCode(const QString& userCode);
// "_N_" + the level with at least two digits: level 1 gives _N_01.
QString LevelOwnerCode(int level);
// The first owner tried for a parameter of the module: "_ESTACION" for the workstation modules
// 1001 to 1099, "_GENERAL" for the company-wide modules 5001 to 5099, else the user's own code.
QString ParameterOwnerCode(const QString& userCode, int module);

// Each pair written as column, " = ", the literal and one blank, the pairs joined by " And ":
// CodParm = '_N_01'  And Modulo = 901 . Values go through SqlLiteral, so text is always quoted.
QString EqualityConditions(const QStringList& columns, const TypedValues& values);

}  // namespace tresvia
