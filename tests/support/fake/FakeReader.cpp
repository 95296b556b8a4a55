/*
 * Answers framed commands over local TCP or a pseudo-terminal for the numbered readers it holds.
 * Each connection and the terminal collect bytes in a buffer of their own; takeFrames cuts it at
 * CR, logs the frames and passes the well-formed ones to answer. There a streamer takes over the
 * writer, or a handler updates the reader's state and builds a reply, which the set faults alter
 * before send delivers it. lineDrained tells streamers that the line has carried what it was
 * given. A client can connect only after listen or openPseudoTerminal has succeeded.
 */
#include "tests/support/fake/FakeReader.h"

#include "tests/support/TestClock.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace testsupport {

namespace {

// What the slave side of a pseudo-terminal holds unread in raw mode.
constexpr int kPtySlaveBuffer = 4095;

// Accepts ASCII digits only, so "+12" or " 12" is no device number and the later toInt cannot
// fail.
bool isThreeDigits(const QByteArray &text)
{
    if (text.size() != 3)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

QByteArray threeDigits(int number)
{
    return QByteArray::number(number).rightJustified(3, '0');
}

// "$" + letters + device + data + "**" CR.
QByteArray replyWith(const FakeFrame &frame, const QByteArray &data)
{
    return "$" + frame.letters + frame.device + data + "**\r";
}

} // namespace

FakeReader::FakeReader(QObject *parent) : QObject(parent)
{
    // Reader 1 exists from the start, so a test with a single reader need not add one.
    addReader(1);
    installHandlers();
}

FakeReader::~FakeReader()
{
    // Output the terminal never took may still be marked as in flight under this object's address,
    // so the mark is withdrawn first.
    TestClock::setInFlight(this, false);
    // The notifiers have no parent and watch m_master, so they are deleted here before the
    // descriptor is closed.
    delete m_ptyWritable;
    delete m_ptyNotifier;
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
}

QByteArray FakeReader::ack(const FakeFrame &frame)
{
    return replyWith(frame, "O");
}

void FakeReader::installHandlers()
{
    // Wraps a state change into a handler that applies it and then replies with "O", for commands
    // whose answer carries no data.
    auto ackAfter = [](std::function<void(const FakeFrame &, FakeReaderState &)> change) {
        return [change](const FakeFrame &f, FakeReaderState &s) {
            change(f, s);
            return ack(f);
        };
    };
    // The payload is 12 characters of clock followed by 2 of weekday; "UR" returns them joined in
    // the same order.
    setHandler("DR", ackAfter([](const FakeFrame &f, FakeReaderState &s) {
        s.clock = f.payload.left(12);
        s.weekday = f.payload.mid(12, 2);
    }));
    setHandler("UR", [](const FakeFrame &f, FakeReaderState &s) {
        return replyWith(f, s.clock + s.weekday);
    });
    // Fixed columns: 16 characters for each display line, then 3 for the seconds. A short payload
    // leaves the later fields short or empty.
    setHandler("LD", ackAfter([](const FakeFrame &f, FakeReaderState &s) {
        s.displayLine1 = f.payload.left(16);
        s.displayLine2 = f.payload.mid(16, 16);
        s.displaySeconds = f.payload.mid(32, 3);
    }));
    setHandler("DT", ackAfter([](const FakeFrame &, FakeReaderState &s) { ++s.doorRelayCount; }));
    setHandler("ZT", ackAfter([](const FakeFrame &, FakeReaderState &s) { ++s.bellRelayCount; }));

    // The count field holds the number of records plus one.
    setHandler("RC", [](const FakeFrame &f, FakeReaderState &s) {
        // 12 records are answered as "000013", and an empty memory as "000001".
        return replyWith(f, QByteArray::number(s.offlineRecords.size() + 1).rightJustified(6, '0'));
    });
    setHandler("EM", ackAfter([](const FakeFrame &, FakeReaderState &s) { s.offlineRecords.clear(); }));
    setHandler("ES", ackAfter([](const FakeFrame &, FakeReaderState &s) { s.counters.clear(); }));
    setHandler("EP", ackAfter([](const FakeFrame &f, FakeReaderState &s) {
        s.counters.remove(f.payload.left(5));
    }));
    // The first 5 characters are the counter's key and the next 9 its value. "RP" and "EP" look up
    // the same 5 characters, and a key never written reads as nine zeros.
    setHandler("WP", ackAfter([](const FakeFrame &f, FakeReaderState &s) {
        s.counters.insert(f.payload.left(5), f.payload.mid(5, 9));
    }));
    setHandler("RP", [](const FakeFrame &f, FakeReaderState &s) {
        return replyWith(f, s.counters.value(f.payload.left(5), "000000000"));
    });
    setHandler("EC", ackAfter([](const FakeFrame &, FakeReaderState &s) {
        s.users.clear();
        ++s.userEraseCount;
    }));

    setHandler("LL", [](const FakeFrame &f, FakeReaderState &s) {
        return replyWith(f, s.lastCard);
    });
    // The whole payload is stored, slot key included, so that "ZR" can return it unchanged after
    // the "O". An unset slot reads as its key and seven zeros.
    setHandler("ZW", ackAfter([](const FakeFrame &f, FakeReaderState &s) {
        s.bellSlots.insert(f.payload.left(3), f.payload);
    }));
    setHandler("ZR", [](const FakeFrame &f, FakeReaderState &s) {
        const QByteArray key = f.payload.left(3);
        return replyWith(f, "O" + s.bellSlots.value(key, key + "0000000"));
    });

    // A settings send is acknowledged under the old number; the reader then takes the new one.
    setHandler("DS", [](const FakeFrame &f, FakeReaderState &s) {
        s.settingsBlock = f.payload;
        // Characters 3 to 5 of the block hold the new number. Only the state changes here; answer
        // moves the reader to its new key once the handler has returned. Anything but three digits
        // leaves the number as it was.
        const QByteArray newId = f.payload.mid(3, 3);
        if (isThreeDigits(newId))
            s.number = newId.toInt();
        return replyWith(f, "OK");
    });
    setHandler("US", [](const FakeFrame &f, FakeReaderState &s) {
        // The default block is made on the first request and kept, so later reads return the same
        // block until "DS" replaces it.
        if (s.settingsBlock.isEmpty())
            s.settingsBlock = defaultSettingsBlock(s.number);
        return replyWith(f, s.settingsBlock);
    });
}

// Can be called again: a server that already listens keeps its port.
bool FakeReader::listen()
{
    if (!m_server) {
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, &FakeReader::onNewConnection);
    }
    if (m_server->isListening())
        return true;
    // Port 0 lets the system choose. A choice above 32767 is given up and the search below takes
    // over.
    if (m_server->listen(QHostAddress::LocalHost, 0) && m_server->serverPort() <= 32767)
        return true;
    // Readers' ports are signed 16-bit numbers: take a free one below 32768.
    m_server->close();
    // Starts at a random port from 20000 to 31999, so that fakes running side by side seldom try
    // the same ports. The first loop runs up to 32767, the second covers the ports below the
    // start, so each port in the range is tried once.
    const int start = 20000 + int(QRandomGenerator::global()->bounded(12000));
    for (int port = start; port <= 32767; ++port)
        if (m_server->listen(QHostAddress::LocalHost, quint16(port)))
            return true;
    for (int port = 20000; port < start; ++port)
        if (m_server->listen(QHostAddress::LocalHost, quint16(port)))
            return true;
    return false;
}

quint16 FakeReader::tcpPort() const
{
    return m_server ? m_server->serverPort() : 0;
}

void FakeReader::dropConnections()
{
    for (const QPointer<QTcpSocket> &socket : std::as_const(m_sockets))
        if (socket)
            socket->disconnectFromHost();
}

void FakeReader::onNewConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // Each answer goes out at once, as a reader's does, not held back behind the last one.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_sockets.append(socket);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onSocketData(socket); });
        // Signals only when nothing is left to write, so a large chunk sent in several parts gives
        // no early lineDrained.
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
            if (socket->bytesToWrite() == 0)
                emit lineDrained();
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_socketBuffers.remove(socket);
            m_sockets.removeAll(socket);
            socket->deleteLater();
        });
    }
}

void FakeReader::onSocketData(QTcpSocket *socket)
{
    QByteArray &buffer = m_socketBuffers[socket];
    buffer += socket->readAll();
    // Delayed replies and streamers keep copies of the writer that can outlive the socket. The
    // guarded pointer turns a late write into false instead of a use of a deleted socket.
    const QPointer<QTcpSocket> guarded(socket);
    FakeWriter writer;
    writer.write = [guarded](const QByteArray &bytes) {
        if (!guarded || guarded->state() != QAbstractSocket::ConnectedState)
            return false;
        guarded->write(bytes);
        guarded->flush();
        return true;
    };
    writer.backlog = [guarded] { return guarded ? guarded->bytesToWrite() : qint64(0); };
    takeFrames(buffer, writer, socket);
}

// The fake keeps the slave side open along with the master: flushPty asks it how much is unread,
// and reads on the master do not fail while no client has the port open.
bool FakeReader::openPseudoTerminal()
{
    if (m_master >= 0)
        return true;
    char name[256] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
        return false;
    // Raw line, so nothing is echoed back to the fake when no client holds the port.
    termios tio{};
    if (::tcgetattr(m_slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(m_slave, TCSANOW, &tio);
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_slavePath = QString::fromLocal8Bit(name);
    m_ptyNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read);
    connect(m_ptyNotifier, &QSocketNotifier::activated, this, &FakeReader::onPtyData);
    m_ptyWritable = new QSocketNotifier(m_master, QSocketNotifier::Write);
    // A terminal with room is always writable, so this notifier would fire without pause. flushPty
    // enables it only while output is left over.
    m_ptyWritable->setEnabled(false);
    connect(m_ptyWritable, &QSocketNotifier::activated, this, &FakeReader::flushPty);
    return true;
}

bool FakeReader::linkComPort(const QString &folder, int comNumber)
{
    if (m_slavePath.isEmpty() && !openPseudoTerminal())
        return false;
    const QString link = QDir(folder).filePath(QStringLiteral("COM%1").arg(comNumber));
    // QFile::link does not replace an existing file, so the link of an earlier run has to go
    // first.
    QFile::remove(link);
    return QFile::link(m_slavePath, link);
}

void FakeReader::onPtyData()
{
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, chunk, sizeof chunk);
        // Ends on the error a non-blocking read gives once the terminal is empty.
        if (n <= 0)
            break;
        m_ptyBuffer.append(chunk, n);
    }
    FakeWriter writer;
    writer.write = [this](const QByteArray &bytes) { return writePty(bytes); };
    writer.backlog = [this] { return qint64(m_ptyOut.size()); };
    takeFrames(m_ptyBuffer, writer, nullptr);
}

// True means the bytes were queued, not that they were carried; what the terminal could not take
// stays in m_ptyOut and counts as backlog.
bool FakeReader::writePty(const QByteArray &bytes)
{
    if (m_master < 0)
        return false;
    m_ptyOut += bytes;
    flushPty();
    return true;
}

void FakeReader::flushPty()
{
    while (!m_ptyOut.isEmpty()) {
        // What is already unread has to be counted before the write, as the wait below compares
        // against the sum.
        int before = 0;
        ::ioctl(m_slave, FIONREAD, &before);
        const ssize_t written = ::write(m_master, m_ptyOut.constData(), size_t(m_ptyOut.size()));
        if (written <= 0)
            break; // the terminal is full: the rest goes when it has room
        m_ptyOut.remove(0, written);
        // The terminal hands the bytes to the slave side later, on a kernel worker: wait until
        // the slave can read them (or its buffer is full), so that an answer is on the line
        // when the fake returns, as a socket's is. A reader on another thread takes them as
        // they come; nothing waits for them there.
        if (m_readOnAnotherThread)
            continue;
        // With 4000 bytes unread and 200 written the target is 4095, not 4200, since the slave
        // cannot hold more.
        const int target = std::min<qsizetype>(before + written, kPtySlaveBuffer);
        QElapsedTimer waited;
        waited.start();
        // Polls every 20 microseconds and gives up after 200 ms, so a client that reads the bytes
        // meanwhile, keeping the count below the target, cannot hold up the fake for good.
        for (int waiting = 0; waited.elapsed() < 200; ::usleep(20)) {
            if (::ioctl(m_slave, FIONREAD, &waiting) != 0 || waiting >= target)
                break;
        }
    }
    const bool backlog = !m_ptyOut.isEmpty();
    m_ptyWritable->setEnabled(backlog);
    // Only a test clock on the fake's own thread waits for what is in flight.
    if (!m_readOnAnotherThread)
        TestClock::setInFlight(this, backlog);
    // For a write the terminal takes whole, this signal comes before writePty returns, so slots
    // connected directly run inside the write.
    if (!backlog)
        emit lineDrained();
}

void FakeReader::takeFrames(QByteArray &buffer, const FakeWriter &write, QTcpSocket *socket)
{
    // Several frames in one read are handled in order, and bytes after the last CR stay in the
    // buffer until the rest arrives.
    for (qsizetype end = buffer.indexOf('\r'); end >= 0; end = buffer.indexOf('\r')) {
        FakeFrame frame;
        frame.raw = buffer.left(end + 1);
        buffer.remove(0, end + 1);
        // Logged before the check, so malformed frames appear in the log although they get no
        // answer.
        m_frames.append(frame.raw);
        emit frameReceived(frame.raw);
        // 9 is the length of a frame without payload: "%", 2 letters, 3 digits, "**" and CR.
        if (!frame.raw.startsWith('%') || frame.raw.size() < 9 || !frame.raw.endsWith("**\r"))
            continue;
        frame.letters = frame.raw.mid(1, 2);
        frame.device = frame.raw.mid(3, 3);
        // For "%RP00112345**" and CR, 14 bytes in all, the payload is the 14 - 9 = 5 bytes
        // "12345".
        frame.payload = frame.raw.mid(6, frame.raw.size() - 9);
        answer(frame, write, socket);
    }
}

void FakeReader::answer(const FakeFrame &frame, const FakeWriter &write, QTcpSocket *socket)
{
    // Only the addressed reader answers; frames for other numbers get silence.
    if (!isThreeDigits(frame.device))
        return;
    const int number = frame.device.toInt();
    auto reader = m_readers.find(number);
    // A streamer goes before a handler for the same letters and writes its answer itself, so the
    // faults below do not touch it.
    if (const FakeStreamer streamer = m_streamers.value(frame.letters);
        streamer && reader != m_readers.end()) {
        streamer(frame, *reader, write);
        return;
    }
    const FakeHandler handler = m_handlers.value(frame.letters);
    if (reader == m_readers.end() || !handler)
        return;

    // A reader that refuses a command leaves its state as it was.
    const QList<FakeFault> &pending = m_faults[frame.letters];
    const bool refused = std::any_of(pending.cbegin(), pending.cend(), [](const FakeFault &f) {
        return f.kind == FakeFault::Refuse;
    });
    // The handler still has to run to build the reply that Refuse alters, so the state is copied
    // first and put back afterwards. This comes before the renumbering check, so a refused "DS"
    // does not move the reader.
    const FakeReaderState before = refused ? *reader : FakeReaderState();
    QByteArray reply = handler(frame, *reader);
    if (refused)
        *reader = before;
    if (reader->number != number && !m_readers.contains(reader->number)) {
        // Copied first, because erasing the entry ends the life of the state the iterator refers
        // to.
        FakeReaderState moved = *reader;
        m_readers.erase(reader);
        m_readers.insert(moved.number, moved);
    }

    int delayMs = 0;
    int pieceSize = 0;
    int gapMs = 0;
    QList<FakeFault> &faults = m_faults[frame.letters];
    // Works on a copy, since faults meant for one answer leave the list before they are applied.
    // They are used up even when an earlier fault ends the answer.
    const QList<FakeFault> applied = faults;
    faults.removeIf([](const FakeFault &f) { return f.onlyOnce; });
    for (const FakeFault &fault : applied) {
        switch (fault.kind) {
        case FakeFault::Silence:
            // The handler has already run, so its change stays: a silenced "DT" still counts the
            // door relay.
            return;
        case FakeFault::Refuse:
            // Covers what lies between the device number and the closing "**" CR: "$DT001O**"
            // becomes "$DT001E**".
            for (qsizetype i = 6; i < reply.size() - 3; ++i)
                reply[i] = 'E';
            break;
        case FakeFault::WrongLetters:
            // The positions 1, 3 and 6 used by these faults count from the "$", so stray bytes
            // belong after them in the list. Reply discards what earlier faults did to the text.
            reply.replace(1, 2, fault.bytes.isEmpty() ? frame.letters.toLower() : fault.bytes);
            break;
        case FakeFault::OtherDevice:
            reply.replace(3, 3, threeDigits(fault.device));
            break;
        case FakeFault::StrayBytes:
            reply.prepend(fault.bytes);
            break;
        case FakeFault::Late:
            delayMs = fault.delayMs;
            break;
        case FakeFault::Pieces:
            pieceSize = fault.pieceSize;
            gapMs = fault.delayMs;
            break;
        case FakeFault::Drop:
            // A pseudo-terminal passes no socket, so there the fault amounts to silence.
            if (socket)
                socket->disconnectFromHost();
            return;
        case FakeFault::Reply:
            reply = fault.bytes;
            break;
        }
    }
    if (!reply.isEmpty())
        send(reply, write, delayMs, pieceSize, gapMs);
}

// Late and Pieces combine: a 10-byte reply with a delay of 20, pieces of 4 and a gap of 5 goes out
// as 4, 4 and 2 bytes at 20, 25 and 30 ms.
void FakeReader::send(const QByteArray &reply, const FakeWriter &write, int delayMs, int pieceSize,
                      int gapMs)
{
    // Without a piece size the reply is one piece; a step of 0 would keep the loop from ending.
    if (pieceSize <= 0)
        pieceSize = int(reply.size());
    int at = delayMs;
    for (qsizetype offset = 0; offset < reply.size(); offset += pieceSize, at += gapMs) {
        const QByteArray piece = reply.mid(offset, pieceSize);
        const bool last = offset + pieceSize >= reply.size();
        auto deliver = [this, write, piece, last, reply] {
            write(piece);
            // The log and replySent get the whole reply once, with its last piece.
            if (last) {
                m_replies.append(reply);
                emit replySent(reply);
            }
        };
        // An undelayed piece is written before send returns, without a pass of the event loop.
        if (at <= 0)
            deliver();
        else
            TestClock::singleShot(at, this, deliver);
    }
}

// A number already in use returns that reader's state untouched, so this also serves to fetch a
// reader known to exist.
FakeReaderState &FakeReader::addReader(int number)
{
    auto it = m_readers.find(number);
    if (it == m_readers.end()) {
        FakeReaderState state;
        state.number = number;
        it = m_readers.insert(number, state);
    }
    return *it;
}

void FakeReader::removeReader(int number)
{
    m_readers.remove(number);
}

FakeReaderState *FakeReader::reader(int number)
{
    auto it = m_readers.find(number);
    return it == m_readers.end() ? nullptr : &*it;
}

// Replaces the handler set before for these letters, so a test can override a built-in answer.
void FakeReader::setHandler(const QByteArray &letters, FakeHandler handler)
{
    m_handlers.insert(letters, std::move(handler));
}

void FakeReader::setStreamer(const QByteArray &letters, FakeStreamer streamer)
{
    m_streamers.insert(letters, std::move(streamer));
}

void FakeReader::setFault(const QByteArray &letters, const FakeFault &fault)
{
    // Replaces all faults set for the letters, while addFault appends; answer applies them in list
    // order.
    m_faults[letters] = {fault};
}

void FakeReader::addFault(const QByteArray &letters, const FakeFault &fault)
{
    m_faults[letters].append(fault);
}

void FakeReader::clearFaults()
{
    m_faults.clear();
}

QList<QByteArray> FakeReader::framesWith(const QByteArray &letters) const
{
    QList<QByteArray> found;
    // Compares the letters by position in the raw frame, so logged frames that were malformed can
    // match too.
    for (const QByteArray &frame : m_frames)
        if (frame.mid(1, 2) == letters)
            found.append(frame);
    return found;
}

void FakeReader::clearLog()
{
    m_frames.clear();
    m_replies.clear();
}

} // namespace testsupport
