#pragma once

#include <QString>
#include <optional>

namespace NumericText {

// The numeric forms accepted in the password boxes: blanks around, an optional sign, digits
// and an optional decimal fraction with a point ("0042", "-7", " 12.5 ").
bool isNumeric(const QString &text);

// The value of a numeric text; none when it is not numeric.
std::optional<double> value(const QString &text);

// The value of a numeric text rounded to the nearest whole number (halves to even); no value
// when the text is not numeric or the result lies outside the 32-bit signed range.
std::optional<qint32> wholeValue(const QString &text);

// The value of the number a text starts with, 0 when it starts with none ("12ab" is 12,
// "ab" is 0); used where the text is not checked for being numeric first.
double leadingValue(const QString &text);

// A number that a password column can hold: whole and within the 32-bit signed range.
std::optional<qint32> asPassword(double value);

} // namespace NumericText
