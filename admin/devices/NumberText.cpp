/*
 * Turns typed text into numbers, either leniently from its leading part or strictly as a whole,
 * and rounds doubles into 16-bit or 32-bit integers with an empty result when they do not fit.
 */
#include "admin/devices/NumberText.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace NumberText {

namespace {

template <typename Int>
std::optional<Int> toWhole(double value)
{
    // Rounding comes before the range check: 2.5 gives 2, 3.5 gives 4, and 32767.5 becomes 32768,
    // which qint16 rejects.
    const double rounded = std::nearbyint(value); // the default mode rounds a half to even
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<Int>::min()
        || rounded > std::numeric_limits<Int>::max())
        return std::nullopt;
    return static_cast<Int>(rounded);
}

} // namespace

// "1 2.5x" reads as 12.5, and a lone "-" or "." as 0.
double leadingValue(const QString &text)
{
    QString number;
    bool digits = false;
    bool point = false;
    for (const QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n')
            continue;
        if ((c == u'+' || c == u'-') && number.isEmpty())
            number += c;
        else if (c >= u'0' && c <= u'9')
            number += c, digits = true;
        else if (c == u'.' && !point)
            number += c, point = true;
        else
            break;
    }
    return digits ? number.toDouble() : 0.0;
}

std::optional<double> numericValue(const QString &text)
{
    // Accepts "5." and ".5" but no exponent, so "1e3" has no value.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    return text.trimmed().toDouble();
}

std::optional<qint16> toInt16(double value)
{
    return toWhole<qint16>(value);
}

std::optional<qint32> toInt32(double value)
{
    return toWhole<qint32>(value);
}

QString trimBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    // Text of blanks alone leaves first equal to last and gives an empty string.
    return text.mid(first, last - first);
}

} // namespace NumberText
