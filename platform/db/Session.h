#pragma once

#include "platform/db/Error.h"

#include <QElapsedTimer>
#include <QSet>
#include <QString>

struct sqlite3;

namespace platform::db {

// One open SQLite database with the Jet comparison, LIKE and date functions registered on
// it. A Connection and the recordsets opened on it share it, so that a recordset outlives
// neither the handle nor a close of its connection unnoticed. Internal to the layer.
class Session {
public:
    Session() = default;
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // Opens an existing file, or makes a new one when create is set; readOnly refuses writes.
    // A failure gives its error number, text and the reason the operator is told.
    [[nodiscard]] bool open(const QString &path, bool create, int *errorNumber, QString *errorText,
                            Reason *reason, bool readOnly = false);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    sqlite3 *handle() const { return m_db; }

    // Rows that the running page fetch leaves out ("NOT jet_hidden(rowid)").
    void setHiddenRows(const QSet<qint64> *rows) { m_hidden = rows; }
    bool isHidden(qint64 rowid) const { return m_hidden && m_hidden->contains(rowid); }

    // The error number, text and reason of the last failed call on this database.
    void lastError(int *number, QString *text, Reason *reason = nullptr) const;
    // The same for any SQLite handle (a copy's, say).
    static void classify(sqlite3 *db, int *number, QString *text, Reason *reason);

    // How long a statement waits for another program's lock before it fails with Locked
    // (another program may be storing a whole download in one transaction).
    static int busyTimeoutMs();
    static void setBusyTimeoutMs(int ms);

    // The busy handler: waits in short sleeps until busyTimeoutMs has passed, told and painted
    // as LockWait says.
    bool waitForLock(int attempt);
    // A call that may have waited has returned: ends the wait.
    void lockWaitOver();
    // Inside the busy handler (its observer or its paint): the database cannot be used until
    // the waiting call returns.
    bool inBusyHandler() const { return m_inBusyHandler; }

    // What statements on this database have read: rows returned and virtual machine steps.
    void countRead(qint64 rows, qint64 steps)
    {
        m_rowsRead += rows;
        m_stepsRun += steps;
    }
    qint64 rowsRead() const { return m_rowsRead; }
    qint64 stepsRun() const { return m_stepsRun; }

private:
    sqlite3 *m_db = nullptr;
    const QSet<qint64> *m_hidden = nullptr;
    QElapsedTimer m_lockWait;
    qint64 m_lastToldMs = -1;
    bool m_inBusyHandler = false;
    qint64 m_rowsRead = 0;
    qint64 m_stepsRun = 0;
};

} // namespace platform::db
