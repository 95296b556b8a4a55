#include "reader/link/TcpTransport.h"

#include <QTcpSocket>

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
    return m_socket->write(bytes) == bytes.size();
}

QIODevice *TcpTransport::device() const
{
    return m_socket;
}

} // namespace reader
