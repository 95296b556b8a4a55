#include "platform/text/FixedWidth.h"

#include "platform/text/Blanks.h"

namespace platform {

QString cutOrZeroFill(const QString &text, int width)
{
    if (width <= 0)
        return QString();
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
