#pragma once

#include <QString>

namespace platform {

// A file's path as a message shows it, after textBefore: in the system's separators and, in a
// message that reads right to left, isolated as left-to-right text, so that the path reads as
// it is written (its leading "/" would otherwise be drawn at its far end).
QString PathInText(const QString &path, const QString &textBefore);

} // namespace platform
