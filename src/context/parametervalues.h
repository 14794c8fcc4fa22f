// One ERP parameter as the forms see it: three switches and up to 100 typed values.
#pragma once

#include <QString>
#include <array>

namespace tresvia {

struct ParameterSwitches {
    bool active = true;        // the feature governed by the parameter is in force
    bool enabled = true;       // the parameter may be used
    bool requiresKey = false;  // using it needs an authorization
};

namespace ParameterKind {
inline constexpr int Unset = 0;
inline constexpr int Integer = 1;
inline constexpr int Text = 2;
inline constexpr int Decimal = 3;
}  // namespace ParameterKind

struct ParameterValue {
    qint32 kind = ParameterKind::Unset;
    qint32 integerValue = 0;
    QString textValue;  // at most 255 characters
    double decimalValue = 0.0;
};

// Entries 1 to 100, as the ERP numbers them.
class ParameterValues {
public:
    static constexpr int kEntries = 100;
    static constexpr int kTextLength = 255;

    ParameterValue& operator[](int entry) { return entries_.at(entry - 1); }
    const ParameterValue& operator[](int entry) const { return entries_.at(entry - 1); }
    void clear() { entries_.fill(ParameterValue()); }

    static bool isEntry(int entry) { return entry >= 1 && entry <= kEntries; }

private:
    std::array<ParameterValue, kEntries> entries_;
};

struct Parameter {
    ParameterSwitches switches;
    ParameterValues values;
};

}  // namespace tresvia
