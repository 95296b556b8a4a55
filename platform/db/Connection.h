#pragma once

#include "platform/db/Error.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

namespace platform::db {

class Session;

// A connection to one database file (SQLite standing in for a Jet .mdb), the stand-in for
// ADO's Connection. Statements are Jet SQL; values travel as bound parameters ("?").
// Failures never throw: they return false or -1 and leave an error number (Error.h) and
// text, which stay until clearError() or the next failure.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens an existing database file; a missing file fails and nothing is created.
    [[nodiscard]] bool open(const QString &path);
    // Opens an existing database file that this connection only reads: every write fails.
    [[nodiscard]] bool openReadOnly(const QString &path);
    // Makes a new, empty database file (readable by its owner only) and opens it; fails when
    // the file exists.
    [[nodiscard]] bool create(const QString &path);
    void close();
    // 1 open, 0 closed (ADO's State).
    int state() const;
    QString path() const { return m_path; }

    // Runs one Jet statement (CREATE TABLE, CREATE [UNIQUE] INDEX, ALTER TABLE ... ADD
    // COLUMN, DROP, INSERT, UPDATE, DELETE). Returns the number of rows an INSERT, UPDATE or
    // DELETE changed, 0 for other statements, -1 on failure.
    [[nodiscard]] long long execute(const QString &jetSql, const QVariantList &params = {});

    // ADO's BeginTrans, CommitTrans and RollbackTrans: one transaction at a time; false, with
    // the error, when it cannot start or end.
    [[nodiscard]] bool beginTrans();
    [[nodiscard]] bool commitTrans();
    [[nodiscard]] bool rollbackTrans();
    // Ends a transaction begun with beginTrans: commits it when ok, else rolls it back. A commit
    // that fails is rolled back too, sets ok false and gives false (reason() says why).
    [[nodiscard]] bool endTrans(bool &ok);
    bool inTransaction() const;
    // A part of the transaction that can be undone alone: begun, then kept (released into the
    // transaction) or undone (rolled back to its start and released). One at a time.
    [[nodiscard]] bool beginPart();
    [[nodiscard]] bool keepPart();
    [[nodiscard]] bool undoPart();
    // Whether writes test rows against the tables' type and size checks. Turned off only while
    // columns are added with the program's own defaults: adding a column to a table of many
    // rows then does not test every row again against every column's checks.
    [[nodiscard]] bool setRowChecks(bool on);
    // Runs change (which adds columns to table) with the table's rows set aside in a temporary
    // table, then puts them back under their own row ids, the new columns taking their
    // defaults: SQLite tests every row of a table at each column added, which a table of tens
    // of thousands of rows then does not wait for. Meant inside a transaction; false, with the
    // error, when the rows could not be set aside or put back (the caller rolls back).
    [[nodiscard]] bool withRowsSetAside(const QString &table, const std::function<void()> &change);

    // What the statements on this database have read since it was opened: the rows they
    // returned and the virtual machine steps they took (a statement's steps count once it is
    // finished). What a view costs, whatever the table holds.
    struct ReadCount {
        qint64 rows = 0;
        qint64 steps = 0;
    };
    ReadCount readCount() const;

    int errorNumber() const { return m_errorNumber; }
    QString errorText() const { return m_errorText; }
    // What the operator is told of the last failure.
    Reason reason() const { return m_reason; }
    void clearError();

private:
    friend class Recordset;
    friend class PreparedQuery;
    friend class OnlineBackup;
    friend class LargeDelete;
    friend class WorkCache;
    bool runPlain(const char *sql);
    bool start(const QString &path, bool create, bool readOnly = false);
    void setError(int number, const QString &text, Reason reason);
    void setError(int number, const QString &text) { setError(number, text, reasonOf(number)); }

    std::shared_ptr<Session> m_session;
    QString m_path;
    int m_errorNumber = 0;
    QString m_errorText;
    Reason m_reason = Reason::None;
};

} // namespace platform::db
