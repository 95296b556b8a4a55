#pragma once

#include <QObject>

namespace platform::db {

// While a statement waits inside SQLite's busy handler for another program's lock, the
// program's windows stay painted: every 100 ms the wait handles the events that are not user
// input, socket data or timers (those wait for the end of the wait, so no handler starts
// meanwhile). A connection cannot be used from inside its busy handler, so while those events
// are handled no statement runs (it fails at once as "in use"), recordsets fetch no rows and
// grids paint what they have already fetched; over() then tells them to show the rest.
class LockWait : public QObject {
    Q_OBJECT
public:
    static LockWait &instance();

    // The events of a wait are being handled: nothing may use a database now.
    static bool running();

    // Called by the busy handler at every sleep: handles the events when it is time.
    static void pump();
    // Runs what tells the wait (its observer) as part of it: no database use inside.
    template <typename F>
    static void during(F &&told)
    {
        ++s_depth;
        told();
        --s_depth;
    }
    // A statement that may have waited has returned.
    static void ended();

    // Held while a view reads its model (a paint, a layout): a wait met there sleeps without
    // handling events, so that no paint starts inside a paint.
    struct Quiet {
        Quiet() { ++s_quiet; }
        ~Quiet() { --s_quiet; }
        Quiet(const Quiet &) = delete;
        Quiet &operator=(const Quiet &) = delete;
    };

signals:
    // A wait whose events were handled has ended: what was not fetched during it can be now.
    void over();

private:
    LockWait() = default;
    static thread_local int s_depth;
    static thread_local int s_quiet;
};

} // namespace platform::db
