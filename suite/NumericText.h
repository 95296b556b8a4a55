#pragma once

#include "platform/text/Blanks.h"
#include "platform/text/Digits.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// Numbers typed by the operator (password boxes, the settings page's text boxes) and read
// from reader replies, and the blank trimming those boxes and the language lookups share.
namespace NumericText {

// The value when the whole text (blanks around it allowed) is one decimal number: an
// optional sign, digits and an optional fraction with a point ("0042", "-7", " 12.5 ", ".5").
std::optional<double> numericValue(const QString &text);

// Whether numericValue has a value.
bool isNumeric(const QString &text);

// The value of a numeric text rounded to the nearest whole number (halves to even); no value
// when the text is not numeric or the result lies outside the 32-bit signed range.
std::optional<qint32> wholeValue(const QString &text);

// An integer field typed by the operator: blanks around it allowed, then a whole number
// written plainly ("-7", "0042"), from low to high. No value for anything else: a fraction
// ("1.5", "3,5"), an exponent ("5e1"), letters, digits of another script, a sign alone or a
// number out of the range. The value checked is the value to store.
std::optional<qint64> typedWhole(const QString &text, qint64 low, qint64 high);
// A typed whole number within the signed 16-bit range.
std::optional<qint16> wholeValue16(const QString &text);
// A typed whole number from low to high.
std::optional<qint32> wholeValueIn(const QString &text, qint32 low, qint32 high);

// The leading number of a text: blanks, tabs and line feeds are skipped wherever they stand;
// an optional sign, digits and one decimal point are read up to the first other character.
// A text without leading digits reads as 0 ("1 2" is 12, "12ab" is 12, "ab" is 0).
double leadingValue(const QString &text);

// The number a password box starts with, 0 when it starts with none. Unlike leadingValue only
// white space around the text is cut: a blank inside ends the number ("58 60" is 58), so a
// password typed with a blank in it does not match the one without.
double leadingValueToBlank(const QString &text);

// Rounded to the nearest whole number, a half to the even neighbour; no value when it does
// not fit the width.
std::optional<qint16> toInt16(double value);
std::optional<qint32> toInt32(double value);

// A number that a password column can hold: already whole (no rounding) and within the
// 32-bit signed range.
std::optional<qint32> asPassword(double value);

// The text with blanks cut at both ends (tabs and other white space are kept).
using platform::trimBlanks;

} // namespace NumericText
