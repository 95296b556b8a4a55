/*
 * Shows the passback boxes, sends them as a frame and logs the traffic, all over one WorkingSocket
 * that is replaced rather than repaired. Form_Load, the reload button and the error handler each
 * go through loadSocket() and unloadSocket(), so m_socket may change whenever events are
 * processed. A new socket has no remote host and both ports 0; ApplySocketSettings() copies the
 * boxes into it before the window's own sends. Outside callers can reach the same socket through
 * socket() and give it other settings. A timer keeps the title in step with the socket's state.
 */
#include "passback/frmPassbackClient.h"

#include "platform/text/Cp1254.h"
#include "platform/ui/PlacedLayout.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace passback {

using platform::ui::twips;
using platform::ui::twipsRect;

namespace {

const QString ProgramName = QStringLiteral("PassbackClient");
const QString ClientPrefix = QStringLiteral("Passback Client: ");
const QString ServerPrefix = QStringLiteral("Passback Server: ");
const QString ReloadedLine = QStringLiteral("Passback Client: Socket Reloaded");
constexpr int LogLimit = 100;

} // namespace

frmPassbackClient::frmPassbackClient(const WindowTarget &defaults, QWidget *parent)
    : QWidget(parent)
{
    build(defaults);
}

frmPassbackClient::~frmPassbackClient() = default;

// The label's object name swaps the three-letter prefix, so txtIP is paired with lblIP. The edit
// starts 30 twips after the label's end.
QLineEdit *frmPassbackClient::box(const QString &name, const QString &caption,
                                  const QString &text, int left, int top, int labelWidth,
                                  int boxWidth)
{
    auto *label = new QLabel(caption, this);
    label->setObjectName(QStringLiteral("lbl") + name.mid(3));
    label->setGeometry(twipsRect(left, top, labelWidth, 285));
    auto *edit = new QLineEdit(text, this);
    edit->setObjectName(name);
    edit->setGeometry(twipsRect(left + labelWidth + 30, top, boxWidth, 285));
    return edit;
}

void frmPassbackClient::build(const WindowTarget &defaults)
{
    setObjectName(QStringLiteral("frmPassbackClient"));
    setWindowTitle(QStringLiteral("TQ-410 / TQ-450 Passback Client"));
    setFixedSize(twips(8340), twips(8505));
    setFont(QFont(QStringLiteral("Arial"), 8));

    lstMessages = new QListWidget(this);
    lstMessages->setObjectName(QStringLiteral("lstMessages"));
    lstMessages->setFont(QFont(QStringLiteral("Arial Narrow"), 8));
    lstMessages->setGeometry(twipsRect(90, 90, 8160, 4335));

    const QString one = QStringLiteral("1");
    txtID = box(QStringLiteral("txtID"), QStringLiteral("Kullanıcı ID:"), one, 90, 4560, 2250, 900);
    txtGlobalBolge = box(QStringLiteral("txtGlobalBolge"), QStringLiteral("Global Bolge No:"), one,
                         90, 4920, 2250, 900);

    auto *apbFrame = new QGroupBox(QStringLiteral("Antipassback Durumu:"), this);
    apbFrame->setObjectName(QStringLiteral("fraAPB"));
    apbFrame->setGeometry(twipsRect(3720, 4470, 4530, 780));
    const QStringList statusCaptions{QStringLiteral("Giriş Yaptı"), QStringLiteral("Çıkış Yaptı"),
                                     QStringLiteral("Sil")};
    // The three buttons share one object name and are told apart by the index property. Their
    // common parent, the group box, makes them exclusive. The index is not the PassbackStatus
    // value; boxes() does that mapping.
    for (int i = 0; i < 3; ++i) {
        opsAPB[i] = new QRadioButton(statusCaptions[i], apbFrame);
        opsAPB[i]->setObjectName(QStringLiteral("opsAPB"));
        opsAPB[i]->setProperty("index", i);
        opsAPB[i]->setGeometry(twipsRect(120 + i * 1470, 300, 1400, 330));
    }
    opsAPB[0]->setChecked(true);

    chkVer = new QCheckBox(QStringLiteral("TQ-410 ve TQ-450 V2.0 Sonrası Cihazlar"), this);
    chkVer->setObjectName(QStringLiteral("chkVer"));
    chkVer->setGeometry(twipsRect(90, 5340, 5000, 285));
    chkVer->setChecked(true);

    txtGroup = box(QStringLiteral("txtGroup"), QStringLiteral("Geçiş Grup No:"), one, 90, 5760,
                   2250, 600);
    txtMaxIn = box(QStringLiteral("txtMaxIn"), QStringLiteral("Global İçerdeki Kişi Sayısı:"), one,
                   90, 6120, 2250, 600);
    txtAccessCount = box(QStringLiteral("txtAccessCount"), QStringLiteral("Global Geçiş Sayısı:"),
                         one, 90, 6480, 2250, 600);
    // Zones 1 to 4, then 5 to 8.
    for (int i = 0; i < 8; ++i) {
        // i / 4 picks the column and i % 4 the row: i = 5 is zone 6, at left 3060 + 2640 = 5700
        // and top 5760 + 360 = 6120.
        txtLocalCap[i] = box(QStringLiteral("txtLocalCap"),
                             QStringLiteral("Lokal Bölge %1 Kapasite:").arg(i + 1), one,
                             3060 + (i / 4) * 2640, 5760 + (i % 4) * 360, 1920, 600);
        txtLocalCap[i]->setProperty("index", i);
    }

    txtIP = box(QStringLiteral("txtIP"), QStringLiteral("UDP Yayın IP Address:"), defaults.host,
                90, 7380, 2250, 1800);
    txtLocalPort = box(QStringLiteral("txtLocalPort"), QStringLiteral("UDP Yayın Local Port:"),
                       QString::number(defaults.localPort), 90, 7740, 2250, 900);
    txtRemotePort = box(QStringLiteral("txtRemotePort"), QStringLiteral("UDP Yayın Remote Port:"),
                        QString::number(defaults.remotePort), 90, 8100, 2250, 900);

    QFont bold = font();
    bold.setBold(true);
    auto button = [&](const QString &name, const QString &caption, int left) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setFont(bold);
        b->setGeometry(twipsRect(left, 7740, 1200, 495));
        return b;
    };
    cmdSend = button(QStringLiteral("cmdSend"), QStringLiteral("&Gönder"), 4470);
    cmdClose = button(QStringLiteral("cmdClose"), QStringLiteral("&Soket Yenile"), 5760);
    cmdExit = button(QStringLiteral("cmdExit"), QStringLiteral("&Kapat"), 7050);
    connect(cmdSend, &QPushButton::clicked, this, &frmPassbackClient::cmdSend_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmPassbackClient::cmdClose_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmPassbackClient::cmdExit_Click);
    platform::ui::LayOutByPlaces(this);
    platform::ui::FitToScreen(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // WorkingSocket has no signal for a change of state, so the title is polled. The first tick
    // replaces the title set above.
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, &frmPassbackClient::Timer1_Timer);
    Timer1->start();
}

// Does nothing when a socket is present, so a fresh one needs unloadSocket() first.
void frmPassbackClient::loadSocket()
{
    if (m_socket)
        return;
    m_socket = new WorkingSocket(this);
    connect(m_socket, &WorkingSocket::dataArrival, this, &frmPassbackClient::SckUDP_DataArrival);
    // Queued: the handler replaces the socket, which must not happen inside its own send.
    connect(m_socket, &WorkingSocket::errorOccurred, this, &frmPassbackClient::SckUDP_Error,
            Qt::QueuedConnection);
}

void frmPassbackClient::unloadSocket()
{
    if (!m_socket)
        return;
    // m_socket is cleared before the close, so code reached from it finds no socket. Deletion is
    // deferred because the caller may still be running inside one of the old socket's signals.
    WorkingSocket *old = m_socket;
    m_socket = nullptr;
    old->close();
    old->disconnect(this);
    old->deleteLater();
}

// The remote end takes effect at once, but setLocalPort() is refused while the socket is open. A
// newly typed local port therefore waits for a reload, and after a clock broadcast the window's
// sends keep leaving from the clock's local port.
void frmPassbackClient::ApplySocketSettings()
{
    if (!m_socket)
        return;
    m_socket->setRemoteHost(txtIP->text().trimmed());
    m_socket->setLocalPort(boxNumber32(txtLocalPort->text()));
    m_socket->setRemotePort(boxNumber32(txtRemotePort->text()));
}

void frmPassbackClient::AddLogLine(const QString &text)
{
    // Tested before adding: the list grows to 101 lines, and the next line clears it and stands
    // alone.
    if (lstMessages->count() > LogLimit)
        lstMessages->clear();
    lstMessages->addItem(text);
    lstMessages->setCurrentRow(lstMessages->count() - 1);
}

void frmPassbackClient::Form_Load()
{
    loadSocket();
    ApplySocketSettings();
    // This send also binds the socket, without which no datagram could arrive.
    m_socket->send(QByteArrayLiteral("Socket Loaded"));
    // The log says "Reloaded" here too, as for a reload.
    AddLogLine(ReloadedLine);
}

void frmPassbackClient::cmdClose_Click()
{
    // Frees the local port before the replacement tries to bind the same one.
    if (m_socket)
        m_socket->close();
    unloadSocket();
    QCoreApplication::processEvents();
    loadSocket();
    QCoreApplication::processEvents();
    // The event processing above can run other handlers that replace the socket, so the member is
    // checked and read again instead of being kept in a local.
    if (!m_socket)
        return;
    ApplySocketSettings();
    m_socket->send(QByteArrayLiteral("Socket Reloaded"));
    AddLogLine(ReloadedLine);
}

PassbackBoxes frmPassbackClient::boxes() const
{
    PassbackBoxes b;
    b.id = txtID->text();
    b.globalZone = txtGlobalBolge->text();
    b.group = txtGroup->text();
    b.maxIn = txtMaxIn->text();
    b.accessCount = txtAccessCount->text();
    for (int i = 0; i < 8; ++i)
        b.localCap[i] = txtLocalCap[i]->text();
    // Button order differs from the enum: indexes 0, 1 and 2 stand for Entered (1), Left (2) and
    // Delete (0).
    if (opsAPB[0]->isChecked())
        b.status = PassbackStatus::Entered;
    else if (opsAPB[1]->isChecked())
        b.status = PassbackStatus::Left;
    else
        b.status = PassbackStatus::Delete;
    b.longForm = chkVer->checkState() == Qt::Checked;
    return b;
}

void frmPassbackClient::cmdSend_Click()
{
    if (!m_socket)
        return;
    // Applied on each send, since the boxes may have been edited or a clock broadcast may have
    // left its own remote end in the socket.
    ApplySocketSettings();
    const QByteArray frame = PassbackMessageFrame(boxes());
    m_socket->send(frame);
    // Logged whatever send() returns; a failure shows up separately through SckUDP_Error().
    AddLogLine(ClientPrefix + QString::fromLatin1(frame));
}

void frmPassbackClient::cmdExit_Click()
{
    // Goes through closeEvent(), so the button and the window's own close control end the program
    // the same way.
    close();
}

void frmPassbackClient::closeEvent(QCloseEvent *event)
{
    // Form_Unload: closing the window ends the program.
    event->accept();
    emit programEnd();
}

void frmPassbackClient::Timer1_Timer()
{
    // Without a socket the title is empty.
    const QString text = m_socket ? QStringLiteral("TQ-450 Passback Client - ")
                                        + WorkingSocket::stateName(m_socket->state())
                                  : QString();
    // Skips the update on ticks where nothing changed; there are 20 a second.
    if (windowTitle() != text)
        setWindowTitle(text);
}

void frmPassbackClient::SckUDP_DataArrival()
{
    // Read from the working socket, whichever one announced the datagram.
    while (m_socket && m_socket->hasPendingDatagram())
        AddLogLine(ServerPrefix + platform::fromCp1254(m_socket->readDatagram()));
}

// Runs from the event loop, after the failed send has returned. The socket is replaced even while
// a message is showing; m_errorShowing only keeps a second message from opening on top of the
// first.
void frmPassbackClient::SckUDP_Error(int number, const QString &description)
{
    // The socket is left closed and unconfigured until the next send or clock broadcast.
    if (m_socket)
        m_socket->close();
    unloadSocket();
    loadSocket();
    if (m_errorShowing)
        return;
    m_errorShowing = true;
    // A number that is not negative gets a space where the minus would stand: 5 becomes " 5" and
    // -1 stays "-1".
    const QString digits = number < 0 ? QString::number(number)
                                      : QStringLiteral(" ") + QString::number(number);
    platform::Prompt::instance().message(QStringLiteral("Error Occured, ") + digits
                                             + QStringLiteral(" ") + description,
                                         platform::PromptButtons::Ok, platform::PromptIcon::None,
                                         ProgramName);
    m_errorShowing = false;
}

} // namespace passback
