#pragma once

// The serial line as a Transport: a QSerialPort that the link opens and closes.

#include "reader/link/Transport.h"

class QSerialPort;

namespace reader {

class SerialTransport : public Transport {
public:
    // The port holds at most HeldBytesLimit of what the reader sends.
    explicit SerialTransport(QSerialPort &port);

    qint64 bytesWaiting() override;
    [[nodiscard]] std::optional<QByteArray> takeAll() override;
    [[nodiscard]] bool send(const QByteArray &bytes) override;
    // Empties the driver's buffers too: a drain leaves the system's input to it.
    void purge() override;
    bool purgeDropsInput() const override { return true; }

protected:
    QIODevice *device() const override;
    int descriptor() const override;
    void setDeviceHold(qint64 bytes) override;

private:
    QSerialPort &m_port;
};

} // namespace reader
