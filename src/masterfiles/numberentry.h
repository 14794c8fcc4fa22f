// Amounts and counts typed into the master files' number boxes.
//
// A box filled to its last digit with no decimal separator is read as having its last two digits
// as decimals: a person who types fifteen digits into a fifteen-digit box meant cents, not a
// larger amount. The limit counts digits, not characters, so that the amount shown with its
// thousands separators and decimals is never cut, and a digit past the limit is refused rather
// than pushing the others along.
#pragma once

#include <QString>
#include <optional>

namespace tresvia {

// The text with "," put before its last two characters when it
// holds no "," or "." and is maxLength characters long; otherwise the text unchanged.
QString WithImpliedDecimals(const QString& text, int maxLength);

// The ASCII digits of the text.
int DigitCount(const QString& text);

// What a number box takes as it is typed into or pasted into.
struct DigitLimit {
    int digits = 0;
    bool wholeNumbers = false;  // a count: no decimal marks

    // Whether the box may go from `before` to `after`: digits, a sign and (unless wholeNumbers)
    // either decimal mark only, and no more than `digits` digits. A stored value with more
    // digits than that (written by another program) may be shortened but not lengthened.
    bool accepts(const QString& after, const QString& before) const;
};

// The count a box of that many digits holds: its trimmed text when that spells a whole number of
// at most `digits` digits (an empty box is 0); nothing for anything else ("12,5", a fifth digit,
// more than an int holds), which the box does not take.
std::optional<int> EnteredInteger(const QString& text, int digits);

}  // namespace tresvia
