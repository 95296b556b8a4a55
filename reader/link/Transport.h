#pragma once

// One byte stream to a reader: the serial line or the TCP connection. The exchange and the
// download are written once against it and never know which transport carries them.

#include <QByteArray>

#include <optional>

class QIODevice;

namespace reader {

class Transport {
public:
    virtual ~Transport() = default;

    // Bytes waiting to be read; -1 when the transport cannot be read (port closed, no socket).
    virtual qint64 bytesWaiting() = 0;
    // Every byte waiting, removed from the transport; no value when the read fails.
    virtual std::optional<QByteArray> takeAll() = 0;
    // Sends bytes in one write; false when they could not be handed over.
    virtual bool send(const QByteArray &bytes) = 0;
    // Discards what the driver still holds in either direction (serial only).
    virtual void purge() = 0;

    // Blocks in the event loop until new input arrives or the monotonic deadline passes.
    virtual void waitForInput(qint64 deadlineMs);

protected:
    // The device whose readyRead ends a wait; nullptr when there is none.
    virtual QIODevice *device() const = 0;
};

} // namespace reader
