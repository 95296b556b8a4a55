/*
 * Turns numbers and texts into the fixed-width fields of frames and record lines, each function
 * working from its arguments alone.
 */
#include "reader/link/Formatters.h"

#include "platform/text/FixedWidth.h"

#include <cmath>

namespace reader {

using platform::cutOrZeroFill;

// 7 gives "007" and 42 gives "042"; a negative value gets no fill, so -5 stays "-5".
QString FormatDeviceId(qint16 device)
{
    if (device >= 0 && device <= 9)
        return QStringLiteral("00") + QString::number(device);
    if (device >= 10 && device <= 99)
        return QStringLiteral("0") + QString::number(device);
    return QString::number(device);
}

QString ByteToHex2(qint16 value)
{
    if (value < 0 || value > 255)
        return QStringLiteral("00");
    return QString::number(value, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

// A value too long loses its last digits, not its first: 12345 at width 3 gives "123".
QString FormatZeroPadded(qint16 value, int width)
{
    return cutOrZeroFill(QString::number(value), width);
}

QString FormatZeroPaddedVar(qint64 value, int width)
{
    return cutOrZeroFill(QString::number(value), width);
}

QString FormatUnsignedPadded(qint32 value, int width)
{
    return cutOrZeroFill(UnsignedLongToStr(value), width);
}

QString FormatSpacePadded(const QString &text, int width)
{
    return platform::cutOrBlankFill(text, width);
}

// The cast is needed for negative values: -1 gives "FFFFFFFF" instead of a minus sign and a digit.
QString LongToHex8(qint32 value)
{
    return QString::number(quint32(value), 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

// A double holds every 32-bit value exactly; -1 becomes 4294967295.
double LongToUnsigned(qint32 value)
{
    return double(quint32(value));
}

QString UnsignedLongToStr(qint32 value)
{
    return QString::number(quint32(value));
}

QString DoubleToHex(double value)
{
    static const char digits[] = "0123456789ABCDEF";
    double x = std::trunc(value);
    if (!(x > 0)) // 0, negative and NaN all give one digit
        return QStringLiteral("0");
    QString text;
    // Digits come out lowest first and are put in front: 26 gives "A" with 1 left, then "1A".
    while (x > 0) {
        const double q = std::trunc(x / 16);
        const int digit = int(x - 16 * q);
        text.prepend(QLatin1Char(digits[digit & 15]));
        x = q;
    }
    return text;
}

} // namespace reader
