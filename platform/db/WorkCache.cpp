#include "platform/db/WorkCache.h"

#include "platform/db/Connection.h"
#include "platform/db/Session.h"

#include <QByteArray>

#include <sqlite3.h>

namespace platform::db {

namespace {

qint64 pragma(sqlite3 *db, const char *name)
{
    sqlite3_stmt *statement = nullptr;
    qint64 value = 0;
    if (sqlite3_prepare_v2(db, name, -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

bool setSize(sqlite3 *db, qint64 size)
{
    const QByteArray sql = "PRAGMA cache_size = " + QByteArray::number(size);
    return sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

WorkCache::WorkCache(Connection &connection) : m_session(connection.m_session)
{
    if (!m_session->isOpen())
        return;
    sqlite3 *db = m_session->handle();
    const qint64 pageSize = qMax<qint64>(512, pragma(db, "PRAGMA page_size"));
    m_before = pragma(db, "PRAGMA cache_size");
    const qint64 heldPages = m_before < 0 ? -m_before * 1024 / pageSize : m_before;
    const qint64 wanted = qMin(pragma(db, "PRAGMA page_count"), MaxBytes / pageSize);
    // Raising the size takes no memory by itself: pages are held as they are touched.
    m_raised = wanted > heldPages && setSize(db, wanted);
}

WorkCache::~WorkCache()
{
    if (!m_raised || !m_session->isOpen())
        return;
    // Nothing is lost when the size cannot be set back: the cache only stays larger.
    (void)setSize(m_session->handle(), m_before);
    sqlite3_db_release_memory(m_session->handle());
}

qint64 WorkCache::size(const Connection &connection)
{
    return connection.m_session->isOpen() ? pragma(connection.m_session->handle(), "PRAGMA cache_size") : 0;
}

} // namespace platform::db
