/*
 * Reads numbers out of text under rules of different strictness and narrows doubles to whole
 * numbers. numericValue and leadingValueToBlank share parseLeading, leadingValue scans by itself
 * because it skips blanks between digits, and typed integer fields go through typedWhole, which
 * takes no fraction. Failure is an empty optional, except in the two leading readers, where it is
 * 0 and cannot be told from a typed 0.
 */
#include "suite/NumericText.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace NumericText {

namespace {

const QRegularExpression &numberPattern()
{
    // "12." and ".5" match, a point alone does not. An exponent is not part of the number: of
    // "5e1" only the 5 matches.
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    return re;
}

// The number at the start of text (after white space), or nothing; with wholeText the number
// must be all of the trimmed text.
std::optional<double> parseLeading(const QString &text, bool wholeText)
{
    const QString t = text.trimmed();
    const QRegularExpressionMatch m = numberPattern().match(t);
    // For "12ab" 2 of 4 characters match, so it has no value with wholeText and gives 12 without.
    if (!m.hasMatch() || (wholeText && m.capturedLength() != t.size()))
        return std::nullopt;
    bool ok = false;
    const double v = m.captured().toDouble(&ok);
    // A number too large for a double also ends here.
    if (!ok)
        return std::nullopt;
    return v;
}

template <typename Int>
std::optional<Int> toWhole(double value)
{
    const double rounded = std::nearbyint(value); // the default mode rounds a half to even
    // Checked after rounding, and before the cast, which is undefined for a value out of range.
    // For 16 bits 32767.4 gives 32767, but 32767.5 rounds to 32768 and has no value.
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<Int>::min()
        || rounded > std::numeric_limits<Int>::max())
        return std::nullopt;
    return static_cast<Int>(rounded);
}

} // namespace

std::optional<double> numericValue(const QString &text)
{
    return parseLeading(text, true);
}

bool isNumeric(const QString &text)
{
    return numericValue(text).has_value();
}

std::optional<qint32> wholeValue(const QString &text)
{
    const auto v = numericValue(text);
    return v ? toInt32(*v) : std::nullopt;
}

std::optional<qint64> typedWhole(const QString &text, qint64 low, qint64 high)
{
    const std::optional<qint64> v = platform::wholeNumber(platform::trimBlanks(text));
    if (!v || *v < low || *v > high)
        return std::nullopt;
    return v;
}

std::optional<qint16> wholeValue16(const QString &text)
{
    const auto v = typedWhole(text, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
    // The range was checked on 64 bits, so narrowing loses nothing.
    return v ? std::optional<qint16>(qint16(*v)) : std::nullopt;
}

std::optional<qint32> wholeValueIn(const QString &text, qint32 low, qint32 high)
{
    const auto v = typedWhole(text, low, high);
    return v ? std::optional<qint32>(qint32(*v)) : std::nullopt;
}

double leadingValue(const QString &text)
{
    QString number;
    bool digits = false;
    bool point = false;
    for (const QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n')
            continue;
        // A sign counts only as the first character kept: "5-3" stops at the minus and reads as 5.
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

double leadingValueToBlank(const QString &text)
{
    return parseLeading(text, false).value_or(0.0);
}

std::optional<qint16> toInt16(double value)
{
    return toWhole<qint16>(value);
}

std::optional<qint32> toInt32(double value)
{
    return toWhole<qint32>(value);
}

std::optional<qint32> asPassword(double value)
{
    // Nothing is rounded: 12.5 has no value here, while toInt32 makes it 12.
    if (!std::isfinite(value) || value != std::floor(value)
        || value < std::numeric_limits<qint32>::min()
        || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(value);
}

} // namespace NumericText
