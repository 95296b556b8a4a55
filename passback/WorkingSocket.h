#pragma once

// The UDP socket every datagram of PassbackClient leaves on. Like the socket control it
// stands in for, it is closed until its first send, which opens it on its local port; while
// open its local port stays and only the remote end can change. Failures never throw: they
// come out as errorOccurred with a number and a description.

#include <QByteArray>
#include <QObject>
#include <QString>

class QUdpSocket;

namespace passback {

class WorkingSocket : public QObject {
    Q_OBJECT
public:
    // The states the status caption names; the numbers are the control's.
    enum State {
        Closed = 0,
        Open = 1,
        Listening = 2,
        ConnectionPending = 3,
        ResolvingHost = 4,
        HostResolved = 5,
        Connecting = 6,
        Connected = 7,
        Disconnecting = 8,
        Error = 9
    };

    explicit WorkingSocket(QObject *parent = nullptr);
    ~WorkingSocket() override;

    void close();
    State state() const;

    // Taken only while closed.
    bool setLocalPort(int port);
    void setRemoteHost(const QString &host) { m_remoteHost = host; }
    void setRemotePort(int port);
    int localPort() const { return m_localPort; }
    QString remoteHost() const { return m_remoteHost; }
    int remotePort() const { return m_remotePort; }

    // One datagram to the remote end; a closed socket opens on its local port first.
    bool send(const QByteArray &datagram);

    bool hasPendingDatagram() const;
    // The next waiting datagram, or an empty array.
    QByteArray readDatagram();

    static QString stateName(State state);

signals:
    void dataArrival(qint64 bytes);
    void errorOccurred(int number, const QString &description);

private:
    void report(int number, const QString &description);

    QUdpSocket *m_udp;
    QString m_remoteHost;
    int m_remotePort = 0;
    int m_localPort = 0;
    bool m_reported = false;
};

} // namespace passback
