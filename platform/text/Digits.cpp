#include "platform/text/Digits.h"

namespace platform {

bool allDigits(QByteArrayView text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool allDigits(QStringView text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

std::optional<qint64> wholeNumber(QStringView text)
{
    const bool sign = !text.isEmpty() && (text.front() == u'+' || text.front() == u'-');
    const QStringView digits = sign ? text.sliced(1) : text;
    // 18 digits fit a qint64 whatever they are.
    if (digits.isEmpty() || digits.size() > 18 || !allDigits(digits))
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : digits)
        value = value * 10 + (c.unicode() - u'0');
    return text.front() == u'-' ? -value : value;
}

} // namespace platform
