#pragma once

// A disk that fills while a download's text lines are written: once the download's rows are
// committed (seen from a connection of its own, at each pass of the event loop the program
// lets run while it stores), no file grows beyond a few bytes, until release() or the end of
// the object. The database's own writes then fail too, as they would on a full disk.

#include "tests/support/FileSizeLimit.h"

#include <QFile>
#include <QString>
#include <QTimer>

#include <optional>
#include <sqlite3.h>

namespace testsupport {

class DiskFillsAfterCommit {
public:
    // Fills once AccessDatas holds more than rowsBefore rows.
    DiskFillsAfterCommit(const QString &database, qint64 rowsBefore) : m_rowsBefore(rowsBefore)
    {
        sqlite3_open_v2(QFile::encodeName(database).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
        m_poll.setInterval(0);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            if (!m_full && rows() > m_rowsBefore) {
                m_full.emplace(64);
                m_filled = true;
            }
        });
        m_poll.start();
    }
    ~DiskFillsAfterCommit()
    {
        release();
        sqlite3_close(m_db);
    }
    DiskFillsAfterCommit(const DiskFillsAfterCommit &) = delete;
    DiskFillsAfterCommit &operator=(const DiskFillsAfterCommit &) = delete;

    // The disk filled (the rows were seen committed).
    bool filled() const { return m_filled; }
    // Room again.
    void release()
    {
        m_poll.stop();
        m_full.reset();
    }

private:
    qint64 rows() const
    {
        sqlite3_stmt *count = nullptr;
        qint64 n = -1;
        if (sqlite3_prepare_v2(m_db, "SELECT COUNT(*) FROM AccessDatas", -1, &count, nullptr) == SQLITE_OK
            && sqlite3_step(count) == SQLITE_ROW)
            n = sqlite3_column_int64(count, 0);
        sqlite3_finalize(count);
        return n;
    }

    sqlite3 *m_db = nullptr;
    qint64 m_rowsBefore;
    QTimer m_poll;
    std::optional<FileSizeLimit> m_full;
    bool m_filled = false;
};

} // namespace testsupport
