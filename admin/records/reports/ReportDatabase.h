#pragma once

#include "platform/db/Connection.h"

#include <QString>

#include <memory>

// The database one report run reads: the main database, or a backup file that the operator
// chose, opened read-only. A backup that does not open is not replaced silently: the caller
// learns it (backupFailed) and tells the operator before the main database is used.
class ReportConnectionChoice {
public:
    // The choice: the main database unless backupChosen and backupPath is not blank.
    static ReportConnectionChoice choose(platform::db::Connection &mainConnection,
                                         const QString &mainPath, bool backupChosen,
                                         const QString &backupPath);

    platform::db::Connection &connection() const { return *m_connection; }
    // The file the run reads.
    QString path() const { return m_path; }
    // A backup was chosen but could not be opened: the main database stands in.
    bool backupFailed() const { return m_backupFailed; }

private:
    platform::db::Connection *m_connection = nullptr;
    // The backup's connection, kept while the result that reads it lives.
    std::shared_ptr<platform::db::Connection> m_backup;
    QString m_path;
    bool m_backupFailed = false;
};

// The folder a report's copy of its rows is written in: the database engine's temporary folder
// (SQLITE_TMPDIR, TMPDIR, /var/tmp, /usr/tmp, /tmp: the first that is a folder it may write).
QString ReportTemporaryFolder();

// The report connection. The report window points it at the database of its last run; a
// printed report reads the rows that run read (its result), so that it lists what the grid
// shows. The connection only reads.
class ReportDataEnvironment {
public:
    // Points the connection at the main database of the program folder (not opened yet).
    explicit ReportDataEnvironment(const QString &programFolder);

    // Closes the connection and opens it again on a database file; false when it does not
    // open.
    bool pointAt(const QString &path);
    QString path() const { return m_path; }

    platform::db::Connection ConVERO;

private:
    QString m_path;
};
