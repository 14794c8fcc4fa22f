#include "context/parameterdefaults.h"

#include <utility>
#include <vector>

namespace tresvia {

namespace {

struct DefaultValue {
    int kind;
    int integer = 0;
    const char* text = "";
    double decimal = 0.0;
};

DefaultValue integer(int value) { return {ParameterKind::Integer, value}; }
DefaultValue text(const char* value = "") { return {ParameterKind::Text, 0, value}; }
DefaultValue decimal(double value) { return {ParameterKind::Decimal, 0, "", value}; }

using Range = std::pair<int, int>;

struct DefaultRule {
    std::vector<Range> parameters;
    bool off;
    std::vector<DefaultValue> values;
    // The printed-line parameters: when set, entry 1 is the text "Linea " + (parameter - lineBase).
    int lineBase = 0;
};

struct DefaultGroup {
    Range modules;
    std::vector<DefaultRule> rules;
};

constexpr bool Off = true;
constexpr bool On = false;

Range one(int parameter) { return {parameter, parameter}; }

const std::vector<DefaultGroup>& defaultGroups() {
    static const std::vector<DefaultGroup> groups{
        {{101, 199},
         {
             {{one(7)}, On, {integer(90)}},
             {{one(11)}, On, {text(), integer(0)}},
             {{one(15)}, On, {integer(3), integer(0)}},
             {{one(21), one(36), {59, 63}}, Off, {}},
             {{one(90)}, Off, {integer(1)}},
             {{one(24)}, Off, {integer(0)}},
             {{one(27)}, On, {decimal(1.0), integer(0), integer(0)}},
             {{one(28), one(86)}, On, {integer(0)}},
             {{one(29)}, On, {integer(1), integer(1), integer(1)}},
             {{one(32)}, On, {integer(0), integer(0)}},
             {{{41, 45}}, On, {text()}},
             {{one(46), one(47)}, Off, {text()}},
             {{one(54), one(55), one(82), one(84), one(85), one(88), one(91)}, On, {integer(1)}},
             {{one(64), one(65)}, Off, {integer(1)}},
             {{one(57)}, On, {text("Vuelto")}},
             {{{72, 81}}, On, {text(), integer(60), text(), integer(0)}, 71},
             {{one(87)}, Off, {integer(0)}},
             {{one(92)}, Off, {integer(9999)}},
             {{one(93), one(94), {96, 101}, one(103), one(104)}, Off, {}},
             {{one(95)}, Off, {text("No ordenar")}},
             {{one(102)}, Off, {integer(1)}},
             {{{105, 109}, one(111), one(113)}, Off, {}},
         }},
        {{201, 299},
         {
             {{one(24)}, On, {integer(0)}},
             {{one(33), one(42), {53, 57}, one(75), one(81), one(83), {84, 86}, one(89), one(93)}, Off, {}},
             {{one(82)}, Off, {text("No ordenar")}},
             {{{37, 39}, one(43), one(44)}, On, {text()}},
             {{one(45), one(46)}, Off, {text()}},
             {{{64, 73}}, On, {text(), integer(50), text(), integer(0)}, 63},
             {{one(74), {76, 80}, one(91), one(92)}, On, {integer(1)}},
         }},
        {{301, 399},
         {
             {{one(12), one(34), one(60), {62, 65}}, Off, {}},
             {{one(24)}, Off, {integer(0)}},
             {{one(27)}, On, {decimal(1.0), integer(0)}},
             {{{48, 57}}, On, {text(), integer(60), text(), integer(0)}, 47},
             {{one(58)}, On, {integer(1)}},
             {{one(59)}, Off, {integer(9999)}},
             {{one(61)}, Off, {text("No ordenar")}},
         }},
        {{901, 999}, {{{one(1), {6, 8}, one(19)}, Off, {}}}},
        {{1001, 1099}, {{{{1, 199}}, Off, {}}}},
        {{5001, 5001},
         {
             {{one(1), one(4), {9, 11}, one(14), {50, 54}, {57, 61}}, Off, {}},
             {{one(2)}, Off, {integer(2), integer(6), integer(5), integer(3), text("C")}},
             {{one(3)}, Off, {integer(6), integer(2)}},
             {{one(13)}, Off, {integer(0)}},
             {{one(55)}, Off, {integer(5), integer(5), integer(0)}},
         }},
    };
    return groups;
}

bool within(const Range& range, int value) {
    return value >= range.first && value <= range.second;
}

const DefaultRule* findRule(int module, int parameter) {
    for (const DefaultGroup& group : defaultGroups()) {
        if (!within(group.modules, module)) continue;
        for (const DefaultRule& rule : group.rules)
            for (const Range& range : rule.parameters)
                if (within(range, parameter)) return &rule;
        return nullptr;
    }
    return nullptr;
}

}  // namespace

std::vector<std::pair<int, int>> ModulesWithDefaults() {
    std::vector<std::pair<int, int>> modules;
    for (const DefaultGroup& group : defaultGroups()) modules.push_back(group.modules);
    return modules;
}

Parameter ApplyParameterDefaults(int module, int parameter) {
    Parameter result;
    if (parameter == 0) return result;
    const DefaultRule* rule = findRule(module, parameter);
    if (!rule) return result;
    result.switches.active = !rule->off;
    int entry = 1;
    for (const DefaultValue& value : rule->values) {
        ParameterValue& target = result.values[entry++];
        target.kind = value.kind;
        target.integerValue = value.integer;
        target.textValue = QString::fromUtf8(value.text);
        target.decimalValue = value.decimal;
    }
    if (rule->lineBase != 0)
        result.values[1].textValue = QStringLiteral("Linea %1").arg(parameter - rule->lineBase);
    return result;
}

}  // namespace tresvia
