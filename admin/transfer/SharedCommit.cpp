#include "admin/transfer/SharedCommit.h"

#include "platform/clock/Clock.h"
#include "platform/db/Connection.h"

SharedCommit::SharedCommit(platform::db::Connection &db)
    : m_db(db),
      m_committedAt(platform::Clock::instance().monotonicMs()),
      m_beginPart(db, QStringLiteral("SAVEPOINT part")),
      m_keepPart(db, QStringLiteral("RELEASE part")),
      m_undoPart(db, QStringLiteral("ROLLBACK TO part"))
{
}

SharedCommit::~SharedCommit()
{
    // Every caller commits at its ends and says a failure there; this only keeps what a path
    // that forgot would leave open.
    (void)commit();
}

bool SharedCommit::failed()
{
    m_reason = m_db.reason();
    return false;
}

bool SharedCommit::ran(platform::db::PreparedQuery &statement)
{
    if (statement.exec())
        return true;
    m_reason = statement.reason();
    return false;
}

bool SharedCommit::beginRow()
{
    if (!m_open) {
        if (!m_db.beginTrans())
            return failed();
        m_open = true;
    }
    return m_beginPart.isValid() ? ran(m_beginPart) : (m_db.beginPart() || failed());
}

bool SharedCommit::endRow(bool keep)
{
    bool ended = false;
    if (keep)
        ended = m_keepPart.isValid() ? ran(m_keepPart) : (m_db.keepPart() || failed());
    else if (m_undoPart.isValid() && m_keepPart.isValid())
        ended = ran(m_undoPart) && ran(m_keepPart); // back to its start, then let go of it
    else
        ended = m_db.undoPart() || failed();
    if (!ended)
        return false;
    m_kept += keep ? 1 : 0;
    return true;
}

bool SharedCommit::commitWhenDue()
{
    const qint64 since = platform::Clock::instance().monotonicMs() - m_committedAt;
    // A clock set back counts as due.
    if (since >= 0 && since < CommitEveryMs)
        return true;
    return commit();
}

bool SharedCommit::commit()
{
    m_committedAt = platform::Clock::instance().monotonicMs();
    if (!m_open)
        return true;
    m_open = false;
    bool ok = true;
    // A commit that fails is rolled back whole: none of its rows is kept.
    if (!m_db.endTrans(ok)) {
        m_kept = 0;
        return failed();
    }
    m_committed += m_kept;
    m_kept = 0;
    return true;
}
