#include "reader/link/TcpTransport.h"

#include <QTcpSocket>

#include <sys/socket.h>

namespace reader {

void TcpTransport::setSocket(QTcpSocket *socket)
{
    m_socket = socket;
    dropArrived();
    if (m_socket)
        m_socket->setReadBufferSize(HeldBytesLimit);
}

qint64 TcpTransport::bytesWaiting()
{
    return waitingIn(m_socket);
}

std::optional<QByteArray> TcpTransport::takeAll()
{
    return takeAllFrom(m_socket);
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

void TcpTransport::setDeviceHold(qint64 bytes)
{
    if (m_socket)
        m_socket->setReadBufferSize(bytes);
}

} // namespace reader
