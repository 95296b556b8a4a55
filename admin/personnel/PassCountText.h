#pragma once

#include <QString>

#include <optional>

// The pass count of a group or a user's personal limit, as typed: the readers take it in three
// digits.
namespace personnel {

inline constexpr int MaxPassCount = 255;

// The whole number to store for the typed text: blank or a whole number below 0 is "0"; letters,
// a fraction ("2.5", "3,5"), an exponent or a number above 255 give nothing (the field is
// refused).
std::optional<QString> passCountText(const QString &typed);

} // namespace personnel
