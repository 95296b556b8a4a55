#pragma once

// Rows received one by one from a reader, committed together. One transaction stays open while
// they come and is committed once CommitEveryMs of the monotonic clock have passed since the
// last commit, and before anything waits on the operator (a question, a message) and at the
// end: a receive of 60,000 users costs a commit every quarter second, not two a user. Each
// row is written as a part of its own: a row the database refuses is undone alone and the rows
// before it stay. A commit is whole: when it fails nothing since the last commit is kept,
// and what was committed before stays.

#include "platform/db/Error.h"
#include "platform/db/PreparedQuery.h"

#include <QtGlobal>

namespace platform::db {
class Connection;
}

class SharedCommit {
public:
    static constexpr qint64 CommitEveryMs = 250;

    explicit SharedCommit(platform::db::Connection &db);
    // Commits what is left; the callers commit at each of their ends and say a failure there.
    ~SharedCommit();
    SharedCommit(const SharedCommit &) = delete;
    SharedCommit &operator=(const SharedCommit &) = delete;

    // Starts a row: the transaction when none is open, then the row's part. False, with the
    // reason, when the database cannot be written.
    [[nodiscard]] bool beginRow();
    // Ends the row begun: kept, or undone alone. False when the database refused that.
    [[nodiscard]] bool endRow(bool keep);
    // Commits once CommitEveryMs have passed since the last commit; false when it failed.
    [[nodiscard]] bool commitWhenDue();
    // Commits now; true when nothing is open.
    [[nodiscard]] bool commit();

    // Rows kept and committed since the start.
    int committedRows() const { return m_committed; }
    // Why the last call failed.
    platform::db::Reason reason() const { return m_reason; }

private:
    [[nodiscard]] bool failed();
    // Runs a part statement prepared once (the connection's own run when it could not be).
    [[nodiscard]] bool ran(platform::db::PreparedQuery &statement);

    platform::db::Connection &m_db;
    bool m_open = false;
    int m_kept = 0; // rows kept since the last commit
    int m_committed = 0;
    qint64 m_committedAt = 0;
    platform::db::Reason m_reason = platform::db::Reason::None;
    platform::db::PreparedQuery m_beginPart;
    platform::db::PreparedQuery m_keepPart;
    platform::db::PreparedQuery m_undoPart;
};
