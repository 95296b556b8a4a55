/*
 * Converts the separators first, then adds the two invisible isolate characters only when
 * textBefore reads right to left.
 */
#include "platform/text/PathInText.h"

#include <QDir>

namespace platform {

QString PathInText(const QString &path, const QString &textBefore)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (!textBefore.isRightToLeft())
        return shown;
    // LEFT-TO-RIGHT ISOLATE ... POP DIRECTIONAL ISOLATE.
    return QChar(0x2066) + shown + QChar(0x2069);
}

} // namespace platform
