/*
 * Wraps one prepared SQLite statement from preparing through binding and stepping to finalizing,
 * and keeps the last failure as number, text and reason. When preparing fails there is no
 * statement, and bind, next and run then return false. The order of use is bind, next until it
 * gives false, and reset before binding again; columns can be read only after next has given true.
 * Calls that may have waited for a lock are followed by lockWaitOver. The session is used up to
 * the destructor, so it must outlive the statement.
 */
#include "platform/db/SqliteStatement.h"

#include "platform/db/Error.h"
#include "platform/db/JetType.h"
#include "platform/db/Session.h"

#include <sqlite3.h>

namespace platform::db {

SqliteStatement::SqliteStatement(Session &session, const QString &sql) : m_session(session)
{
    if (!session.isOpen()) {
        fail();
        return;
    }
    // Inside the busy handler another SQLite call on this handle is still waiting, so nothing may
    // be prepared on it.
    if (session.inBusyHandler()) {
        failInUse();
        return;
    }
    // Has to live until the end of the constructor, because tail points into it.
    const QByteArray text = sql.toUtf8();
    const char *tail = nullptr;
    const int prepared = sqlite3_prepare_v2(session.handle(), text.constData(), int(text.size()), &m_stmt, &tail);
    session.lockWaitOver();
    if (prepared != SQLITE_OK) {
        fail();
        m_stmt = nullptr;
        return;
    }
    // SQLite reports success but gives no statement for a text that is empty or holds only blanks
    // or a comment.
    if (!m_stmt) {
        m_errorNumber = Error::SyntaxError;
        m_errorText = QStringLiteral("Empty statement");
        m_reason = Reason::Other;
        return;
    }
    // Jet runs one statement per call; anything after it is an error, as there.
    for (const char *p = tail; p && *p; ++p) {
        // Blanks and semicolons may follow: "SELECT 1; ;" passes, "SELECT 1; SELECT 2" is refused.
        // The statement is finalized at once, so that nothing of the text can run.
        if (*p != ' ' && *p != ';' && *p != '\n' && *p != '\r' && *p != '\t') {
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            m_errorNumber = Error::SyntaxError;
            m_errorText = QStringLiteral("Characters found after end of SQL statement");
            m_reason = Reason::Other;
            return;
        }
    }
}

// The step counter lives in the statement and must be read before it is finalized. Rows are passed
// as 0 because next has already counted them.
SqliteStatement::~SqliteStatement()
{
    if (m_stmt)
        m_session.countRead(0, steps());
    sqlite3_finalize(m_stmt);
}

// Sets the error by hand, since the handle's own last error has nothing to do with this refusal.
void SqliteStatement::failInUse()
{
    m_errorNumber = Error::Locked;
    m_errorText = QStringLiteral("The database is waiting for another program's lock");
    m_reason = Reason::InUse;
}

void SqliteStatement::fail()
{
    m_session.lastError(&m_errorNumber, &m_errorText, &m_reason);
}

QVariant SqliteStatement::storable(const QVariant &value)
{
    JetType any;
    int error = Error::None;
    return any.toStorage(value, &error);
}

bool SqliteStatement::takesValues(qsizetype count)
{
    if (!m_stmt)
        return false;
    // SQLite treats a parameter without a value as null and would run the statement all the same,
    // so the count must match exactly. Two ? with one value fail here, and so do two with three,
    // before anything is bound.
    if (sqlite3_bind_parameter_count(m_stmt) != count) {
        m_errorNumber = Error::MissingValue;
        m_errorText = QStringLiteral("No value given for one or more required parameters");
        m_reason = Reason::Other;
        return false;
    }
    return true;
}

bool SqliteStatement::bind(std::initializer_list<StoredValue> values)
{
    if (!takesValues(qsizetype(values.size())))
        return false;
    int n = 0;
    for (const StoredValue &v : values) {
        // SQLite numbers parameters from 1.
        ++n;
        // SQLITE_TRANSIENT makes SQLite copy the text, so the values need not outlive this call.
        const int rc = v.isNull() ? sqlite3_bind_null(m_stmt, n)
            : v.isText()          ? sqlite3_bind_text64(m_stmt, n, v.text().data(), sqlite3_uint64(v.text().size()),
                                                        SQLITE_TRANSIENT, SQLITE_UTF8)
                                  : sqlite3_bind_int64(m_stmt, n, v.number());
        if (rc != SQLITE_OK) {
            fail();
            return false;
        }
    }
    return true;
}

bool SqliteStatement::bind(const QVariantList &values)
{
    if (!takesValues(values.size()))
        return false;
    for (int i = 0; i < values.size(); ++i) {
        // The type is examined after the conversion to its stored form, so the cases below deal
        // with stored types and not with those the caller passed.
        const QVariant v = storable(values[i]);
        const int n = i + 1;
        int rc = SQLITE_OK;
        switch (v.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            rc = sqlite3_bind_null(m_stmt, n);
            break;
        case QMetaType::LongLong:
            rc = sqlite3_bind_int64(m_stmt, n, v.toLongLong());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(m_stmt, n, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = v.toByteArray();
            rc = sqlite3_bind_blob(m_stmt, n, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // A variant can have a type and still hold no value; without this test it would be
            // bound as an empty text.
            if (v.isNull()) {
                rc = sqlite3_bind_null(m_stmt, n);
                break;
            }
            // In the database's encoding: SQLite converts nothing per value.
            const QByteArray text = v.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, n, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK) {
            fail();
            return false;
        }
    }
    return true;
}

// False means either the end of the rows or a failure; the error number tells them apart.
bool SqliteStatement::next()
{
    if (!m_stmt)
        return false;
    // A statement prepared before the wait, stepped from inside it.
    if (m_session.inBusyHandler()) {
        failInUse();
        return false;
    }
    const int rc = sqlite3_step(m_stmt);
    m_session.lockWaitOver();
    if (rc == SQLITE_ROW) {
        m_session.countRead(1, 0);
        return true;
    }
    if (rc != SQLITE_DONE)
        fail();
    return false;
}

// Steps through the statement and drops its rows. An error left by an earlier bind also makes the
// result false, because the error number is cleared only by reset.
bool SqliteStatement::run()
{
    if (!m_stmt)
        return false;
    while (next()) {
    }
    return m_errorNumber == Error::None;
}

// sqlite3_reset keeps the old bindings, so they are cleared separately. A statement that could not
// be prepared keeps its error.
void SqliteStatement::reset()
{
    if (!m_stmt)
        return;
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    m_errorNumber = Error::None;
    m_errorText.clear();
    m_reason = Reason::None;
}

long long SqliteStatement::steps() const
{
    // The 0 leaves the counter running, so it adds up over resets and the destructor reports the
    // total once.
    return m_stmt ? sqlite3_stmt_status(m_stmt, SQLITE_STMTSTATUS_VM_STEP, 0) : 0;
}

int SqliteStatement::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

// Columns count from 0. SQLite converts what it finds, and a null reads as 0; value keeps the two
// apart.
qint64 SqliteStatement::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

QVariant SqliteStatement::value(int column) const
{
    // This is the type of the value in the current row, not of the column, so one column can give
    // different types from row to row. It is asked before any read, because a read may convert the
    // value.
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(m_stmt, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, column);
    case SQLITE_TEXT: {
        // Decoded once, straight from the stored UTF-8.
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, column));
    }
    case SQLITE_BLOB: {
        const void *p = sqlite3_column_blob(m_stmt, column);
        return QByteArray(static_cast<const char *>(p), sqlite3_column_bytes(m_stmt, column));
    }
    default:
        return {};
    }
}

namespace {
// SQLite answers with a null pointer where there is nothing to name, such as the origin of an
// expression; that becomes an empty text.
QString text(const char *p)
{
    return p ? QString::fromUtf8(p) : QString();
}
} // namespace

QString SqliteStatement::columnName(int column) const
{
    return text(sqlite3_column_name(m_stmt, column));
}

QString SqliteStatement::declaredType(int column) const
{
    return text(sqlite3_column_decltype(m_stmt, column));
}

// The column's name in its table, whatever the query calls it: for "SELECT ID AS Nr" this is ID,
// while columnName gives Nr.
QString SqliteStatement::originColumn(int column) const
{
    return text(sqlite3_column_origin_name(m_stmt, column));
}

QString SqliteStatement::originTable(int column) const
{
    return text(sqlite3_column_table_name(m_stmt, column));
}

// The count belongs to the connection and its latest INSERT, UPDATE or DELETE, so read it before
// another statement changes rows.
long long SqliteStatement::changes() const
{
    return sqlite3_changes64(m_session.handle());
}

// Also kept per connection: the rowid of its latest successful insert, or 0 when there has been
// none.
long long SqliteStatement::lastInsertRowid() const
{
    return sqlite3_last_insert_rowid(m_session.handle());
}

} // namespace platform::db
