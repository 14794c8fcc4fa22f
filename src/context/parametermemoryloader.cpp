#include "context/parametermemoryloader.h"

#include "context/ownercodes.h"
#include "context/parameterdefaults.h"
#include "context/parametermemory.h"
#include "context/userprofile.h"
#include "data/fmdatam.h"
#include "data/query.h"
#include "data/sqlliterals.h"

#include <QLocale>

#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace tresvia {

namespace {

using ModuleParameter = std::pair<int, int>;

struct OwnedSwitches {
    std::optional<ParameterSwitches> first;  // the module's own owner: user, workstation or company
    std::optional<ParameterSwitches> level;
};

// Every owner a parameter of this user may be filed under, as an In list.
QString ownerList(const QString& userCode, const QString& levelOwner) {
    const QStringList owners{UserOwnerCode(userCode), ParameterOwnerCode(userCode, 1001),
                             ParameterOwnerCode(userCode, 5001), levelOwner};
    QStringList literals;
    for (const QString& owner : owners) literals << SqlLiteral(TypedValue::text(owner));
    return literals.join(QStringLiteral(", "));
}

QString valueText(const ParameterValue& value) {
    switch (value.kind) {
    case ParameterKind::Integer:
        return QString::number(value.integerValue);
    case ParameterKind::Text:
        // The memory trims its fields and splits at its separator: a text with outer blanks or
        // a þ comes back trimmed or cut, a limit of the format itself.
        return value.textValue;
    case ParameterKind::Decimal:
        // Plain digits and a point, as many as it takes for the memory's tolerant reader to
        // give back the very double LoadParameter read, whatever scale the column has.
        return QString::number(value.decimalValue, 'f', QLocale::FloatingPointShortest);
    default:
        return {};
    }
}

QString line(std::initializer_list<QString> fields) {
    return QStringList(fields).join(kParameterMemorySeparator);
}

QString flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

QStringList ParameterMemoryLines(const QString& userCode) {
    QString user = userCode;
    if (!LoadUserProfile(user)) return {};
    const QString levelOwner = LevelOwnerCode(userProfile().level);
    const QString owners = ownerList(user, levelOwner);

    std::map<ModuleParameter, OwnedSwitches> stored;
    {
        Query query(fmDataM().SrvConnection);
        query.setSql(QStringLiteral("Select CodParm, Modulo, Parametro, Activo, Habilitado, Clave from SSPARM "
                                    "Where CodParm In (%1) Order by Modulo, Parametro")
                         .arg(owners));
        query.open();
        for (query.first(); !query.eof(); query.next()) {
            const QString owner = query.field(QStringLiteral("CodParm")).asString().trimmed();
            const int module = query.field(QStringLiteral("Modulo")).asInteger();
            const ParameterSwitches switches{query.field(QStringLiteral("Activo")).asInteger() != 0,
                                             query.field(QStringLiteral("Habilitado")).asInteger() != 0,
                                             query.field(QStringLiteral("Clave")).asInteger() != 0};
            OwnedSwitches& slot = stored[{module, query.field(QStringLiteral("Parametro")).asInteger()}];
            // A workstation or company row counts only in its own modules, as LoadParameter
            // never asks for it elsewhere.
            if (owner == ParameterOwnerCode(user, module)) slot.first = switches;
            else if (owner == levelOwner) slot.level = switches;
        }
    }

    std::map<std::tuple<QString, int, int>, std::map<int, ParameterValue>> values;
    {
        Query query(fmDataM().SrvConnection);
        query.setSql(QStringLiteral("Select CodParm, Modulo, Parametro, NoData, TipoData, IData, SData, FData "
                                    "from SSPARD Where CodParm In (%1) Order by Modulo, Parametro, NoData")
                         .arg(owners));
        query.open();
        for (query.first(); !query.eof(); query.next()) {
            const int entry = query.field(QStringLiteral("NoData")).asInteger();
            if (!ParameterValues::isEntry(entry)) continue;
            ParameterValue value;
            value.kind = query.field(QStringLiteral("TipoData")).asInteger();
            value.integerValue = query.field(QStringLiteral("IData")).asInteger();
            value.textValue = query.field(QStringLiteral("SData")).asString().left(ParameterValues::kTextLength);
            value.decimalValue = query.field(QStringLiteral("FData")).asFloat();
            values[{query.field(QStringLiteral("CodParm")).asString().trimmed(),
                    query.field(QStringLiteral("Modulo")).asInteger(),
                    query.field(QStringLiteral("Parametro")).asInteger()}][entry] = value;
        }
    }

    std::set<int> modules;
    for (const auto& [key, slot] : stored)
        if (slot.first || slot.level) modules.insert(key.first);
    for (const auto& [first, last] : ModulesWithDefaults())
        for (int module = first; module <= last; ++module) modules.insert(module);

    QStringList lines;
    for (const int module : modules) {
        lines << line({QStringLiteral("M"), QString::number(module)});
        for (auto it = stored.lower_bound({module, 0}); it != stored.end() && it->first.first == module; ++it) {
            const OwnedSwitches& slot = it->second;
            if (!slot.first && !slot.level) continue;
            const int parameter = it->first.second;
            const ParameterSwitches& switches = slot.first ? *slot.first : *slot.level;
            lines << line({QStringLiteral("P"), QString::number(parameter), flag(switches.active),
                           flag(switches.requiresKey), flag(switches.enabled)});
            // Stored entries overwrite the defaults one by one, as LoadParameter fills them, so
            // an entry the store leaves out keeps its default; value lines then fill entries 1,
            // 2, 3 in turn, up to the last one set.
            ParameterValues entries = ApplyParameterDefaults(module, parameter).values;
            const QString owner = slot.first ? ParameterOwnerCode(user, module) : levelOwner;
            if (const auto found = values.find({owner, module, parameter}); found != values.end())
                for (const auto& [entry, value] : found->second) entries[entry] = value;
            int last = ParameterValues::kEntries;
            while (last > 0 && entries[last].kind == ParameterKind::Unset) --last;
            for (int entry = 1; entry <= last; ++entry)
                lines << line({QStringLiteral("V"), QString::number(entries[entry].kind), valueText(entries[entry])});
        }
    }
    return lines;
}

void PrepareParameterMemory(const QString& userCode) {
    QStringList lines = ParameterMemoryLines(userCode);
    setParameterMemory(lines.isEmpty() ? std::nullopt : std::optional<QStringList>(std::move(lines)));
}

}  // namespace tresvia
