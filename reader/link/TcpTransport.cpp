#include "reader/link/TcpTransport.h"

#include <QTcpSocket>

#include <sys/socket.h>

namespace reader {

qint64 TcpTransport::bytesWaiting()
{
    return m_socket ? m_socket->bytesAvailable() : -1;
}

std::optional<QByteArray> TcpTransport::takeAll()
{
    if (!m_socket)
        return std::nullopt;
    return m_socket->readAll();
}

bool TcpTransport::send(const QByteArray &bytes)
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    // With nothing queued the frame goes straight out, as the socket's own unbuffered mode
    // writes: no notifier is switched on and off for every frame. Whatever the system does
    // not take at once is queued behind it.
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

} // namespace reader
