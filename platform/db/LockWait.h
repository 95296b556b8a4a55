#pragma once

#include <QObject>

#include <functional>

namespace platform::db {

// A statement that meets another program's lock waits inside SQLite's busy handler
// (Session::waitForLock) in short sleeps, up to Session::busyTimeoutMs(). The whole rule of that
// wait is here:
//  - Told: about every quarter second the wait tells the observer of its thread (the innermost
//    Observe alive on that thread; none, nothing is told) how long it has waited, and -1 once
//    the statement has returned.
//  - Painted: every 100 ms a wait on the window's thread calls the program's painter (Painter),
//    which lays out and paints what changed in the visible windows (a control whose look
//    changed, a window the window system uncovered or resized) and does nothing else. No input,
//    timer, socket data, posted call or close is delivered: they wait until the statement
//    returns.
//  - Inside the wait (while the observer or the painter runs) the waiting connection refuses
//    every statement (Locked, in use). A grid read by the painter serves the rows it holds and
//    fetches the rest once the wait is over (over(), posted); any other read runs on its own
//    connection or fails with its error, never with rows that look empty.
//  - A view reading its model (Quiet: a paint, a layout) never waits: a read there that meets
//    the lock fails at once, the grid shows the rows it holds, and over() comes a quarter second
//    later for it to try again. Until then that recordset's view reads are put off (as they are
//    while the painter runs); nothing else is: the program's own reads of the same recordset
//    wait for the lock or fail with their error, as every read does.
class LockWait : public QObject {
    Q_OBJECT
public:
    using Told = std::function<void(int waitedMs)>;

    static LockWait &instance();

    // The observer of this thread's waits for as long as it lives; the one before it comes back
    // after. The told function shows the wait and nothing more: it must not use a database that
    // may be waiting, nor run the event loop.
    class Observe {
    public:
        explicit Observe(Told told);
        ~Observe();
        Observe(const Observe &) = delete;
        Observe &operator=(const Observe &) = delete;

    private:
        friend class LockWait;
        Told m_told;
        Observe *m_before;
    };
    // Tells this thread's observer (a wait of another thread passed on to this one).
    static void tell(int waitedMs);

    // What paints the windows during a wait on the window's thread, for as long as it lives
    // (one a program, set by its user interface).
    class Painter {
    public:
        explicit Painter(std::function<void()> paint);
        ~Painter();
        Painter(const Painter &) = delete;
        Painter &operator=(const Painter &) = delete;

    private:
        friend class LockWait;
        std::function<void()> m_paint;
        Painter *m_before;
    };

    // The observer or the painter of a wait runs on this thread now.
    static bool inside();
    // The painter runs on this thread now: a grid serves the rows it holds.
    static bool painting();

    // Called by the busy handler: tells the observer waitedMs (every quarter second, decided
    // by the caller) and, on the window's thread, paints when a paint is due.
    static void told(int waitedMs);
    static void paintWhenDue();
    // A statement that may have waited has returned: -1 told when the wait was told, and the
    // grids that could not fetch during it are asked to (posted).
    static void ended(bool wasTold);

    // Held while a view reads its model (a paint, a layout): a lock met there is not waited for.
    static bool quiet() { return s_quiet > 0; }
    // A read met the lock while quiet: over() comes a quarter second later (once for many).
    static void retryLater();
    struct Quiet {
        Quiet() { ++s_quiet; }
        ~Quiet() { --s_quiet; }
        Quiet(const Quiet &) = delete;
        Quiet &operator=(const Quiet &) = delete;
    };

signals:
    // A painted wait is over, or a quiet read may try again: what a grid could not fetch can
    // be fetched now.
    void over();

private:
    LockWait() = default;
    // Takes a scope out of its chain: the innermost normally, any one when scopes end out of
    // order.
    template <typename Scope>
    static void unlink(Scope *&top, Scope *item);
    static thread_local int s_inside;
    static thread_local bool s_painting;
    static thread_local int s_quiet;
};

} // namespace platform::db
