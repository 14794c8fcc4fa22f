/*
 * Checks ApplyParameterDefaults against a table of module/parameter pairs. For each pair it
 * compares the active switch and requires enabled on and the key requirement off. It then walks
 * every value entry from 1 to ParameterValues::kEntries. Entries past those a case lists must come
 * back Unset, so each case also fixes how many entries a default fills. Listed entries are
 * compared as text through valueText.
 */
#include "context/parameterdefaults.h"

#include "support/qstringprinting.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tresvia;

namespace {

// An expected entry: kind and the value of that kind written as text.
struct Entry {
    // Holds a ParameterKind value as a plain int so the tables can use the short I, T and D
    // constants.
    int kind;
    const char* value;
};

// Renders only the field the kind selects, with decimals written to one digit, so 1 becomes "1.0".
// Any other kind gives an empty string, but the loop never compares Unset entries.
QString valueText(const ParameterValue& value) {
    switch (value.kind) {
    case ParameterKind::Integer: return QString::number(value.integerValue);
    case ParameterKind::Text: return value.textValue;
    case ParameterKind::Decimal: return QString::number(value.decimalValue, 'f', 1);
    default: return QString();
    }
}

}  // namespace

TEST(ParameterDefaults, GroupsGiveTheirSwitchesAndValues) {
    constexpr int I = ParameterKind::Integer;
    constexpr int T = ParameterKind::Text;
    constexpr int D = ParameterKind::Decimal;
    struct Case {
        int module;
        int parameter;
        bool active;
        std::vector<Entry> entries;
    } cases[] = {
        {130, 81, true, {{T, "Linea 10"}, {I, "60"}, {T, ""}, {I, "0"}}},
        {101, 72, true, {{T, "Linea 1"}, {I, "60"}, {T, ""}, {I, "0"}}},
        {199, 7, true, {{I, "90"}}},
        {150, 27, true, {{D, "1.0"}, {I, "0"}, {I, "0"}}},
        {150, 61, false, {}},
        {150, 90, false, {{I, "1"}}},
        {150, 95, false, {{T, "No ordenar"}}},
        {150, 110, true, {}},  // between the off ranges 105-109 and 111
        {150, 57, true, {{T, "Vuelto"}}},
        {250, 64, true, {{T, "Linea 1"}, {I, "50"}, {T, ""}, {I, "0"}}},
        {250, 82, false, {{T, "No ordenar"}}},
        {250, 85, false, {}},
        {250, 77, true, {{I, "1"}}},
        {350, 57, true, {{T, "Linea 10"}, {I, "60"}, {T, ""}, {I, "0"}}},
        {350, 27, true, {{D, "1.0"}, {I, "0"}}},
        {350, 59, false, {{I, "9999"}}},
        {901, 7, false, {}},
        {901, 9, true, {}},
        {1050, 199, false, {}},
        {1050, 200, true, {}},
        {5001, 2, false, {{I, "2"}, {I, "6"}, {I, "5"}, {I, "3"}, {T, "C"}}},
        {5001, 55, false, {{I, "5"}, {I, "5"}, {I, "0"}}},
        {5001, 56, true, {}},
        {5002, 2, true, {}},  // only module 5001 has defaults
        {130, 0, true, {}},   // no parameter
        {400, 7, true, {}},
    };
    for (const Case& c : cases) {
        const Parameter p = ApplyParameterDefaults(c.module, c.parameter);
        SCOPED_TRACE(testing::Message() << c.module << "/" << c.parameter);
        EXPECT_EQ(p.switches.active, c.active);
        EXPECT_TRUE(p.switches.enabled);
        EXPECT_FALSE(p.switches.requiresKey);
        // Values are indexed from 1, so entry n is checked against c.entries[n - 1]. For 150/27
        // the third entry is the listed {I, "0"}, and entry 4 onward must be Unset.
        for (int entry = 1; entry <= ParameterValues::kEntries; ++entry) {
            const std::size_t index = static_cast<std::size_t>(entry - 1);
            const int kind = index < c.entries.size() ? c.entries[index].kind : ParameterKind::Unset;
            // ASSERT ends the whole test at the first wrong kind, before the text comparison reads
            // a field of another kind.
            ASSERT_EQ(p.values[entry].kind, kind) << "entry " << entry;
            if (kind != ParameterKind::Unset) {
                EXPECT_EQ(valueText(p.values[entry]), QString::fromUtf8(c.entries[index].value)) << "entry " << entry;
            }
        }
    }
}
