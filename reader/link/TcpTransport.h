#pragma once

// The TCP connection as a Transport. The link points it at its socket while the socket
// exists ("element 1" loaded) and at nothing otherwise; without a socket it cannot be read.

#include "reader/link/Transport.h"

class QTcpSocket;

namespace reader {

class TcpTransport : public Transport {
public:
    void setSocket(QTcpSocket *socket) { m_socket = socket; }
    QTcpSocket *socket() const { return m_socket; }

    qint64 bytesWaiting() override;
    std::optional<QByteArray> takeAll() override;
    bool send(const QByteArray &bytes) override;
    void purge() override {}

protected:
    QIODevice *device() const override;

private:
    QTcpSocket *m_socket = nullptr;
};

} // namespace reader
