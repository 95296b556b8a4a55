#pragma once

// The request line of every reader command: "%" + letters + device number + payload + "**"
// + carriage return. No checksum, no length field, no escaping.

#include <QByteArray>

namespace reader {

QByteArray CommandFrame(const QByteArray &letters, qint16 device,
                        const QByteArray &payload = QByteArray());

} // namespace reader
