#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QVariantList>

#include <functional>

namespace platform::db {

// Internal to the layer (Recordset).

// One row of a recordset: its values and, when the query reads it, the table's rowid.
struct CachedRow {
    bool read = false; // false for a row that is not there (deleted by another program)
    qint64 rowid = 0;
    QVariantList values;
};

// The rows of an open recordset. Query rows are fetched a page at a time when first visited
// and dropped again when many pages are held, so a table of a million rows is never read
// whole. Rows this recordset wrote are kept here and left out of later fetches (by rowid),
// and the fetch offsets are corrected for them, so the recordset keeps its order and count
// as of its query, with its own changes in place and its added rows at the end.
class RowCache {
public:
    // Query rows from offset, at most limit, leaving out the hidden rows; false on error.
    using Fetch = std::function<bool(qint64 offset, qint64 limit, QList<CachedRow> *rows)>;
    // The number of query rows, leaving out the hidden rows; false on error.
    using Count = std::function<bool(qint64 *count)>;

    static constexpr int PageSize = 256;

    void reset(Fetch fetch, Count count);
    void clear();

    // Visible rows: query rows less deleted ones, plus added ones. Counts the query once.
    int size();
    bool exists(int position);
    // The row at a position (0-based); an empty row when there is none.
    CachedRow row(int position);

    // A row written back: updated, deleted, or added at the end.
    void replace(int position, const CachedRow &row);
    void remove(int position);
    void append(const CachedRow &row);

    const QSet<qint64> &hiddenRows() const { return m_hidden; }

    // The recordset's positions against the rows of its query as a search in the database sees
    // them (the rows written here left out, as the fetches leave them out). The query row a
    // search starts from for a position (the first at or after it), -1 when the position is
    // past them; the position of a query row; the positions of the rows written here (updated
    // in their place, added at the end), in order.
    qint64 queryOffsetAt(int position);
    int positionOfQueryOffset(qint64 offset) const;
    QList<int> writtenPositions();
    // True once since a fetch or count that was not put off failed.
    bool takeFailure();
    // What a lock wait's paint asked for and so was not fetched (LockWait): rows (shown empty
    // meanwhile) or the count (the rows known so far counted meanwhile).
    enum class Deferred { None, Rows, Count };
    Deferred takeDeferred();

private:
    // True when a view's read (LockWait::quiet) of what is not fetched yet is put off: while a
    // lock wait paints, or once a view's read of these rows met the lock, until takeDeferred().
    // What is marked deferred; nothing is fetched. Any other read is never put off.
    bool putOff(Deferred what);
    // A fetch or a count failed: true when it is put off (a view's read); else it is the
    // caller's failure (takeFailure).
    bool failed(Deferred what);
    qint64 queryVisible() const { return m_total - m_deleted.size(); }
    qint64 knownRows() const;
    qint64 originalIndex(qint64 position) const;
    void ensureTotal();
    void loadPage(qint64 page);
    void evict(qint64 keepFrom, qint64 keepTo);

    Fetch m_fetch;
    Count m_count;
    qint64 m_total = -1;             // query rows when it ran; -1 until known
    QHash<qint64, QList<CachedRow>> m_pages;
    QHash<qint64, quint64> m_pageUse;
    quint64 m_tick = 0;
    int m_run = 1;                   // pages fetched at once; grows on a sequential walk
    QList<qint64> m_touched;         // sorted original indexes updated or deleted here
    QList<qint64> m_deleted;         // sorted original indexes deleted here
    QHash<qint64, CachedRow> m_kept; // updated query rows by original index
    QList<CachedRow> m_added;
    QSet<qint64> m_hidden;           // rowids of rows updated or added here
    bool m_failed = false;
    Deferred m_deferred = Deferred::None;
    // A view's read met another program's lock: no view's read is tried again until
    // takeDeferred(). Reads by the program are not held back by it.
    bool m_putOff = false;
};

} // namespace platform::db
