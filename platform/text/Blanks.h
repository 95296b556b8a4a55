#pragma once

#include <QString>

namespace platform {

// The text with blanks cut at both ends; tabs and other white space are kept.
QString trimBlanks(const QString &text);
// The text with the blanks at its end cut: a fixed-width column's value as a name to show.
QString trimTrailingBlanks(const QString &text);

} // namespace platform
