#include "suite/AccessRecordStore.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/JetDate.h"
#include "platform/db/PreparedQuery.h"

using platform::db::Connection;
using platform::db::PreparedQuery;

AccessRecordStore::AccessRecordStore(Connection &connection)
    : m_connection(connection),
      m_lookup(connection),
      m_insert(std::make_unique<PreparedQuery>(
          connection, QStringLiteral("INSERT INTO AccessDatas (ID, [Kart ID], Tarih, [Cihaz ID], "
                                     "[Gecis Tipi]) VALUES (?, ?, ?, ?, ?)")))
{
}

AccessRecordStore::~AccessRecordStore()
{
    rollback();
}

bool AccessRecordStore::fail(int number, const QString &text, platform::db::Reason reason)
{
    m_errorNumber = number;
    m_errorText = text;
    m_reason = reason;
    return false;
}

bool AccessRecordStore::begin()
{
    rollback();
    m_added = 0;
    m_committed = 0;
    m_errorNumber = platform::db::Error::None;
    m_errorText.clear();
    m_reason = platform::db::Reason::None;
    if (!m_insert->isValid())
        return fail(m_insert->errorNumber(), m_insert->errorText(), m_insert->reason());
    if (!m_connection.beginTrans())
        return fail(m_connection.errorNumber(), m_connection.errorText(), m_connection.reason());
    m_open = true;
    return true;
}

bool AccessRecordStore::StoreAccessRecord(const AccessRecord &record)
{
    if (!m_open) {
        if (m_errorNumber == platform::db::Error::None)
            fail(platform::db::Error::NotAllowed, QStringLiteral("No download is being stored"),
                 platform::db::Reason::Other);
        return false;
    }
    const qint32 id = m_lookup.FindUserID(record.card);
    // The moment goes in as the stored text, written by position.
    if (!m_insert->exec({qint64(id), qint64(record.card),
                         platform::db::JetDate::toStorage(record.date, record.time),
                         qint64(record.device), qint64(record.passType)})) {
        fail(m_insert->errorNumber(), m_insert->errorText(), m_insert->reason());
        const int number = m_errorNumber;
        const QString text = m_errorText;
        const platform::db::Reason reason = m_reason;
        rollback();
        return fail(number, text, reason);
    }
    if (m_added++ == 0) {
        // The download holds the table until its commit: its rows are numbered on from its
        // first one.
        PreparedQuery last(m_connection, QStringLiteral("SELECT MAX([Kayit No]) FROM AccessDatas"));
        m_firstRow = last.first() ? last.value(0).toLongLong() : 0;
    }
    return true;
}

bool AccessRecordStore::commit()
{
    if (!m_open)
        return m_errorNumber == platform::db::Error::None
            || fail(m_errorNumber, m_errorText, m_reason);
    if (!m_connection.commitTrans()) {
        const int number = m_connection.errorNumber();
        const QString text = m_connection.errorText();
        const platform::db::Reason reason = m_connection.reason();
        rollback();
        return fail(number, text, reason);
    }
    m_open = false;
    m_committed = m_added;
    return true;
}

bool AccessRecordStore::undo()
{
    if (m_committed == 0)
        return true;
    const long long deleted = m_connection.execute(
        QStringLiteral("DELETE FROM AccessDatas WHERE [Kayit No] >= ? AND [Kayit No] < ?"),
        {m_firstRow, m_firstRow + m_committed});
    if (deleted != m_committed) {
        fail(m_connection.errorNumber(), m_connection.errorText(), m_connection.reason());
        m_connection.clearError();
        return false;
    }
    m_committed = 0;
    return true;
}

void AccessRecordStore::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    m_connection.rollbackTrans();
    m_connection.clearError();
    m_added = 0;
}
