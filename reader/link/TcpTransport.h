#pragma once

// The TCP connection as a Transport. The link points it at its socket while the socket
// exists ("element 1" loaded) and at nothing otherwise; without a socket it cannot be read.
//
// Frames go out straight through the connection's descriptor while the socket has nothing
// queued, and replies come in that way while it holds nothing (Transport::takeIn): a reply
// that comes within milliseconds costs two calls to the system, no pass of the event loop.

#include "reader/link/Transport.h"

class QTcpSocket;

namespace reader {

class TcpTransport : public Transport {
public:
    // The socket holds at most HeldBytesLimit of what the reader sends.
    void setSocket(QTcpSocket *socket);
    QTcpSocket *socket() const { return m_socket; }

    qint64 bytesWaiting() override;
    [[nodiscard]] std::optional<QByteArray> takeAll() override;
    [[nodiscard]] bool send(const QByteArray &bytes) override;
    void purge() override {}

protected:
    QIODevice *device() const override;
    int descriptor() const override;
    void setDeviceHold(qint64 bytes) override;

private:
    QTcpSocket *m_socket = nullptr;
};

} // namespace reader
