#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// Numbers typed into the settings page's text boxes.
namespace NumberText {

// The leading number of a text: blanks, tabs and line feeds are skipped wherever they stand;
// an optional sign, digits and one decimal point are read up to the first other character.
// A text without leading digits reads as 0.
double leadingValue(const QString &text);

// The value when the whole text (blanks around it allowed) is one decimal number.
std::optional<double> numericValue(const QString &text);

// Rounded to the nearest whole number, a half to the even neighbour; no value when it does
// not fit the width.
std::optional<qint16> toInt16(double value);
std::optional<qint32> toInt32(double value);

// The text with blanks cut at both ends (tabs and other white space are kept).
QString trimBlanks(const QString &text);

} // namespace NumberText
