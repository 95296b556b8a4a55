#pragma once

// One byte stream to a reader: the serial line or the TCP connection. The exchange and the
// download are written once against it and never know which transport carries them.

#include <QByteArray>
#include <QPointer>

#include <memory>
#include <optional>

class QIODevice;

namespace reader {

class EventWait;

class Transport {
public:
    Transport();
    virtual ~Transport();
    Transport(const Transport &) = delete;
    Transport &operator=(const Transport &) = delete;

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

private:
    // The wait's watch on the device, kept from wait to wait while the device stays the same:
    // a command's wait costs no new connections.
    std::unique_ptr<EventWait> m_wait;
    QPointer<QIODevice> m_watched;
};

} // namespace reader
