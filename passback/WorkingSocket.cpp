/*
 * Wraps a QUdpSocket that is bound by the first send, not by setting its ports. The setters only
 * store values; send() binds if the socket is closed, checks the host and writes one datagram.
 * close() releases the port, and the stored settings serve the next send. Failures reach report(),
 * whether Qt signals them or send() finds them itself, and m_reported keeps the two paths from
 * announcing the same one twice.
 */
#include "passback/WorkingSocket.h"

#include <QHostAddress>
#include <QUdpSocket>

namespace passback {

namespace {

bool validPort(int port)
{
    return port >= 0 && port <= 65535;
}

} // namespace

WorkingSocket::WorkingSocket(QObject *parent) : QObject(parent), m_udp(new QUdpSocket(this))
{
    // Qt does not announce a further datagram until the waiting one is read, so a receiver has to
    // read until none is left.
    connect(m_udp, &QUdpSocket::readyRead, this, [this] {
        if (m_udp->hasPendingDatagrams())
            emit dataArrival(m_udp->pendingDatagramSize());
    });
    // A direct connection: report() has already set m_reported when the failing bind() or
    // writeDatagram() returns to send().
    connect(m_udp, &QAbstractSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError error) { report(int(error), m_udp->errorString()); });
}

WorkingSocket::~WorkingSocket() = default;

void WorkingSocket::close()
{
    m_udp->close();
}

WorkingSocket::State WorkingSocket::state() const
{
    // ConnectionPending and HostResolved have no Qt counterpart and are not returned here.
    switch (m_udp->state()) {
    case QAbstractSocket::UnconnectedState:
        return Closed;
    case QAbstractSocket::HostLookupState:
        return ResolvingHost;
    case QAbstractSocket::ConnectingState:
        return Connecting;
    case QAbstractSocket::ConnectedState:
        return Connected;
    case QAbstractSocket::BoundState:
        return Open;
    case QAbstractSocket::ListeningState:
        return Listening;
    case QAbstractSocket::ClosingState:
        return Disconnecting;
    }
    return Error;
}

bool WorkingSocket::setLocalPort(int port)
{
    if (state() != Closed || !validPort(port))
        return false;
    m_localPort = port;
    return true;
}

void WorkingSocket::setRemotePort(int port)
{
    // A port out of range leaves the previous one in place; the quint16 cast in send() would turn
    // 70000 into 4464.
    if (validPort(port))
        m_remotePort = port;
}

bool WorkingSocket::send(const QByteArray &datagram)
{
    // Qt reports some failures through its own signal and leaves others to the caller: each
    // failure is reported once.
    m_reported = false;
    // With local port 0 the system picks a free port.
    if (state() == Closed) {
        // Broadcasting needs no option here: Qt allows it on every UDP socket it opens.
        if (!m_udp->bind(QHostAddress(QHostAddress::AnyIPv4), quint16(m_localPort))) {
            if (!m_reported)
                report(int(m_udp->error()), m_udp->errorString());
            return false;
        }
    }
    // Only a literal address is accepted: no name is looked up, so "localhost" is reported as not
    // found. The socket stays bound after this failure.
    const QHostAddress host(m_remoteHost);
    if (host.isNull()) {
        report(int(QAbstractSocket::HostNotFoundError), QStringLiteral("Host not found"));
        return false;
    }
    if (m_udp->writeDatagram(datagram, host, quint16(m_remotePort)) != datagram.size()) {
        if (!m_reported)
            report(int(m_udp->error()), m_udp->errorString());
        return false;
    }
    return true;
}

bool WorkingSocket::hasPendingDatagram() const
{
    return m_udp->hasPendingDatagrams();
}

QByteArray WorkingSocket::readDatagram()
{
    if (!m_udp->hasPendingDatagrams())
        return QByteArray();
    // The pending size can be -1, hence the floor of 0. An empty datagram is still read, which
    // takes it off the queue.
    QByteArray data(qMax<qint64>(m_udp->pendingDatagramSize(), 0), Qt::Uninitialized);
    const qint64 read = m_udp->readDatagram(data.data(), data.size());
    // A failed read returns -1 and yields an empty array.
    data.resize(qMax<qint64>(read, 0));
    return data;
}

QString WorkingSocket::stateName(State state)
{
    switch (state) {
    case Closed:
        return QStringLiteral("Closed");
    case Open:
        return QStringLiteral("Open");
    case Listening:
        return QStringLiteral("Listening");
    case ConnectionPending:
        return QStringLiteral("Connection pending");
    case ResolvingHost:
        return QStringLiteral("Resolving host");
    case HostResolved:
        return QStringLiteral("Host resolved");
    case Connecting:
        return QStringLiteral("Connecting");
    case Connected:
        return QStringLiteral("Connected");
    case Disconnecting:
        return QStringLiteral("Server is disconnecting");
    case Error:
        return QStringLiteral("Error");
    }
    return QString();
}

void WorkingSocket::report(int number, const QString &description)
{
    m_reported = true;
    emit errorOccurred(number, description);
}

} // namespace passback
