#pragma once

#include "admin/records/reports/ReportPrinter.h"
#include "admin/records/reports/ReportStatement.h"
#include "platform/db/Connection.h"
#include "platform/db/PreparedQuery.h"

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

// The rows of a report statement for a print: one pass of the query from the first row to
// the last, so that a report of any length reads each row once and holds none.
class ReportQuery : public ReportRows {
public:
    // Sorted by column first when it is one of the statement's columns.
    ReportQuery(platform::db::Connection &connection, const ReportStatement &statement,
                const QString &sortColumn = QString());

    // The statement could be prepared (false for an empty one or a closed connection).
    bool isValid() const { return m_query.isValid(); }
    QString errorText() const { return m_query.errorText(); }

    QStringList columns() const override { return m_columns; }
    bool first() override { return m_query.first(m_params); }
    bool next() override { return m_query.next(); }
    QVariant value(int column) const override { return m_query.value(column); }

private:
    platform::db::PreparedQuery m_query;
    QVariantList m_params;
    QStringList m_columns;
};

// The report connection and the two report commands of the printed reports. The report
// window points the connection at the database of its last run, so that a print reads the
// statement of that run from the same database. The connection only reads.
class ReportDataEnvironment {
public:
    // Points the connection at the main database of the program folder (not opened yet).
    explicit ReportDataEnvironment(const QString &programFolder);

    // Closes the connection and opens it again on a database file; false when it does not
    // open (the commands then fail until it is pointed again).
    bool pointAt(const QString &path);
    QString path() const { return m_path; }

    // Run a command: its rows are replaced by the statement's on the report connection
    // (opened first when it is closed), sorted by sortColumn when the statement has that
    // column. False when the statement cannot run: the command then has no rows.
    bool repGenel(const ReportStatement &statement, const QString &sortColumn = QString());
    bool repPersonel(const ReportStatement &statement, const QString &sortColumn = QString());

    platform::db::Connection ConVERO;
    std::unique_ptr<ReportQuery> rsrepGenel;
    std::unique_ptr<ReportQuery> rsrepPersonel;

private:
    bool run(std::unique_ptr<ReportQuery> &rows, const ReportStatement &statement,
             const QString &sortColumn);

    QString m_path;
};
