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

} // namespace platform
