// Conversions between SQL Server types on values in the engine's storage form:
// integer types and bit as integers, decimal/money/float as reals (decimal and money rounded to
// their scale), datetime as canonical text, character types as UTF-8 text, binary as bytes.
#pragma once

#include "datetime.h"
#include "sqltype.h"

#include <string>

namespace standin {

// CONVERT(to, value[, style]) / CAST: explicit conversion, character results cut to length.
// Throws SqlError with SQL Server's number and wording when the value does not convert.
Value convertValue(const Value& value, const SqlType& from, const SqlType& to, int style, DateOrder order);

// Conversion of a value written into a column of type `to`: as convertValue, but a character
// or binary value longer than the column is an error (8152), not cut.
Value storeValue(const Value& value, const SqlType& from, const SqlType& to, DateOrder order);

// The storage form's natural type, for values whose type is known only at run time.
SqlType typeOfValue(const Value& value);

// Rounds half away from zero to `scale` decimals, forgiving the representation error of
// binary floating point (2.675 rounds to 2.68).
double roundDecimal(double value, int scale);
double powerOfTen(int exponent);
std::string formatDecimal(double value, int scale);

// Length in characters of UTF-8 text.
size_t characterCount(std::string_view text);

}  // namespace standin
