#include "reader/link/SerialTransport.h"

#include <QSerialPort>

namespace reader {

SerialTransport::SerialTransport(QSerialPort &port) : m_port(port)
{
    m_port.setReadBufferSize(HeldBytesLimit);
}

qint64 SerialTransport::bytesWaiting()
{
    return waitingIn(m_port.isOpen() ? &m_port : nullptr);
}

std::optional<QByteArray> SerialTransport::takeAll()
{
    return takeAllFrom(m_port.isOpen() ? &m_port : nullptr);
}

bool SerialTransport::send(const QByteArray &bytes)
{
    if (!m_port.isOpen() || m_port.write(bytes) != bytes.size())
        return false;
    // Out now, not at the next pass of the event loop: the reply may be waited for on the port.
    m_port.flush();
    return true;
}

void SerialTransport::purge()
{
    dropArrived();
    if (m_port.isOpen())
        m_port.clear(QSerialPort::AllDirections);
}

QIODevice *SerialTransport::device() const
{
    return &m_port;
}

int SerialTransport::descriptor() const
{
    return m_port.isOpen() ? int(m_port.handle()) : -1;
}

void SerialTransport::setDeviceHold(qint64 bytes)
{
    m_port.setReadBufferSize(bytes);
}

} // namespace reader
