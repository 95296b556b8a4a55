#include "admin/transfer/SharedCommit.h"

#include "platform/clock/Clock.h"
#include "platform/db/Connection.h"

SharedCommit::SharedCommit(platform::db::Connection &db)
    : m_db(db), m_committedAt(platform::Clock::instance().monotonicMs())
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

bool SharedCommit::beginRow()
{
    if (!m_open) {
        if (!m_db.beginTrans())
            return failed();
        m_open = true;
    }
    return m_db.beginPart() || failed();
}

bool SharedCommit::endRow(bool keep)
{
    if (!(keep ? m_db.keepPart() : m_db.undoPart()))
        return failed();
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
