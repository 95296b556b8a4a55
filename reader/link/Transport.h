#pragma once

// One byte stream to a reader: the serial line or the TCP connection. The exchange and the
// download are written once against it and never know which transport carries them.

#include <QByteArray>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class QIODevice;

namespace reader {

class EventWait;

class Transport {
public:
    // What a reader sends is held up to this many bytes, by the socket or the port and read
    // straight from its descriptor together: beyond them the transport reads no more until its
    // holder takes what waits, so a reader that sends without end, or an answer nobody waits
    // for any more, cannot fill the memory.
    static constexpr qint64 HeldBytesLimit = 64 * 1024;

    Transport();
    virtual ~Transport();
    Transport(const Transport &) = delete;
    Transport &operator=(const Transport &) = delete;

    // Bytes waiting to be read; -1 when the transport cannot be read (port closed, no socket).
    virtual qint64 bytesWaiting() = 0;
    // Every byte waiting, removed from the transport; no value when the read fails.
    [[nodiscard]] virtual std::optional<QByteArray> takeAll() = 0;
    // Sends bytes in one write; false when they could not be handed over.
    [[nodiscard]] virtual bool send(const QByteArray &bytes) = 0;
    // Discards what the driver still holds in either direction (serial only).
    virtual void purge() = 0;
    // purge() discards what the system holds for input too: a drain need not read it in first.
    virtual bool purgeDropsInput() const { return false; }

    // Blocks until new input arrives or the monotonic deadline passes. Until the window's
    // events are due (EventPace) it blocks on the transport alone, so a reply that comes
    // within milliseconds costs no pass of the event loop; then it blocks in the event loop.
    virtual void waitForInput(qint64 deadlineMs);
    // Blocks on the transport alone, without the event loop, at most ms milliseconds (0: not
    // at all) until input arrives, and reads in what the system holds for it. True when new
    // input was read in. While the device holds nothing, what comes is read straight from its
    // descriptor (a poll and a read, as the device's own unbuffered mode would) and held here.
    virtual bool takeIn(qint64 ms);
    // The transport is read straight from the system by takeIn (it has a descriptor).
    bool canTakeIn() const { return descriptor() >= 0; }

    // The exchange's account of what a reader may still send unasked: the replies in a row
    // that came whole (ending in "**" and CR) to a request whose drain found nothing stale.
    // Anything else that reads the transport (bytesWaiting, takeAll) starts it again, and the
    // exchange sets it at its end. After two such replies nothing is owed, so the next drain
    // need not ask the system for stale input.
    int quietReplies() const { return m_quietReplies; }
    void setQuietReplies(int replies) { m_quietReplies = replies; }

protected:
    // The device whose readyRead ends a wait; nullptr when there is none.
    virtual QIODevice *device() const = 0;
    // The system's descriptor the device reads from; -1 when there is none (closed).
    virtual int descriptor() const { return -1; }
    // How many bytes the device may hold of what it reads itself (at least 1).
    virtual void setDeviceHold(qint64) {}

    // bytesWaiting() and takeAll() of a device that takeIn may read straight: the bytes read
    // that way come first, then what io holds; no device (nullptr) cannot be read.
    qint64 waitingIn(QIODevice *io);
    std::optional<QByteArray> takeAllFrom(QIODevice *io);
    // Drops what was read straight (another connection, a purge).
    void dropArrived();

private:
    // Drops what was read straight from a device that is closed since.
    void forgetClosed();
    // The device holds at most what the bound leaves beside what was read straight.
    void boundDevice();

    // Read by takeIn while the device held nothing: older than anything the device reads later.
    QByteArray m_arrived;
    qint64 m_deviceHold = HeldBytesLimit;
    int m_quietReplies = 0;
    std::vector<char> m_inbox; // what one read may bring, kept from read to read

    // The wait's watch on the device, kept from wait to wait while the device stays the same:
    // a command's wait costs no new connections.
    std::unique_ptr<EventWait> m_wait;
    QPointer<QIODevice> m_watched;
};

} // namespace reader
