#include "reader/link/ReaderLink.h"

#include "reader/link/EventWait.h"
#include "reader/link/LinkSettings.h"
#include "reader/link/LinkView.h"
#include "platform/clock/Clock.h"
#include "suite/NumericText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>

#include <optional>

namespace reader {

namespace {

// Passes of the event loop at most before a socket is created anew, so that the old one's
// events are done with.
constexpr int kReconnectYields = 10001;

// txtPort as a port: the whole text a whole number within the signed 16-bit range; "5600abc"
// and "5600.4" are no port.
std::optional<qint16> portNumber(const QString &text)
{
    return NumericText::wholeValue16(text);
}

} // namespace

ReaderLink::ReaderLink(const QString &programFolder, const LinkSettings &settings,
                       LinkView &view, BusyState *busy, QObject *parent)
    : QObject(parent), m_programFolder(programFolder), m_settings(settings), m_view(view)
{
    setBusyState(busy);
    connect(&m_socket, &QAbstractSocket::errorOccurred, this, &ReaderLink::onSocketError);
    connect(&m_socket, &QAbstractSocket::disconnected, this, &ReaderLink::onSocketDisconnected);
    createSocket();
}

ReaderLink::~ReaderLink()
{
    m_socket.disconnect(this);
    m_socket.abort();
    if (m_serial.isOpen())
        m_serial.close();
}

void ReaderLink::EndBusy()
{
    if (m_jobDepth > 0)
        return;
    m_busy->EndBusy();
}

bool ReaderLink::enterJob(const QObject *window)
{
    if (m_jobDepth > 0 && m_jobWindow != window)
        return false;
    if (m_jobDepth++ == 0) {
        m_jobWindow = window;
        emit jobChanged(true);
    }
    return true;
}

void ReaderLink::leaveJob()
{
    if (m_jobDepth == 0 || --m_jobDepth > 0)
        return;
    m_jobWindow = nullptr;
    // The job's busy state ends with it.
    if (m_busy->isBusy())
        m_busy->EndBusy();
    emit jobChanged(false);
}

void ReaderLink::opened(bool serial)
{
    m_lastConnectedId = m_settings.shownReader();
    m_openSerial = serial;
}

bool ReaderLink::isOpenTo(qint16 reader, bool serial) const
{
    if (!isOpen() || m_lastConnectedId != reader || m_openSerial != serial)
        return false;
    return serial ? isSerialOpen() : isSocketConnected();
}

void ReaderLink::ShowPortState(qint16 state)
{
    m_view.showPortState(state);
}

QString ReaderLink::SerialSettingsText(int baudIndex, int parityIndex)
{
    static const char *const bauds[] = {"9600", "19200", "28800", "38400", "57600", "115200"};
    const QString baud = baudIndex >= 0 && baudIndex <= 5 ? QString::fromLatin1(bauds[baudIndex])
                                                          : QStringLiteral("38400");
    // Position 0 ("Yok") is odd parity and position 2 ("Çift") none: the line settings
    // every reader record has been opened with.
    QString parity = QStringLiteral(",o,8,1");
    if (parityIndex == 1)
        parity = QStringLiteral(",e,8,1");
    else if (parityIndex == 2)
        parity = QStringLiteral(",n,8,1");
    return baud + parity;
}

QString ReaderLink::serialDevicePath(int comNumber) const
{
    const QFileInfo link(QDir(m_programFolder).filePath(QStringLiteral("COM%1").arg(comNumber)));
    if (link.isSymLink() || link.exists()) {
        // Open the target itself, so that the port's lock names the real device.
        const QString target = link.canonicalFilePath();
        return target.isEmpty() ? link.absoluteFilePath() : target;
    }
    return QStringLiteral("/dev/ttyS%1").arg(comNumber - 1);
}

QString ReaderLink::transportAddress(bool serial) const
{
    if (serial)
        return m_serial.isOpen() ? m_serialPath : QString();
    if (!isSocketConnected())
        return QString();
    // The address as connected, whatever form it was typed in; a v4 address as v4.
    QHostAddress peer = m_socket.peerAddress();
    bool v4 = false;
    const quint32 v4Address = peer.toIPv4Address(&v4);
    if (v4)
        peer = QHostAddress(v4Address);
    const QString host = peer.protocol() == QAbstractSocket::IPv6Protocol
        ? QLatin1Char('[') + peer.toString() + QLatin1Char(']')
        : peer.toString();
    return host + QLatin1Char(':') + QString::number(m_socket.peerPort());
}

bool ReaderLink::applySerialSettings(const QString &settingsText)
{
    const QStringList parts = settingsText.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    bool baudOk = false;
    bool dataOk = false;
    const int baud = parts.at(0).trimmed().toInt(&baudOk);
    const int dataBits = parts.at(2).trimmed().toInt(&dataOk);
    const QString parityText = parts.at(1).trimmed().toLower();
    const QString stopText = parts.at(3).trimmed();

    QSerialPort::Parity parity;
    if (parityText == QLatin1String("n"))
        parity = QSerialPort::NoParity;
    else if (parityText == QLatin1String("o"))
        parity = QSerialPort::OddParity;
    else if (parityText == QLatin1String("e"))
        parity = QSerialPort::EvenParity;
    else if (parityText == QLatin1String("m"))
        parity = QSerialPort::MarkParity;
    else if (parityText == QLatin1String("s"))
        parity = QSerialPort::SpaceParity;
    else
        return false;
    QSerialPort::StopBits stop;
    if (stopText == QLatin1String("1"))
        stop = QSerialPort::OneStop;
    else if (stopText == QLatin1String("1.5"))
        stop = QSerialPort::OneAndHalfStop;
    else if (stopText == QLatin1String("2"))
        stop = QSerialPort::TwoStop;
    else
        return false;
    if (!baudOk || baud <= 0 || !dataOk || dataBits < 5 || dataBits > 8)
        return false;

    bool ok = m_serial.setBaudRate(baud);
    ok = m_serial.setDataBits(QSerialPort::DataBits(dataBits)) && ok;
    ok = m_serial.setParity(parity) && ok;
    ok = m_serial.setStopBits(stop) && ok;
    ok = m_serial.setFlowControl(QSerialPort::NoFlowControl) && ok;
    if (ok)
        m_serialSettings = settingsText;
    return ok;
}

int ReaderLink::OpenSerialPortWith(int comNumber, const QString &settingsText)
{
    if (m_serial.isOpen()) {
        // The port this program holds stays as it is; only its line settings follow.
        applySerialSettings(settingsText);
        opened(true);
        return 1;
    }
    if (comNumber < 1)
        return 2;
    m_serialPath = serialDevicePath(comNumber);
    m_serial.setPortName(m_serialPath);
    if (!applySerialSettings(settingsText) || !m_serial.open(QIODevice::ReadWrite))
        return 2;
    opened(true);
    return 1;
}

int ReaderLink::OpenSerialPort()
{
    const int result = OpenSerialPortWith(
        m_settings.comPortIndex() + 1,
        SerialSettingsText(m_settings.baudIndex(), m_settings.parityIndex()));
    m_portState = result == 1 ? 1 : 3;
    return result;
}

void ReaderLink::createSocket()
{
    m_socketLoaded = true;
    m_tcpTransport.setSocket(&m_socket);
}

void ReaderLink::abortSocket()
{
    m_closingSocket = true;
    m_socket.abort();
    m_closingSocket = false;
}

void ReaderLink::destroySocket()
{
    abortSocket();
    m_socketLoaded = false;
    m_tcpTransport.setSocket(nullptr);
}

void ReaderLink::rebuildSocket()
{
    destroySocket();
    QCoreApplication::processEvents();
    createSocket();
}

bool ReaderLink::isSocketConnected() const
{
    return m_socketLoaded && m_socket.state() == QAbstractSocket::ConnectedState;
}

void ReaderLink::CloseTransports()
{
    destroySocket();
    if (m_serial.isOpen())
        m_serial.close();
}

void ReaderLink::ClosePort()
{
    CloseTransports();
    m_portState = 2;
    ShowPortState(2);
}

void ReaderLink::TogglePortConnection()
{
    if (m_portState == 1) {
        ClosePort();
        return;
    }
    if (m_settings.serialSelected()) {
        // On success the display stays as it was; the caller's link test shows it.
        if (m_serial.isOpen()) {
            // The port this program holds serves the reader shown now.
            opened(true);
            m_portState = 1;
        } else if (OpenSerialPort() == 1) {
            m_portState = 1;
        } else {
            m_portState = 2;
            ShowPortState(2);
        }
        return;
    }
    if (!m_socketLoaded)
        createSocket();
    // A connection to another reader's address is made anew for the reader shown.
    if (!isOpenTo(m_settings.shownReader(), false)) {
        // A port that does not fit 16 bits is never tried.
        if (const std::optional<qint16> port = portNumber(m_settings.tcpPortText()))
            ConnectTcp(m_settings.ipText().trimmed(), *port);
        else
            abortSocket();
    }
    m_portState = isSocketConnected() ? 1 : 2;
    ShowPortState(m_portState);
}

void ReaderLink::ConnectTcp(const QString &host, qint16 port, int attempts)
{
    const platform::Clock &clock = platform::Clock::instance();
    for (int attempt = 0; attempt < attempts; ++attempt) {
        destroySocket();
        EventWait::runPending(kReconnectYields);
        createSocket();
        if (host.isEmpty() || port <= 0) {
            // Nothing to connect to: no attempt is waited for.
            abortSocket();
            return;
        }
        m_connectRefused = false;
        m_socket.connectToHost(host, quint16(port));
        const qint64 deadline = clock.monotonicMs() + 1000;
        for (;;) {
            if (isSocketConnected()) {
                // Requests are small and each waits for its reply: none is held back to be
                // joined with the next.
                m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
                opened(false);
                return;
            }
            // Nobody listens there: a second attempt would only be refused again.
            if (m_connectRefused) {
                abortSocket();
                return;
            }
            if (clock.monotonicMs() > deadline)
                break;
            EventWait wait;
            wait.wakeOn(&m_socket, &QAbstractSocket::connected);
            wait.wakeOn(&m_socket, &QAbstractSocket::errorOccurred);
            wait.until(deadline + 1);
        }
        abortSocket();
    }
}

void ReaderLink::Socket_Close()
{
    rebuildSocket();
    m_portState = 2;
    ShowPortState(2);
}

void ReaderLink::Socket_Error()
{
    rebuildSocket();
    m_portState = 2;
}

void ReaderLink::onSocketError(QAbstractSocket::SocketError error)
{
    if (m_closingSocket)
        return;
    if (error == QAbstractSocket::ConnectionRefusedError)
        m_connectRefused = true;
    // A reader closing its end is the close event, not an error.
    if (error == QAbstractSocket::RemoteHostClosedError)
        Socket_Close();
    else
        Socket_Error();
}

void ReaderLink::onSocketDisconnected()
{
    if (m_closingSocket)
        return;
    Socket_Close();
}

} // namespace reader
