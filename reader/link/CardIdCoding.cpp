/*
 * Converts card numbers through quint32, so the top bit survives both ways.
 */
#include "reader/link/CardIdCoding.h"

#include "reader/link/Formatters.h"

namespace reader {

std::optional<qint32> CardIdCoding::fromReaderDigits(QByteArrayView digits)
{
    if (digits.size() != 10)
        return std::nullopt;
    quint64 value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + quint64(c - '0');
    }
    // Ten digits reach at most 9999999999, which quint64 holds, so one check after the loop is
    // enough.
    if (value > 0xFFFFFFFFull)
        return std::nullopt;
    // 4294967295 becomes -1.
    return qint32(quint32(value));
}

QString CardIdCoding::toReaderDigits(qint32 card)
{
    return FormatUnsignedPadded(card, 10);
}

QString CardIdCoding::lowWordDigits(qint32 card)
{
    return FormatZeroPaddedVar(qint64(quint32(card) & 0xFFFFu), 10);
}

} // namespace reader
