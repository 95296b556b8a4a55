#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Windows-1254 (Turkish), one byte a character: the encoding of everything that goes to a
// reader or into the binary settings files. Characters it cannot hold become '?'.
QByteArray toCp1254(const QString &text);
QString fromCp1254(const QByteArray &bytes);
QString fromCp1254(const char *data, qsizetype size);

// True when every character of text has a byte of its own in Windows-1254.
bool fitsCp1254(const QString &text);

} // namespace platform
