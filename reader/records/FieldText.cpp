#include "reader/records/FieldText.h"

namespace records::field {

QByteArray deviceId(qint64 device)
{
    if (device >= 0 && device <= 99)
        return zeroPadded(device, 3);
    return QByteArray::number(device);
}

QByteArray zeroPadded(qint64 value, int width)
{
    if (width <= 0)
        return {};
    const QByteArray digits = QByteArray::number(value);
    if (digits.size() >= width)
        return digits.left(width);
    return QByteArray(width - digits.size(), '0') + digits;
}

QByteArray unsignedPadded(qint32 value, int width)
{
    return zeroPadded(static_cast<qint64>(static_cast<quint32>(value)), width);
}

QByteArray spacePadded(const QByteArray &bytes, int width)
{
    if (bytes.size() >= width)
        return bytes.left(width);
    return bytes + QByteArray(width - bytes.size(), ' ');
}

QByteArray byteToHex2(int value)
{
    if (value < 0 || value > 255)
        return "00";
    return QByteArray::number(value, 16).toUpper().rightJustified(2, '0');
}

double looseNumber(QByteArrayView text)
{
    QByteArray kept;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n')
            kept.append(c);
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
    if (i == trimmed.size())
        return std::nullopt;
    for (qsizetype j = i; j < trimmed.size(); ++j)
        if (trimmed[j] < '0' || trimmed[j] > '9')
            return std::nullopt;
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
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
