#pragma once

// A fake line of readers for tests and benchmarks: it listens on 127.0.0.1 (a free port
// below 32768, as a reader's port is a signed 16-bit number)
// and on a pseudo-terminal whose slave a COM<n> link in a program folder can point at. It
// answers every frame addressed to one of its readers from a per-command handler table,
// keeps each reader's state, logs every frame byte for byte and injects faults per command.
//
// It runs on the event loop of the thread it lives in. On the test's own thread it says so
// (EventPace::ServedLine): the link's waits there run the event loop, so the fake is served
// while a command waits for its reply. Moved to a thread of its own, it answers as a reader
// does, whatever the waiting thread does.

#include "tests/support/fake/FakeFault.h"
#include "tests/support/fake/FakeReaderState.h"
#include "reader/link/EventPace.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QSocketNotifier;
class QTcpServer;
class QTcpSocket;

namespace testsupport {

// One request as the fake read it.
struct FakeFrame {
    QByteArray raw;     // the whole frame, "%" to carriage return
    QByteArray letters; // two characters after "%"
    QByteArray device;  // the three characters of the device number
    QByteArray payload; // between the device number and "**"
};

// Returns the whole answer ("$" … "**" CR), or nothing for no answer.
using FakeHandler = std::function<QByteArray(const FakeFrame &frame, FakeReaderState &state)>;

// The connection a frame came from, as a streamer writes to it: write() hands bytes to the
// line (false once it cannot); backlog() counts the bytes written that the line has not
// carried yet. A pseudo-terminal takes bytes only as fast as the client reads them.
struct FakeWriter {
    std::function<bool(const QByteArray &bytes)> write;
    std::function<qint64()> backlog;

    bool operator()(const QByteArray &bytes) const { return write && write(bytes); }
    qint64 pending() const { return backlog ? backlog() : 0; }
    explicit operator bool() const { return bool(write); }
};
// Answers a frame over time through the writer instead of with one reply (a record stream).
using FakeStreamer =
    std::function<void(const FakeFrame &frame, FakeReaderState &state, const FakeWriter &write)>;

class FakeReader : public QObject {
    Q_OBJECT
public:
    explicit FakeReader(QObject *parent = nullptr);
    ~FakeReader() override;

    // Listens on 127.0.0.1 at a free port the system chooses (below 32768).
    bool listen();
    quint16 tcpPort() const;
    // Closes every accepted connection (the server keeps listening).
    void dropConnections();
    // Connections accepted and still open.
    int connectionCount() const { return int(m_sockets.size()); }

    // The line is read on another thread than the fake's (FakeReaderThread).
    void setReadOnAnotherThread(bool another) { m_readOnAnotherThread = another; }

    // Opens a pseudo-terminal for the serial side; its slave path.
    bool openPseudoTerminal();
    QString serialDevicePath() const { return m_slavePath; }
    // Makes folder/COM<n> a link to the pseudo-terminal's slave.
    bool linkComPort(const QString &folder, int comNumber);

    // Readers on the line; reader 1 exists from the start.
    FakeReaderState &addReader(int number);
    void removeReader(int number);
    FakeReaderState *reader(int number);

    // The handler for a command's letters (replaces the built-in one).
    void setHandler(const QByteArray &letters, FakeHandler handler);
    // A streamer for a command's letters; it takes precedence over the handler and faults.
    void setStreamer(const QByteArray &letters, FakeStreamer streamer);

    // Faults for a command's letters, applied in the order given.
    void setFault(const QByteArray &letters, const FakeFault &fault);
    void addFault(const QByteArray &letters, const FakeFault &fault);
    void clearFaults();

    // Every frame received, byte for byte, in order; and every answer sent.
    QList<QByteArray> frames() const { return m_frames; }
    QList<QByteArray> framesWith(const QByteArray &letters) const;
    QByteArray lastFrame() const { return m_frames.isEmpty() ? QByteArray() : m_frames.last(); }
    QList<QByteArray> replies() const { return m_replies; }
    void clearLog();

    // "$" + letters + device + "O**" CR.
    static QByteArray ack(const FakeFrame &frame);

signals:
    void frameReceived(const QByteArray &frame);
    void replySent(const QByteArray &reply);
    // A line has carried every byte written to it.
    void lineDrained();

private:
    void installHandlers();
    void onNewConnection();
    void onSocketData(QTcpSocket *socket);
    void onPtyData();
    // Queues bytes for the pseudo-terminal and hands over what it takes now.
    bool writePty(const QByteArray &bytes);
    void flushPty();
    void takeFrames(QByteArray &buffer, const FakeWriter &write, QTcpSocket *socket);
    void answer(const FakeFrame &frame, const FakeWriter &write, QTcpSocket *socket);
    void send(const QByteArray &reply, const FakeWriter &write, int delayMs, int pieceSize,
              int gapMs);

    QTcpServer *m_server = nullptr;
    QList<QPointer<QTcpSocket>> m_sockets;
    QHash<QTcpSocket *, QByteArray> m_socketBuffers;

    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QSocketNotifier *m_ptyNotifier = nullptr;
    QSocketNotifier *m_ptyWritable = nullptr; // armed while m_ptyOut waits for room
    QByteArray m_ptyBuffer;
    QByteArray m_ptyOut; // written, not yet taken by the terminal
    bool m_readOnAnotherThread = false;

    reader::EventPace::ServedLine m_served{this};
    QMap<int, FakeReaderState> m_readers;
    QHash<QByteArray, FakeHandler> m_handlers;
    QHash<QByteArray, FakeStreamer> m_streamers;
    QHash<QByteArray, QList<FakeFault>> m_faults;
    QList<QByteArray> m_frames;
    QList<QByteArray> m_replies;
};

} // namespace testsupport
