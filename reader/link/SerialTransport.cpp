#include "reader/link/SerialTransport.h"

#include <QSerialPort>

namespace reader {

qint64 SerialTransport::bytesWaiting()
{
    return m_port.isOpen() ? m_port.bytesAvailable() : -1;
}

std::optional<QByteArray> SerialTransport::takeAll()
{
    if (!m_port.isOpen())
        return std::nullopt;
    return m_port.readAll();
}

bool SerialTransport::send(const QByteArray &bytes)
{
    return m_port.isOpen() && m_port.write(bytes) == bytes.size();
}

void SerialTransport::purge()
{
    if (m_port.isOpen())
        m_port.clear(QSerialPort::AllDirections);
}

QIODevice *SerialTransport::device() const
{
    return &m_port;
}

} // namespace reader
