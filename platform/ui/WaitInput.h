#pragma once

// Input made while the program waited for another program's lock is dropped, not delivered
// after the wait: the operator clicked or typed on what the screen showed then (a question
// already answered, rows about to change), so delivered afterwards it would act on whatever
// is under the pointer or has the focus by then. A press (key, button, wheel, touch) made from
// the start of a painted wait until it is over, by the X server's clock, is dropped with its
// release; a release whose press was delivered before the wait goes through, so no button or
// key stays held. Off X there is nothing to drop.

#include <QAbstractNativeEventFilter>
#include <QSet>

#include <optional>

namespace platform::ui {

class WaitInput : public QAbstractNativeEventFilter {
public:
    WaitInput();
    ~WaitInput() override;
    WaitInput(const WaitInput &) = delete;
    WaitInput &operator=(const WaitInput &) = delete;

    // A wait is being painted: every press is dropped from now on. xinputOpcode is the X input
    // extension's number (-1 when the server has none).
    void waitBegins(int xinputOpcode);
    // The wait is over at the server's time serverTime: a press made up to then and delivered
    // later is dropped. No time known: nothing more is dropped.
    void waitOver(std::optional<quint32> serverTime);
    // A painted wait began and is not over yet.
    bool waiting() const { return m_waiting; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    bool m_waiting = false;
    std::optional<quint32> m_over;
    int m_xinput = -1;
    // The keys and buttons whose press was dropped: their release goes too.
    QSet<quint64> m_dropped;
};

} // namespace platform::ui
