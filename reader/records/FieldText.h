#pragma once

// Fixed-width field writing and reading for the record codecs. Internal to reader/records:
// to be replaced by the link's shared formatters once those are in place.

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace records::field {

// Reader number of a frame: 0..9 "00"+digit, 10..99 "0"+digits, otherwise the plain decimal text.
QByteArray deviceId(qint64 device);

// Decimal text cut to its leftmost width characters or "0"-filled in front (also before a minus).
QByteArray zeroPadded(qint64 value, int width);

// The value read as an unsigned 32-bit number, then cut and "0"-filled like zeroPadded.
QByteArray unsignedPadded(qint32 value, int width);

// Bytes cut to width or blank-filled at the end (the caller has trimmed them).
QByteArray spacePadded(const QByteArray &bytes, int width);

// Two upper-case hexadecimal digits of 0..255; any other value gives "00".
QByteArray byteToHex2(int value);

// The reply number rule: blanks, tabs and line feeds ignored anywhere; an optional sign, digits
// and one decimal point read up to the first other character; no digits reads as 0.
double looseNumber(QByteArrayView text);

// A whole number field: optional blanks around an optional sign and at least one digit, and
// nothing else. Anything other gives no value.
std::optional<qint64> wholeNumber(QByteArrayView text);

// A two-character hexadecimal mask: a character that is not a hex digit ends the number; a
// pair that does not begin with one reads as 0.
int hexMask(QByteArrayView pair);

// Bytes from position index (0-based) on, at most length of them; nothing outside the text.
QByteArrayView part(QByteArrayView text, qsizetype index, qsizetype length);

} // namespace records::field
