#include "passback/Module1.h"

#include "passback/PassbackFrames.h"
#include "platform/clock/Clock.h"

#include <QCoreApplication>

#include <algorithm>

namespace passback {

namespace {

constexpr int BroadcastEverySeconds = 5 * 60;

QDateTime wholeSecondNow()
{
    QDateTime now = platform::Clock::instance().now();
    const QTime time = now.time();
    now.setTime(QTime(time.hour(), time.minute(), time.second()));
    return now;
}

void processEvents(int times)
{
    for (int i = 0; i < times; ++i)
        QCoreApplication::processEvents();
}

} // namespace

Module1::Module1(const ClockTarget &clock, const WindowTarget &window, int checkIntervalMs,
                 QObject *parent)
    : QObject(parent), m_clockTarget(clock), m_windowTarget(window),
      m_checkIntervalMs(qMax(1, checkIntervalMs))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Module1::pass);
}

Module1::~Module1() = default;

void Module1::Main()
{
    m_t = wholeSecondNow();
    m_due = wholeSecondNow();
    pass();
}

frmPassbackClient &Module1::SckUDP()
{
    // The window loads on first use and stays hidden.
    if (!m_window) {
        m_window = std::make_unique<frmPassbackClient>(m_windowTarget);
        m_window->Form_Load();
    }
    return *m_window;
}

void Module1::pass()
{
    // A pass run from the event processing of a broadcast leaves the schedule to that one.
    if (m_broadcasting)
        return;
    m_t = wholeSecondNow();
    if (m_t >= m_due)
        broadcast();
    scheduleNextPass();
}

void Module1::broadcast()
{
    m_broadcasting = true;
    frmPassbackClient &window = SckUDP();
    if (window.hasSocket()) {
        window.socket()->close();
        processEvents(5);
        window.unloadSocket();
        processEvents(5);
    }
    window.loadSocket();
    WorkingSocket *socket = window.socket();
    socket->close();
    socket->setRemoteHost(m_clockTarget.host);
    socket->setLocalPort(m_clockTarget.localPort);
    socket->setRemotePort(m_clockTarget.remotePort);
    // The frame carries the clock after the rebuild, not the due time.
    socket->send(ClockBroadcastFrame(platform::Clock::instance().now()));
    // Counted from the second the broadcast was found due; a failed send is not retried.
    m_due = m_t.addSecs(BroadcastEverySeconds);
    m_broadcasting = false;
}

void Module1::scheduleNextPass()
{
    const qint64 untilDue = platform::Clock::instance().now().msecsTo(m_due);
    m_timer.start(int(std::clamp<qint64>(untilDue, 0, m_checkIntervalMs)));
}

} // namespace passback
