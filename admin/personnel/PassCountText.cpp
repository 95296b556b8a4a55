/*
 * Turns a typed pass count into the text to store, or refuses it.
 */
#include "admin/personnel/PassCountText.h"

#include "platform/text/Blanks.h"
#include "suite/NumericText.h"

#include <limits>

namespace personnel {

std::optional<QString> passCountText(const QString &typed)
{
    const QString text = platform::trimBlanks(typed);
    // Only the upper limit is set here: -5 must still be read, to become "0", while 256 gives
    // nothing.
    const std::optional<qint64> passes =
        NumericText::typedWhole(text, std::numeric_limits<qint64>::min(), MaxPassCount);
    if (text.isEmpty() || (passes && *passes < 0))
        return QStringLiteral("0");
    if (!passes)
        return std::nullopt;
    return QString::number(*passes);
}

} // namespace personnel
