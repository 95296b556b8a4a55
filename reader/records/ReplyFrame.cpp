/*
 * Finds a device's frame in received text by its head and echoed number; data() rests on start()
 * and slices off everything behind that number.
 */
#include "reader/records/ReplyFrame.h"

#include "reader/records/FieldText.h"

#include <QByteArray>

namespace records::frame {

namespace {

constexpr qsizetype kDeviceAt = 3;
constexpr qsizetype kDeviceWidth = 3;

} // namespace

qsizetype start(QByteArrayView reply, const char *letters, int device)
{
    const QByteArray head = QByteArray("$") + letters;
    const QByteArray id = field::deviceId(device);
    // The search goes on one character past each rejected head, so another reader's frame ahead of
    // the wanted one does not end it.
    for (qsizetype at = reply.indexOf(head); at >= 0; at = reply.indexOf(head, at + 1))
        if (field::part(reply, at + kDeviceAt, kDeviceWidth) == id)
            return at;
    return -1;
}

QByteArrayView data(QByteArrayView reply, const char *letters, int device)
{
    const qsizetype at = start(reply, letters, device);
    if (at < 0)
        return {};
    return field::part(reply, at + kDeviceAt + kDeviceWidth, reply.size());
}

} // namespace records::frame
