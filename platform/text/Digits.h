#pragma once

#include <QByteArrayView>
#include <QStringView>

namespace platform {

// Every character a decimal digit 0-9: no blank, no sign (an empty text is all digits).
bool allDigits(QByteArrayView text);
bool allDigits(QStringView text);

} // namespace platform
