#pragma once

// The TCP connection as a Transport. The link points it at its socket while the socket
// exists ("element 1" loaded) and at nothing otherwise; without a socket it cannot be read.
//
// Frames go out and replies come in straight through the connection's descriptor while the
// socket has nothing queued or held, as the socket's own unbuffered mode would: a reply that
// comes within milliseconds costs two calls to the system, no pass of the event loop. What is
// read that way is held here, ahead of what the socket reads later.

#include "reader/link/Transport.h"

#include <vector>

class QTcpSocket;

namespace reader {

class TcpTransport : public Transport {
public:
    // The socket holds at most HeldBytesLimit of what the reader sends.
    void setSocket(QTcpSocket *socket);
    QTcpSocket *socket() const { return m_socket; }

    qint64 bytesWaiting() override;
    std::optional<QByteArray> takeAll() override;
    bool send(const QByteArray &bytes) override;
    void purge() override {}
    bool takeIn(qint64 ms) override;

protected:
    QIODevice *device() const override;
    int descriptor() const override;

private:
    // Drops what was read from a connection that is gone.
    void forgetClosed();

    QTcpSocket *m_socket = nullptr;
    // Read by takeIn while the socket held nothing: older than anything the socket holds.
    QByteArray m_arrived;
    std::vector<char> m_inbox; // what one read may bring, kept from read to read
};

} // namespace reader
