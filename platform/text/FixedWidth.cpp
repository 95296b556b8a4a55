/*
 * Builds fields of an exact width and tests text for characters a frame must not carry. Text that
 * is too long is cut, while a number that is too long is refused, because losing digits would
 * change its value. FrameFields gathers fields through chained calls, and one number that does not
 * fit makes frame return no value.
 */
#include "platform/text/FixedWidth.h"

#include "platform/text/Blanks.h"

namespace platform {

QString cutOrZeroFill(const QString &text, int width)
{
    if (width <= 0)
        return QString();
    // At width 3, "12345" keeps its left part "123", and "7" is filled to "007".
    if (text.size() >= width)
        return text.left(width);
    return QString(width - text.size(), QLatin1Char('0')) + text;
}

QString cutOrBlankFill(const QString &text, int width)
{
    if (width <= 0)
        return QString();
    const QString core = trimBlanks(text);
    if (core.size() >= width)
        return core.left(width);
    return core + QString(width - core.size(), QLatin1Char(' '));
}

std::optional<QByteArray> zeroFilledField(qint64 value, int width)
{
    const QByteArray digits = QByteArray::number(value);
    // At width 5, 42 gives "00042"; at width 3, 1000 gives no value.
    if (value < 0 || digits.size() > width)
        return std::nullopt;
    return QByteArray(width - digits.size(), '0') + digits;
}

FrameFields &FrameFields::number(qint64 value, int width)
{
    if (const auto field = zeroFilledField(value, width))
        m_bytes += *field;
    else
        m_fits = false;
    return *this;
}

FrameFields &FrameFields::bytes(const QByteArray &bytes)
{
    m_bytes += bytes;
    return *this;
}

std::optional<QByteArray> FrameFields::frame() const
{
    return m_fits ? std::optional<QByteArray>(m_bytes) : std::nullopt;
}

bool IsFrameSafeText(const QString &text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '%' || u == '$' || u == '*' || u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))
            return false;
    }
    return true;
}

QString UnsafeTextMessage()
{
    return QStringLiteral("Metin %, $, *, satır sonu veya kontrol karakteri içeremez");
}

} // namespace platform
