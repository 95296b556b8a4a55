/*
 * Reads the text fields of reader replies as numbers and cuts pieces out of them. Parsing comes in
 * two grades: the loose one skips blanks, stops at the first odd character and falls back to 0,
 * while the strict ones give no value unless the whole text fits. Each function works only on the
 * bytes passed in.
 */
#include "reader/records/FieldText.h"

#include "platform/text/Digits.h"

#include <QByteArray>

namespace records::field {

double looseNumber(QByteArrayView text)
{
    QByteArray kept;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n')
            kept.append(c);
    // Blanks are already gone, so " 0 12.5x" is now "012.5x"; the scan ends at "x" and 12.5 is
    // returned. A second point also ends the scan.
    qsizetype end = 0;
    if (end < kept.size() && (kept[end] == '+' || kept[end] == '-'))
        ++end;
    bool digits = false;
    bool point = false;
    for (; end < kept.size(); ++end) {
        const char c = kept[end];
        if (c >= '0' && c <= '9')
            digits = true;
        else if (c == '.' && !point)
            point = true;
        else
            break;
    }
    if (!digits)
        return 0;
    return kept.left(end).toDouble();
}

std::optional<qint64> wholeNumber(QByteArrayView text)
{
    const QByteArray trimmed = text.toByteArray().trimmed();
    qsizetype i = 0;
    if (i < trimmed.size() && (trimmed[i] == '+' || trimmed[i] == '-'))
        ++i;
    // Empty text, blanks alone or a lone sign hold no digit.
    if (i == trimmed.size())
        return std::nullopt;
    for (qsizetype j = i; j < trimmed.size(); ++j)
        if (trimmed[j] < '0' || trimmed[j] > '9')
            return std::nullopt;
    // Digits alone do not guarantee a fit: a number beyond 64 bits clears ok and gives no value.
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

bool allHexDigits(QByteArrayView text)
{
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
            return false;
    // Empty text passes, so a caller must check the length itself.
    return true;
}

std::optional<qint64> digits(QByteArrayView text)
{
    // At most 18 digits fit a qint64 whatever they are.
    if (text.isEmpty() || text.size() > 18 || !platform::allDigits(text))
        return std::nullopt;
    return text.toByteArray().toLongLong();
}

int hexMask(QByteArrayView pair)
{
    int value = 0;
    for (char c : pair) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            break;
        // "1F" gives 1 * 16 + 15 = 31; "1G" stops at 1.
        value = value * 16 + digit;
    }
    return value;
}

QByteArrayView part(QByteArrayView text, qsizetype index, qsizetype length)
{
    if (index < 0 || index >= text.size())
        return {};
    return text.sliced(index, qMin(length, text.size() - index));
}

} // namespace records::field
