#include "reader/link/TcpTransport.h"

#include <QTcpSocket>

#include <algorithm>
#include <climits>

#include <poll.h>
#include <sys/socket.h>

namespace reader {

void TcpTransport::setSocket(QTcpSocket *socket)
{
    m_socket = socket;
    m_arrived.clear();
    if (m_socket)
        m_socket->setReadBufferSize(HeldBytesLimit);
}

void TcpTransport::forgetClosed()
{
    if (!m_arrived.isEmpty() && (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState))
        m_arrived.clear();
}

qint64 TcpTransport::bytesWaiting()
{
    forgetClosed();
    return m_socket ? m_socket->bytesAvailable() + m_arrived.size() : -1;
}

std::optional<QByteArray> TcpTransport::takeAll()
{
    forgetClosed();
    if (!m_socket)
        return std::nullopt;
    QByteArray all;
    all.swap(m_arrived);
    if (m_socket->bytesAvailable() > 0)
        all += m_socket->readAll();
    return all;
}

bool TcpTransport::send(const QByteArray &bytes)
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    // With nothing queued the frame goes straight out: no notifier is switched on and off for
    // every frame. Whatever the system does not take at once is queued behind it.
    qint64 sent = 0;
    if (m_socket->bytesToWrite() == 0 && m_socket->socketDescriptor() >= 0) {
        const ssize_t n = ::send(int(m_socket->socketDescriptor()), bytes.constData(),
                                 std::size_t(bytes.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
        sent = n > 0 ? n : 0;
    }
    if (sent == bytes.size())
        return true;
    return m_socket->write(bytes.constData() + sent, bytes.size() - sent) == bytes.size() - sent;
}

bool TcpTransport::takeIn(qint64 ms)
{
    const int fd = descriptor();
    // Once the socket holds bytes, it reads what follows them.
    if (fd < 0 || m_socket->bytesAvailable() > 0 || m_arrived.size() >= HeldBytesLimit)
        return Transport::takeIn(ms);
    pollfd watch{fd, POLLIN, 0};
    if (::poll(&watch, 1, int(std::min<qint64>(ms, INT_MAX))) <= 0)
        return false;
    if (watch.revents == POLLIN) {
        if (m_inbox.empty())
            m_inbox.resize(std::size_t(HeldBytesLimit));
        const ssize_t n = ::recv(fd, m_inbox.data(), std::size_t(HeldBytesLimit - m_arrived.size()),
                                 MSG_DONTWAIT);
        if (n > 0) {
            m_arrived.append(m_inbox.data(), n);
            return true;
        }
    }
    // The end of the connection or an error: the socket reads it and says so, as its notifier
    // would.
    return m_socket->waitForReadyRead(0);
}

QIODevice *TcpTransport::device() const
{
    return m_socket;
}

int TcpTransport::descriptor() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState
        ? int(m_socket->socketDescriptor())
        : -1;
}

} // namespace reader
