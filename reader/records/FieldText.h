#pragma once

// Reading the fixed-width fields of records a reader returns. Internal to reader/records;
// the fields are written with the link's formatters (reader/link/Formatters.h).

#include <QByteArrayView>

#include <optional>

namespace records::field {

// The reply number rule: blanks, tabs and line feeds ignored anywhere; an optional sign, digits
// and one decimal point read up to the first other character; no digits reads as 0.
double looseNumber(QByteArrayView text);

// A whole number field: optional blanks around an optional sign and at least one digit, and
// nothing else. Anything other gives no value.
std::optional<qint64> wholeNumber(QByteArrayView text);

// A field of a record as a reader sends it: every character a decimal digit ("007"), no
// blank, no sign. Anything other gives no value.
std::optional<qint64> digits(QByteArrayView text);

// Every character a hexadecimal digit (upper or lower case).
bool allHexDigits(QByteArrayView text);

// A two-character hexadecimal mask: a character that is not a hex digit ends the number; a
// pair that does not begin with one reads as 0.
int hexMask(QByteArrayView pair);

// Bytes from position index (0-based) on, at most length of them; nothing outside the text.
QByteArrayView part(QByteArrayView text, qsizetype index, qsizetype length);

} // namespace records::field
