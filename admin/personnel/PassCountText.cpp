#include "admin/personnel/PassCountText.h"

#include "platform/text/Blanks.h"
#include "suite/NumericText.h"

#include <cmath>

namespace personnel {

std::optional<QString> passCountText(const QString &typed)
{
    const QString text = platform::trimBlanks(typed);
    const std::optional<double> passes = NumericText::numericValue(text);
    if (text.isEmpty() || (passes && *passes < 0))
        return QStringLiteral("0");
    if (!passes || *passes > MaxPassCount || *passes != std::floor(*passes))
        return std::nullopt;
    return QString::number(qint64(*passes));
}

} // namespace personnel
