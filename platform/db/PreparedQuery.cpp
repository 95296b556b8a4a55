/*
 * Translates and prepares one Jet statement at construction, then runs it again for each set of
 * values. A run passes through ready(), which resets the statement and clears the last error, then
 * binds, then either runs to the end (exec) or stops on a row (first, next). The session is
 * shared, so it can still be asked whether it is open after the connection has closed it.
 */
#include "platform/db/PreparedQuery.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/JetSql.h"
#include "platform/db/Session.h"
#include "platform/db/SqliteStatement.h"

namespace platform::db {

// Stops at the first failure with its error kept and m_statement null; a later run then returns
// false and leaves that error to be read.
PreparedQuery::PreparedQuery(Connection &connection, const QString &jetSql)
    : m_session(connection.m_session)
{
    if (!m_session->isOpen()) {
        m_errorNumber = Error::ObjectClosed;
        m_errorText = QStringLiteral("The connection is closed");
        m_reason = Reason::Other;
        return;
    }
    const JetSql::Result sql = JetSql::translate(jetSql);
    if (!sql.ok) {
        m_errorNumber = sql.errorNumber;
        m_errorText = sql.errorText;
        m_reason = reasonOf(sql.errorNumber);
        return;
    }
    auto statement = std::make_unique<SqliteStatement>(*m_session, sql.sql);
    if (!statement->isValid()) {
        m_errorNumber = statement->errorNumber();
        m_errorText = statement->errorText();
        m_reason = statement->reason();
        return;
    }
    m_statement = std::move(statement);
}

// Defined here because the header only declares SqliteStatement, which unique_ptr must see whole
// to delete.
PreparedQuery::~PreparedQuery() = default;

bool PreparedQuery::isValid() const
{
    return m_statement != nullptr;
}

void PreparedQuery::takeError()
{
    m_errorNumber = m_statement->errorNumber();
    m_errorText = m_statement->errorText();
    m_reason = m_statement->reason();
}

bool PreparedQuery::ready()
{
    if (!m_statement)
        return false;
    // The connection closed since: the statement would run on a closed handle.
    if (!m_session->isOpen()) {
        m_errorNumber = Error::ObjectClosed;
        m_errorText = QStringLiteral("The connection is closed");
        m_reason = Reason::Other;
        return false;
    }
    // Has to come before the new values are bound: SQLite refuses to bind to a statement that is
    // partway through its rows.
    m_statement->reset();
    m_errorNumber = Error::None;
    m_errorText.clear();
    m_reason = Reason::None;
    return true;
}

bool PreparedQuery::bound(bool ok)
{
    if (!ok)
        takeError();
    return ok;
}

bool PreparedQuery::start(const QVariantList &params)
{
    return ready() && bound(m_statement->bind(params));
}

bool PreparedQuery::startStored(std::initializer_list<StoredValue> params)
{
    return ready() && bound(m_statement->bind(params));
}

bool PreparedQuery::runToEnd()
{
    // The error is taken first, then the statement is reset whether it ran or failed, so that it
    // holds no lock between runs.
    const bool ok = bound(m_statement->run());
    m_statement->reset();
    return ok;
}

bool PreparedQuery::exec(const QVariantList &params)
{
    return start(params) && runToEnd();
}

bool PreparedQuery::execStored(std::initializer_list<StoredValue> params)
{
    return startStored(params) && runToEnd();
}

// Leaves the statement on its row, and so holding its read lock, until the rows end, reset() is
// called or the next run begins.
bool PreparedQuery::firstStored(std::initializer_list<StoredValue> params)
{
    return startStored(params) && next();
}

qint64 PreparedQuery::integer(int column) const
{
    return m_statement ? m_statement->integer(column) : 0;
}

bool PreparedQuery::first(const QVariantList &params)
{
    return start(params) && next();
}

bool PreparedQuery::next()
{
    if (!m_statement || !m_session->isOpen())
        return false;
    if (m_statement->next())
        return true;
    // Reached at the end of the rows as well as on a failure; errorNumber() tells them apart,
    // being Error::None at a plain end.
    takeError();
    return false;
}

QVariant PreparedQuery::value(int column) const
{
    return m_statement ? m_statement->value(column) : QVariant();
}

void PreparedQuery::reset()
{
    if (m_statement && m_session->isOpen())
        m_statement->reset();
}

long long PreparedQuery::changes() const
{
    return m_statement && m_session->isOpen() ? m_statement->changes() : 0;
}

int PreparedQuery::columnCount() const
{
    return m_statement ? m_statement->columnCount() : 0;
}

QString PreparedQuery::columnName(int column) const
{
    return m_statement ? m_statement->columnName(column) : QString();
}

QString PreparedQuery::declaredType(int column) const
{
    return m_statement ? m_statement->declaredType(column) : QString();
}

} // namespace platform::db
