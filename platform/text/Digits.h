#pragma once

#include <QByteArrayView>
#include <QStringView>

#include <optional>

namespace platform {

// Every character a decimal digit 0-9: no blank, no sign (an empty text is all digits).
bool allDigits(QByteArrayView text);
bool allDigits(QStringView text);

// A whole number written plainly: an optional "+" or "-", then 1 to 18 digits 0-9 and nothing
// else (no blank, point, comma, exponent or digits of another script). No value otherwise.
std::optional<qint64> wholeNumber(QStringView text);

// A whole number as the interface language (the default locale) writes it in the grids: in
// its own digits (Arabic-Indic in Arabic), with a minus sign where negative and no group
// separator. For counts and numbers that labels, boxes and messages show beside the grids.
QString displayNumber(qint64 value);

// The digits of the Arabic scripts (Arabic-Indic and Extended Arabic-Indic) as 0-9, every other
// character as it stands: a number typed where displayNumber's digits are shown reads as the
// same number.
QString latinDigits(QStringView text);

} // namespace platform
