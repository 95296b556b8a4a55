#pragma once

// When the waits of the link let the window's events run. A run of quick exchanges (a user
// send answered within milliseconds) would spend its time in passes of the event loop, two a
// frame: instead the events run once EveryMs of the monotonic clock have passed since a wait
// last ran them, and in between a wait blocks on its transport alone. So the windows are
// painted, and a Cancel is seen, at least that often, and a reply that takes longer is still
// waited for in the event loop.
//
// A reader line that this program serves itself on the waiting thread (the simulator of the
// tests and benchmarks) answers only while that thread runs its events: while such a line
// lives on the thread, the events are always due.

#include <QtGlobal>

class QObject;

namespace reader {

class EventPace {
public:
    static constexpr qint64 EveryMs = 20;

    static bool due();
    // How long a wait may block on its transport alone before the events are due; 0 when they
    // are due now.
    static qint64 msUntilDue();
    // The link has just let the events run (a drain's passes, a wait in the event loop).
    static void ran();

    // Registers a reader line served by this program for as long as the guard lives. The line
    // counts on the thread it lives in at the time of asking.
    class ServedLine {
    public:
        explicit ServedLine(const QObject *line);
        ~ServedLine();
        ServedLine(const ServedLine &) = delete;
        ServedLine &operator=(const ServedLine &) = delete;

    private:
        const QObject *m_line;
    };

private:
    static bool lineServedHere();
};

} // namespace reader
