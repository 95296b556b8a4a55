#pragma once

#include <QtGlobal>

#include <memory>

namespace platform::db {

class Connection;
class Session;

// SQLite's default page cache (2 MB) holds what ordinary statements touch. Work that touches
// pages scattered over a large database (a download stored into a year of records, whose card
// and user indexes take each row somewhere else) would spill them and write the same pages
// again and again. For the span of such work the connection's cache is raised to hold every
// page of its database file, up to MaxBytes; SQLite only takes memory for the pages the work
// really touches. The connection's own size is set back when this ends, and the memory it held
// beyond that size is let go. A database whose pages the cache already holds is left as it is.
class WorkCache {
public:
    static constexpr qint64 MaxBytes = qint64(512) << 20;

    explicit WorkCache(Connection &connection);
    ~WorkCache();
    WorkCache(const WorkCache &) = delete;
    WorkCache &operator=(const WorkCache &) = delete;

    // Whether the cache was raised.
    bool raised() const { return m_raised; }

    // The connection's cache as "PRAGMA cache_size" gives it: pages when positive, KiB when
    // negative; 0 when the connection is closed.
    static qint64 size(const Connection &connection);

private:
    std::shared_ptr<Session> m_session;
    qint64 m_before = 0;
    bool m_raised = false;
};

} // namespace platform::db
