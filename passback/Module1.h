#pragma once

// PassbackClient's start routine: it broadcasts the PC's clock as a set-clock frame at start
// and then every 5 minutes, on the working socket of the window it loads on first use and
// never shows. A timer wakes it at the due time (and at least once a check interval, so a
// clock set forward is noticed); between broadcasts it sleeps in the event loop.

#include "passback/Targets.h"
#include "passback/frmPassbackClient.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <memory>

namespace passback {

class Module1 : public QObject {
    Q_OBJECT
public:
    explicit Module1(const ClockTarget &clock = {}, const WindowTarget &window = {},
                     int checkIntervalMs = 1000, QObject *parent = nullptr);
    ~Module1() override;

    // Starts the schedule: the first pass, which broadcasts at once, runs before it returns.
    void Main();

    // One pass of the loop: reads the clock and broadcasts when the due time has come.
    void pass();

    // The window, loaded by the first broadcast; nullptr before it.
    frmPassbackClient *window() const { return m_window.get(); }
    QDateTime dueTime() const { return m_due; }

private:
    frmPassbackClient &SckUDP();
    void broadcast();
    void scheduleNextPass();

    ClockTarget m_clockTarget;
    WindowTarget m_windowTarget;
    int m_checkIntervalMs;
    std::unique_ptr<frmPassbackClient> m_window;
    QTimer m_timer;
    QDateTime m_t;
    QDateTime m_due;
    bool m_broadcasting = false;
};

} // namespace passback
