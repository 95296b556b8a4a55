#pragma once

// Long work seen from outside: another program's lock on a database file, held until the test
// lets it go, and the paint events of a window, so that a test can tell that the window
// painted while the work ran (no timing is assumed).

#include "platform/db/Session.h"

#include <QEvent>
#include <QFile>
#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <sqlite3.h>

namespace testsupport {

// An exclusive transaction on the file from a connection of its own: every other connection
// waits for it until release().
class HeldDatabase {
public:
    explicit HeldDatabase(const QString &path)
    {
        m_held = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr)
                     == SQLITE_OK
                 && sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~HeldDatabase() { release(); }
    HeldDatabase(const HeldDatabase &) = delete;
    HeldDatabase &operator=(const HeldDatabase &) = delete;

    bool held() const { return m_held; }
    void release()
    {
        if (!m_db)
            return;
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
        m_db = nullptr;
        m_held = false;
    }

private:
    sqlite3 *m_db = nullptr;
    bool m_held = false;
};

// The wait for a lock, for as long as this lives (restored after).
class BusyTimeout {
public:
    explicit BusyTimeout(int ms) { platform::db::Session::setBusyTimeoutMs(ms); }
    ~BusyTimeout() { platform::db::Session::setBusyTimeoutMs(m_before); }
    BusyTimeout(const BusyTimeout &) = delete;
    BusyTimeout &operator=(const BusyTimeout &) = delete;

private:
    const int m_before = platform::db::Session::busyTimeoutMs();
};

// Calls painted for every paint event of a window or any of its controls (those it has when
// watch() is called).
class PaintWatch : public QObject {
public:
    explicit PaintWatch(std::function<void(QWidget *painted)> painted) : m_painted(std::move(painted)) {}

    void watch(QWidget *window)
    {
        window->installEventFilter(this);
        for (QWidget *w : window->findChildren<QWidget *>())
            w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_painted)
            m_painted(static_cast<QWidget *>(watched));
        return false;
    }

private:
    std::function<void(QWidget *)> m_painted;
};

} // namespace testsupport
