#include "platform/db/RowCache.h"

#include "platform/db/LockWait.h"

#include <algorithm>

namespace platform::db {

namespace {

constexpr int MaxPages = 128; // 32,768 rows held at most
constexpr int MaxRun = 32;

qint64 countBelow(const QList<qint64> &sorted, qint64 value)
{
    return std::lower_bound(sorted.cbegin(), sorted.cend(), value) - sorted.cbegin();
}

bool contains(const QList<qint64> &sorted, qint64 value)
{
    return std::binary_search(sorted.cbegin(), sorted.cend(), value);
}

// The index n-th from 0 among those not in sorted.
qint64 nthNotIn(const QList<qint64> &sorted, qint64 n)
{
    qint64 q = n;
    for (qint64 s : sorted) {
        if (s > q)
            break;
        ++q;
    }
    return q;
}

void insertSorted(QList<qint64> *sorted, qint64 value)
{
    const auto at = std::lower_bound(sorted->begin(), sorted->end(), value);
    if (at == sorted->end() || *at != value)
        sorted->insert(at, value);
}

} // namespace

void RowCache::reset(Fetch fetch, Count count)
{
    clear();
    m_fetch = std::move(fetch);
    m_count = std::move(count);
}

void RowCache::clear()
{
    m_fetch = nullptr;
    m_count = nullptr;
    m_total = -1;
    m_pages.clear();
    m_pageUse.clear();
    m_run = 1;
    m_touched.clear();
    m_deleted.clear();
    m_kept.clear();
    m_added.clear();
    m_hidden.clear();
    m_failed = false;
    m_deferred = Deferred::None;
    m_putOff = false;
}

RowCache::Deferred RowCache::takeDeferred()
{
    const Deferred deferred = m_deferred;
    m_deferred = Deferred::None;
    m_putOff = false;
    return deferred;
}

bool RowCache::putOff(Deferred what)
{
    // Only a view's read is put off; any other read runs as it would.
    if (!LockWait::quiet() || !(LockWait::painting() || m_putOff))
        return false;
    if (m_deferred == Deferred::None || what == Deferred::Count)
        m_deferred = what;
    return true;
}

bool RowCache::failed(Deferred what)
{
    // A view's read that met the lock waits for the next try (LockWait::retryLater); it is no
    // failure of any other caller.
    if (LockWait::quiet()) {
        m_putOff = true;
        putOff(what);
        return true;
    }
    m_failed = true;
    return false;
}

qint64 RowCache::knownRows() const
{
    qint64 known = m_touched.isEmpty() ? 0 : m_touched.last() + 1;
    for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it)
        known = std::max(known, it.key() * PageSize + it.value().size());
    return known - m_deleted.size();
}

bool RowCache::takeFailure()
{
    const bool failed = m_failed;
    m_failed = false;
    return failed;
}

qint64 RowCache::originalIndex(qint64 position) const
{
    return nthNotIn(m_deleted, position);
}

void RowCache::ensureTotal()
{
    if (m_total >= 0)
        return;
    if (putOff(Deferred::Count))
        return;
    qint64 n = 0;
    if (m_count && m_count(&n)) {
        m_total = n + m_touched.size();
        return;
    }
    // Put off for a view; otherwise the caller's error. The count stays unknown, so the next
    // read counts again: a count that failed once is never taken for the rows seen so far.
    (void)failed(Deferred::Count);
}

int RowCache::size()
{
    ensureTotal();
    if (m_total < 0)
        return int(knownRows() + m_added.size());
    return int(queryVisible() + m_added.size());
}

bool RowCache::exists(int position)
{
    if (position < 0)
        return false;
    if (m_total < 0) {
        const qint64 page = originalIndex(position) / PageSize;
        loadPage(page);
        if (m_total < 0)
            return m_pages.contains(page); // inside a full page of query rows; not fetched, none
    }
    return position < queryVisible() + m_added.size();
}

CachedRow RowCache::row(int position)
{
    if (!exists(position))
        return {};
    if (m_total < 0 || position < queryVisible()) {
        const qint64 q = originalIndex(position);
        const auto kept = m_kept.constFind(q);
        if (kept != m_kept.cend())
            return *kept;
        const qint64 page = q / PageSize;
        loadPage(page);
        return m_pages.value(page).value(q % PageSize);
    }
    return m_added.value(position - queryVisible());
}

void RowCache::loadPage(qint64 page)
{
    if (m_pages.contains(page)) {
        m_pageUse[page] = ++m_tick;
        return;
    }
    if (putOff(Deferred::Rows))
        return;
    // A walk through the rows fetches more pages at a time, so that a long walk costs few
    // queries.
    m_run = m_pages.contains(page - 1) ? std::min(m_run * 2, MaxRun) : 1;
    qint64 pages = m_run;
    for (qint64 k = 1; k < pages; ++k) {
        if (m_pages.contains(page + k)) {
            pages = k;
            break;
        }
    }
    const qint64 first = page * PageSize;
    qint64 last = first + pages * PageSize;
    if (m_total >= 0)
        last = std::min(last, m_total);
    if (last <= first)
        return;

    // Rows written here are not in the fetch: the offset and the count leave them out.
    const qint64 touchedBefore = countBelow(m_touched, first);
    const qint64 wanted = (last - first) - (countBelow(m_touched, last) - touchedBefore);
    QList<CachedRow> rows;
    if (wanted > 0 && !(m_fetch && m_fetch(first - touchedBefore, wanted, &rows))) {
        // Put off for a view; otherwise the caller's error. Nothing is kept: the next read tries
        // again, so no row reads as empty for want of a fetch.
        failed(Deferred::Rows);
        return;
    }

    qsizetype next = 0;
    qint64 currentPage = page;
    QList<CachedRow> current;
    auto store = [&] {
        m_pages.insert(currentPage, current);
        m_pageUse[currentPage] = ++m_tick;
        current.clear();
        ++currentPage;
    };
    for (qint64 q = first; q < last; ++q) {
        const bool touched = contains(m_touched, q);
        if (!touched && next >= rows.size() && m_total < 0) {
            // The end of the query lies in this page.
            m_total = std::max(q, m_touched.isEmpty() ? 0 : m_touched.last() + 1);
            break;
        }
        // A row missing although counted was deleted by another program since: left empty.
        current.append(touched || next >= rows.size() ? CachedRow() : rows[next++]);
        if (current.size() == PageSize)
            store();
    }
    if (!current.isEmpty() || currentPage == page)
        store();
    evict(page, currentPage);
}

void RowCache::evict(qint64 keepFrom, qint64 keepTo)
{
    while (m_pages.size() > MaxPages) {
        qint64 oldest = -1;
        quint64 oldestUse = 0;
        for (auto it = m_pageUse.cbegin(); it != m_pageUse.cend(); ++it) {
            if (it.key() >= keepFrom && it.key() <= keepTo)
                continue;
            if (oldest < 0 || it.value() < oldestUse) {
                oldest = it.key();
                oldestUse = it.value();
            }
        }
        if (oldest < 0)
            return;
        m_pages.remove(oldest);
        m_pageUse.remove(oldest);
    }
}

void RowCache::replace(int position, const CachedRow &row)
{
    if (m_total < 0 || position < queryVisible()) {
        const qint64 q = originalIndex(position);
        insertSorted(&m_touched, q);
        m_kept.insert(q, row);
        m_hidden.insert(row.rowid);
    } else {
        m_added[position - queryVisible()] = row;
    }
}

void RowCache::remove(int position)
{
    if (m_total < 0 || position < queryVisible()) {
        const qint64 q = originalIndex(position);
        insertSorted(&m_touched, q);
        insertSorted(&m_deleted, q);
        m_kept.remove(q);
    } else {
        m_added.removeAt(position - queryVisible());
    }
}

void RowCache::append(const CachedRow &row)
{
    ensureTotal();
    // A row written although the rows could not be counted (the failure is said): the rows
    // seen so far are all there are, so that the added row keeps its place.
    if (m_total < 0)
        m_total = knownRows() + m_deleted.size();
    m_added.append(row);
    m_hidden.insert(row.rowid);
}

qint64 RowCache::queryOffsetAt(int position)
{
    ensureTotal();
    if (position < 0 || (m_total >= 0 && position >= queryVisible()))
        return -1;
    const qint64 q = originalIndex(position);
    return q - countBelow(m_touched, q);
}

int RowCache::positionOfQueryOffset(qint64 offset) const
{
    const qint64 q = nthNotIn(m_touched, offset);
    return int(q - countBelow(m_deleted, q));
}

QList<int> RowCache::writtenPositions()
{
    QList<qint64> kept = m_kept.keys();
    std::sort(kept.begin(), kept.end());
    QList<int> positions;
    for (qint64 q : std::as_const(kept))
        positions << int(q - countBelow(m_deleted, q));
    const int firstAdded = size() - int(m_added.size());
    for (int i = 0; i < m_added.size(); ++i)
        positions << firstAdded + i;
    return positions;
}

} // namespace platform::db
