#pragma once

// Finding a reader's reply frame ("$" + two letters + 3-character device number + data) in
// the received text. A frame that echoes another reader's number is passed over. Internal to
// reader/records.

#include <QByteArrayView>

namespace records::frame {

// 0-based index of the first "$" + letters (case-sensitive) that echoes device, or -1.
qsizetype start(QByteArrayView reply, const char *letters, int device);

// What follows "$" + letters + device number in that frame; empty when there is none.
QByteArrayView data(QByteArrayView reply, const char *letters, int device);

} // namespace records::frame
