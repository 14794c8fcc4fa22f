/*
 * Reads an ERP parameter for a user from SSPARM and SSPARD over the server connection.
 * LoadParameter starts from ApplyParameterDefaults and loads the user's profile. It then asks
 * FindStoredSwitches for the first owner with an SSPARM row, trying the module's owner code before
 * the level's owner code. Only when a row is found are its switches taken and that same owner's
 * SSPARD rows read over the values. ReadParameterFlags runs the whole load and keeps two of the
 * three switches.
 */
#include "context/parameterstore.h"

#include "context/ownercodes.h"
#include "context/parameterdefaults.h"
#include "context/userprofile.h"
#include "data/fmdatam.h"
#include "data/query.h"

namespace tresvia {

namespace {

// Both tables share this key, so the switch row and its value rows are always selected by the same
// owner, module and parameter.
QString parameterConditions(const QString& owner, int module, int parameter) {
    return EqualityConditions(
        {QStringLiteral("CodParm"), QStringLiteral("Modulo"), QStringLiteral("Parametro")},
        {TypedValue::text(owner), TypedValue::integer(module), TypedValue::integer(parameter)});
}

std::optional<ParameterSwitches> readSwitches(const QString& owner, int module, int parameter) {
    Query query(fmDataM().SrvConnection);
    query.setSql(QStringLiteral("Select * from SSPARM Where ") + parameterConditions(owner, module, parameter));
    query.open();
    // No row means this owner holds nothing, and FindStoredSwitches then tries the next owner.
    if (query.isEmpty()) return std::nullopt;
    return ParameterSwitches{query.field(QStringLiteral("Activo")).asInteger() != 0,
                             query.field(QStringLiteral("Habilitado")).asInteger() != 0,
                             query.field(QStringLiteral("Clave")).asInteger() != 0};
}

void readValues(const QString& owner, int module, int parameter, ParameterValues& values) {
    Query query(fmDataM().SrvConnection);
    query.setSql(QStringLiteral("Select * from SSPARD Where ") + parameterConditions(owner, module, parameter) +
                 QStringLiteral("Order by NoData"));
    query.open();
    for (query.first(); !query.eof(); query.next()) {
        const int entry = query.field(QStringLiteral("NoData")).asInteger();
        // Rows numbered outside 1 to 100 are skipped, because operator[] uses at() and would throw
        // on them.
        if (!ParameterValues::isEntry(entry)) continue;
        ParameterValue& value = values[entry];
        // Resetting first drops whatever the defaults put in this entry, so only the field of the
        // stored kind carries a value.
        value = ParameterValue();
        value.kind = query.field(QStringLiteral("TipoData")).asInteger();
        switch (value.kind) {
        case ParameterKind::Integer:
            value.integerValue = query.field(QStringLiteral("IData")).asInteger();
            break;
        case ParameterKind::Text:
            value.textValue = query.field(QStringLiteral("SData")).asString().left(ParameterValues::kTextLength);
            break;
        case ParameterKind::Decimal:
            value.decimalValue = query.field(QStringLiteral("FData")).asFloat();
            break;
        // An unknown kind keeps its number but carries no value.
        default:
            break;
        }
    }
}

}  // namespace

std::optional<StoredSwitches> FindStoredSwitches(const QString& owner, const QString& levelOwner,
                                                 int module, int parameter) {
    if (auto switches = readSwitches(owner, module, parameter)) return StoredSwitches{owner, *switches};
    if (levelOwner.isEmpty()) return std::nullopt;
    if (auto switches = readSwitches(levelOwner, module, parameter)) return StoredSwitches{levelOwner, *switches};
    return std::nullopt;
}

Parameter LoadParameter(const QString& userCode, int module, int parameter) {
    // Defaults come first, so every early return below still hands back a complete parameter.
    Parameter result = ApplyParameterDefaults(module, parameter);
    QString user = userCode;
    // The profile must be loaded before userProfile().level is read for the level owner below.
    if (!LoadUserProfile(user)) return result;
    const std::optional<StoredSwitches> stored = FindStoredSwitches(
        ParameterOwnerCode(user, module), LevelOwnerCode(userProfile().level), module, parameter);
    if (!stored) return result;
    result.switches = stored->switches;
    readValues(stored->owner, module, parameter, result.values);
    return result;
}

ParameterFlags ReadParameterFlags(const QString& userCode, int module, int parameter) {
    const ParameterSwitches switches = LoadParameter(userCode, module, parameter).switches;
    return {switches.active, switches.enabled};
}

}  // namespace tresvia
