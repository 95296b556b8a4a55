#pragma once

// The one link of a program to its readers: the serial port and the TCP socket, the link
// state PortState, and the procedures that open, close and show the link. The command
// exchanges run on the transports it hands out.

#include "reader/link/BusyState.h"
#include "reader/link/SerialTransport.h"
#include "reader/link/TcpTransport.h"

#include <QAbstractSocket>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTcpSocket>

namespace reader {

class LinkSettings;
class LinkView;

class ReaderLink : public QObject {
    Q_OBJECT
public:
    // programFolder: where COM<n> links to serial devices are looked for. busy: how the window
    // shows the busy state (may be set later; the link keeps a plain state until then).
    ReaderLink(const QString &programFolder, const LinkSettings &settings, LinkView &view,
               BusyState *busy = nullptr, QObject *parent = nullptr);
    ~ReaderLink() override;

    // 0 before any link action, 1 open, 2 closed, 3 the last serial open failed.
    qint16 PortState() const { return m_portState; }
    void setPortState(qint16 state) { m_portState = state; }
    // The reader the link was last opened or reset for: every open of a transport sets it to
    // the reader the settings page shows, whoever opens it.
    qint16 LastConnectedID() const { return m_lastConnectedId; }
    void setLastConnectedID(qint16 device) { m_lastConnectedId = device; }

    // A transport is open (the serial port, or the socket connected).
    bool isOpen() const { return isSerialOpen() || isSocketConnected(); }
    // Open, and opened for this reader on this transport (serial true, else TCP).
    bool isOpenTo(qint16 reader, bool serial) const;

    // The busy state. Inside a reader job (LinkJob) EndBusy does not end it: the job's end does.
    void BeginBusy() { m_busy->BeginBusy(); }
    void EndBusy();
    BusyState &busy() { return *m_busy; }
    void setBusyState(BusyState *busy) { m_busy = busy ? busy : &m_plainBusy; }

    // A reader job holds the link (LinkJob); the window it runs for, while it runs (none for
    // the main window).
    bool jobRunning() const { return m_jobDepth > 0; }
    const QObject *jobWindow() const { return m_jobWindow; }

    // The link state on the window's indicator: up for state 1, down for any other.
    void ShowPortState(qint16 state);
    // Opens the serial port with the settings page's port, baud rate and parity: 1 open
    // (also when it was open already), 2 failed. Sets PortState to 1 or 3; shows nothing.
    [[nodiscard]] int OpenSerialPort();
    // Opens COM comNumber with a settings text such as "38400,o,8,1": 1 open (also when
    // the port was open already), 2 failed. Leaves PortState alone.
    [[nodiscard]] int OpenSerialPortWith(int comNumber, const QString &settingsText);
    // Closes both transports, PortState 2, shows it.
    void ClosePort();
    // Closes both transports and nothing else.
    void CloseTransports();
    // Closes an open link or opens the transport the settings page selects.
    void TogglePortConnection();
    // Connects the socket anew, up to attempts tries of one second each; a connection the
    // host refuses ends the tries at once. The caller tests isSocketConnected() afterwards.
    void ConnectTcp(const QString &host, qint16 port, int attempts = 2);

    // The reader closed the connection: socket rebuilt, PortState 2, shown.
    void Socket_Close();
    // The socket reported an error: socket rebuilt, PortState 2, not shown.
    void Socket_Error();

    bool isSerialOpen() const { return m_serial.isOpen(); }
    // The socket exists (it is created at start and by a TCP open, destroyed by ClosePort).
    bool hasSocket() const { return m_socketLoaded; }
    void createSocket();
    bool isSocketConnected() const;

    // The settings text last given to the serial port ("38400,o,8,1" at start).
    QString serialSettings() const { return m_serialSettings; }
    // The device the serial port opens (the target of COM<n>, or /dev/ttyS<n-1>).
    QString serialDevicePath(int comNumber) const;
    // What a transport is open to, the same text in every program for one port or address:
    // the serial device's path, or the connected peer's address and port ("127.0.0.1:5600");
    // empty when that transport is not open.
    QString transportAddress(bool serial) const;

    Transport &serial() { return m_serialTransport; }
    Transport &tcp() { return m_tcpTransport; }
    LinkView &view() { return m_view; }
    const LinkSettings &settings() const { return m_settings; }

    // The settings text of a baud-rate and a parity position of the settings page.
    static QString SerialSettingsText(int baudIndex, int parityIndex);

signals:
    // A reader job began (true) or ended (false).
    void jobChanged(bool running);

private:
    friend class LinkJob;
    // LinkJob: true when the job may run (no job, or one of the same window).
    bool enterJob(const QObject *window);
    void leaveJob();
    // A transport was opened: the reader and transport it is open to.
    void opened(bool serial);

    void onSocketError(QAbstractSocket::SocketError error);
    void onSocketDisconnected();
    void abortSocket();
    void destroySocket();
    void rebuildSocket();
    bool applySerialSettings(const QString &settingsText);

    QString m_programFolder;
    const LinkSettings &m_settings;
    LinkView &m_view;
    BusyState m_plainBusy;
    BusyState *m_busy = &m_plainBusy;
    qint16 m_portState = 0;
    qint16 m_lastConnectedId = 1;
    bool m_openSerial = false; // the transport of the last open
    int m_jobDepth = 0;
    const QObject *m_jobWindow = nullptr;

    QSerialPort m_serial;
    QString m_serialPath; // the device the serial port was opened on
    QString m_serialSettings = QStringLiteral("38400,o,8,1");
    SerialTransport m_serialTransport{m_serial};

    QTcpSocket m_socket;
    bool m_socketLoaded = false;
    bool m_closingSocket = false; // our own close: no close or error handling
    bool m_connectRefused = false; // the host refused the running connect
    TcpTransport m_tcpTransport;
};

} // namespace reader
