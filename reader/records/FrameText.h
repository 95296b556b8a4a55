#pragma once

// Operator text bound for a reader frame (names, display lines) must not carry the frame's
// own characters, or the reader would read a field as the frame's start or end.

#include <QString>

namespace records {

// False when text holds "%", "$", "*", a carriage return, a line feed or any other control
// character; the sender refuses such text with a message. The link's rule for all frames.
bool isFrameSafeText(const QString &text);

} // namespace records
