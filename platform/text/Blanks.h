#pragma once

#include <QString>

namespace platform {

// The text with blanks cut at both ends; tabs and other white space are kept.
QString trimBlanks(const QString &text);

} // namespace platform
