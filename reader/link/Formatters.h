#pragma once

// Fixed-width fields of reader frames and access-record lines. Pure functions: every input
// gives a text, nothing fails. Hexadecimal digits are upper case without prefix.

#include <QString>

namespace reader {

// 0..9 "00"+digit, 10..99 "0"+digits, any other value its plain decimal text.
QString FormatDeviceId(qint16 device);

// Two hexadecimal digits of 0..255; any other value "00".
QString ByteToHex2(qint16 value);

// Decimal text cut to its first width characters or "0"-filled in front (before a minus too).
QString FormatZeroPadded(qint16 value, int width);
QString FormatZeroPaddedVar(qint64 value, int width);

// The value read as unsigned 32-bit, then cut and "0"-filled as above.
QString FormatUnsignedPadded(qint32 value, int width);

// Blanks at both ends removed, then cut to width or blank-filled at the end.
QString FormatSpacePadded(const QString &text, int width);

// Eight hexadecimal digits of the 32-bit two's complement.
QString LongToHex8(qint32 value);

// The value read as unsigned 32-bit: 0..4294967295.
double LongToUnsigned(qint32 value);

// Decimal text of LongToUnsigned.
QString UnsignedLongToStr(qint32 value);

// Hexadecimal text of a whole number of 0 or more, no fill; 0 gives "0".
QString DoubleToHex(double value);

} // namespace reader
