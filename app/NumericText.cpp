/*
 * Parses typed numbers with one shared pattern, either demanding that the whole text match or
 * taking just the number it starts with, and narrows results to 32 bits where asked.
 */
#include "app/NumericText.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace NumericText {

namespace {
const QRegularExpression &numberPattern()
{
    // Takes "12.", ".5" and "-7" but no exponent: "1e5" is not numeric, and its leading value is
    // 1.
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    return re;
}

// The number at the start of text (after blanks), or nothing.
std::optional<double> parseLeading(const QString &text, bool wholeText)
{
    const QString t = text.trimmed();
    const QRegularExpressionMatch m = numberPattern().match(t);
    if (!m.hasMatch() || (wholeText && m.capturedLength() != t.size()))
        return std::nullopt;
    bool ok = false;
    const double v = m.captured().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}
} // namespace

bool isNumeric(const QString &text)
{
    return parseLeading(text, true).has_value();
}

std::optional<double> value(const QString &text)
{
    return parseLeading(text, true);
}

std::optional<qint32> wholeValue(const QString &text)
{
    const auto v = parseLeading(text, true);
    if (!v)
        return std::nullopt;
    // Rounded first, because asPassword() refuses fractions: "12.5" becomes 12.
    return asPassword(std::nearbyint(*v));
}

double leadingValue(const QString &text)
{
    return parseLeading(text, false).value_or(0.0);
}

std::optional<qint32> asPassword(double value)
{
    // The range is checked before the cast, which would be undefined for a value such as
    // 2147483648.
    if (!std::isfinite(value) || value != std::floor(value)
        || value < std::numeric_limits<qint32>::min()
        || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(value);
}

} // namespace NumericText
