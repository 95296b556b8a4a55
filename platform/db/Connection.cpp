/*
 * Runs Jet statements against one SQLite file through a session that recordsets can share. A
 * statement goes from Jet text through JetSql::translate into a SqliteStatement, which binds and
 * runs it; the transaction, savepoint and row-check calls are already SQLite's own words and go
 * through runPlain. Failures end in setError, and a later success does not clear them, so the
 * return value has to be looked at before the error. The constructor already makes a session, so
 * state() and close() work before the first open.
 */
#include "platform/db/Connection.h"

#include "platform/db/SqlTokenizer.h"

#include <QStringList>

#include "platform/db/Error.h"
#include "platform/db/JetSql.h"
#include "platform/db/Session.h"
#include "platform/db/SqliteStatement.h"

#include <sqlite3.h>

namespace platform::db {

Connection::Connection() : m_session(std::make_shared<Session>()) {}

Connection::~Connection()
{
    close();
}

// The old file is closed before the new one is tried, so a failed open leaves this connection
// closed with an empty path, not on the previous file.
bool Connection::start(const QString &path, bool create, bool readOnly)
{
    close();
    // A new session: recordsets of the previous file keep the closed one.
    m_session = std::make_shared<Session>();
    int number = Error::None;
    QString text;
    Reason reason = Reason::Other;
    if (!m_session->open(path, create, &number, &text, &reason, readOnly)) {
        setError(number, text, reason);
        return false;
    }
    m_path = path;
    return true;
}

bool Connection::open(const QString &path)
{
    return start(path, false);
}

bool Connection::openReadOnly(const QString &path)
{
    return start(path, false, true);
}

bool Connection::create(const QString &path)
{
    return start(path, true);
}

void Connection::close()
{
    // Recordsets share the session: they see it closed and fail from then on.
    m_session->close();
    m_path.clear();
}

int Connection::state() const
{
    return m_session->isOpen() ? 1 : 0;
}

long long Connection::execute(const QString &jetSql, const QVariantList &params)
{
    if (!m_session->isOpen()) {
        setError(Error::ObjectClosed, QStringLiteral("The connection is closed"));
        return -1;
    }
    const JetSql::Result sql = JetSql::translate(jetSql);
    if (!sql.ok) {
        setError(sql.errorNumber, sql.errorText);
        return -1;
    }
    SqliteStatement statement(*m_session, sql.sql);
    if (!statement.isValid() || !statement.bind(params) || !statement.run()) {
        setError(statement.errorNumber(), statement.errorText(), statement.reason());
        return -1;
    }
    // The flag comes from the statement's first word. Without it a CREATE INDEX might hand back a
    // change count that belongs to an earlier statement.
    return sql.changesRows ? statement.changes() : 0;
}

bool Connection::runPlain(const char *sql)
{
    if (!m_session->isOpen()) {
        setError(Error::ObjectClosed, QStringLiteral("The connection is closed"));
        return false;
    }
    SqliteStatement statement(*m_session, QString::fromLatin1(sql));
    if (!statement.isValid() || !statement.run()) {
        setError(statement.errorNumber(), statement.errorText(), statement.reason());
        return false;
    }
    return true;
}

// IMMEDIATE takes SQLite's write lock at once, so a file locked by another writer fails here and
// not at the first write halfway through the work.
bool Connection::beginTrans()
{
    return runPlain("BEGIN IMMEDIATE");
}

bool Connection::commitTrans()
{
    return runPlain("COMMIT");
}

bool Connection::rollbackTrans()
{
    return runPlain("ROLLBACK");
}

bool Connection::beginPart()
{
    return runPlain("SAVEPOINT part");
}

bool Connection::keepPart()
{
    return runPlain("RELEASE part");
}

bool Connection::undoPart()
{
    // ROLLBACK TO undoes the changes but leaves the savepoint open; the RELEASE removes it, so the
    // next beginPart does not nest inside it.
    return runPlain("ROLLBACK TO part") && runPlain("RELEASE part");
}

bool Connection::endTrans(bool &ok)
{
    if (ok && commitTrans())
        return true;
    // Tells a commit that failed from a rollback the caller asked for. The return value speaks of
    // the commit: a requested rollback gives true with ok false.
    const bool commitFailed = ok;
    ok = false;
    // The rollback keeps the failure that ended the transaction to tell. SQLite has rolled
    // back itself after some failures (a full disk): then there is nothing left to roll back.
    const int number = m_errorNumber;
    const QString text = m_errorText;
    const Reason reason = m_reason;
    // With no earlier failure to keep, the error the rollback itself has just set stays in place.
    if (inTransaction() && !rollbackTrans() && number == Error::None)
        return !commitFailed;
    if (commitFailed || number != Error::None)
        setError(number, text, reason);
    return !commitFailed;
}

bool Connection::setRowChecks(bool on)
{
    return runPlain(on ? "PRAGMA ignore_check_constraints = 0" : "PRAGMA ignore_check_constraints = 1");
}

bool Connection::withRowsSetAside(const QString &table, const std::function<void()> &change)
{
    if (!m_session->isOpen()) {
        setError(Error::ObjectClosed, QStringLiteral("The connection is closed"));
        return false;
    }
    const QString name = SqlTokenizer::quoteName(table);
    auto run = [this](const QString &sql) {
        SqliteStatement statement(*m_session, sql);
        if (statement.isValid() && statement.run())
            return true;
        setError(statement.errorNumber(), statement.errorText(), statement.reason());
        return false;
    };
    if (!run(QStringLiteral("CREATE TEMP TABLE jet_aside AS SELECT rowid AS jet_rowid, * FROM %1").arg(name)))
        return false;
    // The column list is read before change runs. Columns added by change are therefore absent
    // from the INSERT below and take their defaults.
    QStringList columns;
    {
        SqliteStatement info(*m_session, QStringLiteral("PRAGMA temp.table_info(jet_aside)"));
        while (info.next())
            if (info.value(1).toString() != QLatin1String("jet_rowid"))
                columns << SqlTokenizer::quoteName(info.value(1).toString());
    }
    bool ok = !columns.isEmpty() && run(QStringLiteral("DELETE FROM %1").arg(name));
    if (ok) {
        // Nothing comes back from change, so the rows are put back whatever happened in it; it has
        // to report its own failures to the caller.
        change();
        const QString list = columns.join(QStringLiteral(", "));
        ok = run(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT jet_rowid, %2 FROM temp.jet_aside ORDER BY jet_rowid")
                     .arg(name, list));
    }
    // Dropping the temporary table may fail too and overwrite the error, so the first failure is
    // held and set again.
    const int number = m_errorNumber;
    const QString text = m_errorText;
    const Reason reason = m_reason;
    run(QStringLiteral("DROP TABLE IF EXISTS temp.jet_aside"));
    if (!ok)
        setError(number, text, reason);
    return ok;
}

bool Connection::inTransaction() const
{
    // SQLite leaves autocommit mode while a transaction is open, whether it was begun by BEGIN or
    // by an outermost SAVEPOINT.
    return m_session->isOpen() && !sqlite3_get_autocommit(m_session->handle());
}

Connection::ReadCount Connection::readCount() const
{
    ReadCount count;
    if (m_session) {
        count.rows = m_session->rowsRead();
        count.steps = m_session->stepsRun();
    }
    return count;
}

void Connection::setError(int number, const QString &text, Reason reason)
{
    m_errorNumber = number;
    m_errorText = text;
    m_reason = reason;
}

void Connection::clearError()
{
    setError(Error::None, QString(), Reason::None);
}

} // namespace platform::db
