// Amounts rounded as people count them. A double holds 1.005 as 1.00499999999999989..., so
// rounding its binary value takes half a cent down; the ERP, which computes on extended floats,
// and every customer read 1.005 as 1.01. Rounding here works on the value's decimal digits: its
// 15 significant digits (all of its integer digits when it has more), rounded half away from
// zero. The forms' routines and the report engine's display formats both round through it, so a
// figure reads the same on a screen and on paper; it sits in the lowest layer they share.
#pragma once

#include <QString>

namespace tresvia {

struct DecimalDigits {
    bool negative = false;  // never set for a value that rounds to zero
    QString integer;        // without leading zeros; empty when the integer part is 0
    QString fraction;       // exactly as many digits as asked for

    bool isZero() const;
    double toDouble() const;
};

// The digits of a finite value rounded half away from zero to `decimals` places (0 or more).
DecimalDigits roundedDigits(double value, int decimals);

// roundedDigits as a number: roundToDecimals(2.675, 2) is 2.68, roundToDecimals(-1.005, 2) is
// -1.01. A value that rounds to zero gives 0 without a sign; NaN and infinities pass unchanged.
double roundToDecimals(double value, int decimals);

}  // namespace tresvia
