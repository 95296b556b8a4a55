/*
 * Checks, parses and writes whole numbers as text. wholeNumber accepts only 0-9, so digits of the
 * Arabic scripts must go through latinDigits before it can read them.
 */
#include "platform/text/Digits.h"

#include <QLocale>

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

// For "-042" the value runs 0, 4, 42 and comes back as -42; a lone sign leaves no digits and gives
// no value.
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

QString displayNumber(qint64 value)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(value);
}

QString latinDigits(QStringView text)
{
    QString latin = text.toString();
    for (QChar &c : latin) {
        const char16_t u = c.unicode();
        // Each script's ten digits are consecutive, so the offset from its zero is the digit:
        // U+0663 becomes 3 and U+06F5 becomes 5.
        if (u >= 0x0660 && u <= 0x0669)
            c = QChar(u'0' + (u - 0x0660));
        else if (u >= 0x06F0 && u <= 0x06F9)
            c = QChar(u'0' + (u - 0x06F0));
    }
    return latin;
}

} // namespace platform
