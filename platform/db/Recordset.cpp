#include "platform/db/Recordset.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/JetDate.h"
#include "platform/db/JetSql.h"
#include "platform/db/JetText.h"
#include "platform/db/LockWait.h"
#include "platform/db/RowCache.h"
#include "platform/db/RowSearch.h"
#include "platform/db/SelectQuery.h"
#include "platform/db/Session.h"
#include "platform/db/SqliteStatement.h"

#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cmath>

#include <sqlite3.h>

namespace platform::db {

namespace {

const QString closedText = QStringLiteral("Operation is not allowed when the object is closed");
const QString noRecordText = QStringLiteral("Either BOF or EOF is True, or the current record has been deleted");
const QString missingFieldText =
    QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal");

QString mismatchText(int error)
{
    return error == Error::Overflow ? QStringLiteral("The value is too large for the field")
                                    : QStringLiteral("Data type mismatch");
}

// A Find criterion: field, operator and literal.
struct Criterion {
    enum Kind { Number, Text, Date };
    QString field;
    QString op;
    Kind kind = Text;
    QString text;   // the literal as written (the text of a text literal)
    double number = 0;
    QDateTime date;
};

bool parseCriterion(const QString &criterion, Criterion *c)
{
    const QString s = criterion.trimmed();
    qsizetype i = 0;
    if (s.startsWith(QLatin1Char('['))) {
        const qsizetype close = s.indexOf(QLatin1Char(']'));
        if (close < 0)
            return false;
        c->field = s.mid(1, close - 1);
        i = close + 1;
    } else {
        while (i < s.size() && !s[i].isSpace() && !QStringLiteral("=<>").contains(s[i]))
            ++i;
        c->field = s.left(i);
    }
    while (i < s.size() && s[i].isSpace())
        ++i;
    for (const char *op : {"<=", ">=", "<>", "=", "<", ">"}) {
        if (s.mid(i).startsWith(QLatin1String(op))) {
            c->op = QLatin1String(op);
            break;
        }
    }
    if (c->field.isEmpty() || c->op.isEmpty())
        return false;
    const QString literal = s.mid(i + c->op.size()).trimmed();
    if (literal.size() >= 2 && literal.startsWith(QLatin1Char('\'')) && literal.endsWith(QLatin1Char('\''))) {
        const QString inner = literal.mid(1, literal.size() - 2);
        QString text;
        for (qsizetype k = 0; k < inner.size(); ++k) {
            // An apostrophe inside stands doubled; a lone one ends the literal early.
            if (inner[k] == QLatin1Char('\'') && (++k >= inner.size() || inner[k] != QLatin1Char('\'')))
                return false;
            text += inner[k];
        }
        c->kind = Criterion::Text;
        c->text = text;
        return true;
    }
    if (literal.size() >= 2 && literal.startsWith(QLatin1Char('#')) && literal.endsWith(QLatin1Char('#'))) {
        c->kind = Criterion::Date;
        c->text = literal.mid(1, literal.size() - 2);
        c->date = JetDate::parse(c->text);
        return c->date.isValid();
    }
    bool ok = false;
    c->number = QString(literal).remove(QLatin1Char(' ')).toDouble(&ok);
    c->kind = Criterion::Number;
    c->text = literal;
    return ok;
}

bool holds(int comparison, const QString &op)
{
    if (op == QLatin1String("="))
        return comparison == 0;
    if (op == QLatin1String("<>"))
        return comparison != 0;
    if (op == QLatin1String("<"))
        return comparison < 0;
    if (op == QLatin1String(">"))
        return comparison > 0;
    if (op == QLatin1String("<="))
        return comparison <= 0;
    return comparison >= 0;
}

template<class T>
int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

struct Recordset::Private {
    struct Column {
        QString name;
        JetType type;
        QString origin;
        bool writable = false;
        // The collation its table declares (text compared as Jet does); empty for none known.
        QString collation;
    };
    enum class Where { BeforeFirst, OnRow, AfterLast, OnDeletedRow };
    struct Edit {
        EditMode mode = EditMode::None;
        CachedRow row;
        QVariantList stored; // values as they will be written
        QList<bool> changed;
        Where previousWhere = Where::BeforeFirst;
        int previousPosition = 0;
    };

    explicit Private(Recordset *owner) : q(owner) {}
    ~Private() { dropSnapshot(); }

    Recordset *q;
    std::shared_ptr<Session> session;
    QString source;
    QVariantList params;
    LockType lock = LockType::ReadOnly;
    bool open = false;
    SelectQuery query;
    bool withRowid = false;
    QList<Column> columns;
    QString sortField;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    RowCache rows;
    Where where = Where::AfterLast;
    int position = 0;
    Edit edit;
    int errorNumber = 0;
    QString errorText;
    Reason reason = Reason::None;
    // A walk through the rows of a query that costs much to run again reads them from a copy
    // in a temporary table, made once, instead of running the query again for every page.
    QString snapshot;
    bool copiedWhenRun = false;
    bool snapshotFailed = false;
    bool snapshotWritten = false;  // rows of the copy were updated or deleted here since
    QSet<qint64> snapshotDeleted; // rowids of the rows of the copy deleted here
    qint64 lastFetchStart = -1;
    qint64 lastFetchEnd = -1;
    long long lastFetchSteps = 0;
    // The search of the last find that reached a row, while the query rows stand as it saw them.
    std::unique_ptr<RowSearch> foundSearch;

    bool fail(int number, const QString &text, Reason why)
    {
        errorNumber = number;
        errorText = text;
        reason = why;
        return false;
    }
    bool fail(int number, const QString &text) { return fail(number, text, reasonOf(number)); }
    bool fail(const SqliteStatement &st) { return fail(st.errorNumber(), st.errorText(), st.reason()); }
    // A read of rows that failed. A view's read is put off and tried again (RowCache): its
    // error is no caller's.
    bool failRead(const SqliteStatement &st) { return LockWait::quiet() ? false : fail(st); }

    bool checkOpen()
    {
        if (!open)
            return fail(Error::ObjectClosed, closedText);
        if (!session->isOpen())
            return fail(Error::ObjectClosed, QStringLiteral("The connection is closed"));
        return true;
    }

    bool updatable() const { return open && lock == LockType::Optimistic && withRowid; }
    bool checkUpdatable()
    {
        if (!checkOpen())
            return false;
        if (!updatable())
            return fail(Error::NotUpdatable, QStringLiteral("Current Recordset does not support updating"));
        return true;
    }
    QString table() const { return SqlTokenizer::quoteName(query.table()); }

    QString hiddenCondition() const
    {
        if (rows.hiddenRows().isEmpty())
            return {};
        return QStringLiteral("NOT jet_hidden(%1.rowid)").arg(query.tableReference());
    }

    QString orderBy() const
    {
        int column = -1;
        for (int i = 0; i < columns.size() && column < 0; ++i)
            if (columns[i].name == sortField)
                column = i;
        if (sortField.isEmpty() || column < 0)
            return {};
        // By position: the field as the recordset names it, even where a join has two
        // columns of that name.
        QString terms = QString::number(column + (withRowid ? 2 : 1));
        if (sortOrder == Qt::DescendingOrder)
            terms += QStringLiteral(" DESC");
        const QString own = query.orderTerms();
        return own.isEmpty() ? terms : terms + QStringLiteral(", ") + own;
    }

    QString rowsSql(qint64 limit, qint64 offset, const QString &condition) const
    {
        SelectQuery::Options o;
        o.rowid = withRowid;
        o.condition = condition;
        o.orderBy = orderBy();
        o.limit = limit;
        o.offset = offset;
        return query.build(o);
    }

    // A row from its stored values (the rowid first when the query has it).
    template <class Stored>
    CachedRow readStored(int count, const Stored &stored) const
    {
        CachedRow row;
        row.read = true;
        const int first = withRowid ? 1 : 0;
        if (withRowid)
            row.rowid = stored(0).toLongLong();
        const int available = count - first;
        row.values.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            row.values << (i < available ? columns[i].type.fromStorage(stored(first + i)) : QVariant());
        return row;
    }
    CachedRow readCurrent(const SqliteStatement &st) const
    {
        return readStored(st.columnCount(), [&st](int i) { return st.value(i); });
    }

    // Reads the columns of the query: names, Jet types and which can be written.
    bool describe()
    {
        SqliteStatement st(*session, rowsSql(0, 0, QString()));
        if (!st.isValid())
            return fail(st);
        columns.clear();
        const int first = withRowid ? 1 : 0;
        for (int i = first; i < st.columnCount(); ++i) {
            Column c;
            c.name = st.columnName(i);
            c.type = JetType::fromDeclared(st.declaredType(i));
            c.origin = st.originColumn(i);
            if (!c.origin.isEmpty()) {
                const char *collation = nullptr;
                if (sqlite3_table_column_metadata(session->handle(), nullptr, st.originTable(i).toUtf8().constData(),
                                                  c.origin.toUtf8().constData(), nullptr, &collation, nullptr,
                                                  nullptr, nullptr)
                        == SQLITE_OK
                    && collation)
                    c.collation = QString::fromUtf8(collation);
            }
            if (withRowid && !c.origin.isEmpty()
                && st.originTable(i).compare(query.table(), Qt::CaseInsensitive) == 0) {
                int autoincrement = 0;
                sqlite3_table_column_metadata(session->handle(), nullptr, st.originTable(i).toUtf8().constData(),
                                              c.origin.toUtf8().constData(), nullptr, nullptr, nullptr, nullptr,
                                              &autoincrement);
                // A counter is numbered by the database, never written.
                c.writable = autoincrement == 0;
            }
            columns << c;
        }
        return true;
    }

    bool fetch(qint64 offset, qint64 limit, QList<CachedRow> *out)
    {
        // A page right after the last one, of a query whose last page cost many steps (a
        // sort of the whole result, or a long offset): the walk goes on in a copy.
        // (Rows written here since shift the offset back.)
        const bool sequential = offset > lastFetchStart && offset <= lastFetchEnd;
        lastFetchStart = offset;
        lastFetchEnd = offset + limit;
        if (snapshot.isEmpty() && !snapshotFailed && sequential && lastFetchSteps >= SnapshotSteps)
            makeSnapshot();
        if (!snapshot.isEmpty()) {
            if (fetchSnapshot(offset, limit, out))
                return true;
            out->clear();
            dropSnapshot();
            snapshotFailed = true;
        } else {
            switch (fetchNearFound(offset, limit, out)) {
            case RowSearch::Read::Done:
                return true;
            case RowSearch::Read::Failed:
                // Another program's lock that outlasted the wait is this fetch's failure: the
                // same rows read from the first row would wait for it again.
                if (foundSearch->errorNumber() == Error::Locked)
                    return LockWait::quiet()
                               ? false
                               : fail(foundSearch->errorNumber(), foundSearch->errorText(), foundSearch->reason());
                break;
            case RowSearch::Read::Far:
                break;
            }
        }
        SqliteStatement st(*session, rowsSql(limit, offset, hiddenCondition()));
        session->setHiddenRows(&rows.hiddenRows());
        if (st.isValid() && st.bind(params))
            while (st.next())
                out->append(readCurrent(st));
        session->setHiddenRows(nullptr);
        lastFetchSteps = st.steps();
        if (!st.isValid() || st.errorNumber() != Error::None)
            return failRead(st);
        return true;
    }

    static constexpr long long SnapshotSteps = 100000;

    // Rows near the row the last find reached, read from it rather than after all before them
    // (Far: none found, or they lie no nearer to it than to the first row).
    RowSearch::Read fetchNearFound(qint64 offset, qint64 limit, QList<CachedRow> *out)
    {
        if (!foundSearch)
            return RowSearch::Read::Far;
        QList<QVariantList> stored;
        const RowSearch::Read read = foundSearch->readNear(offset, limit, &stored);
        if (read != RowSearch::Read::Done)
            return read;
        for (const QVariantList &row : std::as_const(stored))
            out->append(readStored(int(row.size()), [&row](int i) { return row.at(i); }));
        lastFetchSteps = 0;
        return read;
    }

    // The columns of a copy: c0... as the rows are read (the rowid first when the query has it),
    // then the row's place in the query's order ("n", null while it is the copy's own rowid).
    QString copyColumns() const
    {
        QStringList names;
        for (int i = 0; i < columns.size() + (withRowid ? 1 : 0); ++i)
            names << QStringLiteral("c%1").arg(i);
        return names.join(QStringLiteral(", "));
    }
    QString newCopy()
    {
        static std::atomic<quint64> serial = 0;
        const QString name = QStringLiteral("jet_walk_%1").arg(++serial);
        SqliteStatement create(*session, QStringLiteral("CREATE TEMP TABLE %1 (%2, n)").arg(name, copyColumns()));
        if (!create.isValid() || !create.run()) {
            if (copiedWhenRun)
                fail(create);
            return {};
        }
        return name;
    }

    // Copies the rows of the query, as a page fetch would read them, in their order. A copy that
    // was asked for (copiedWhenRun) and could not be made is the recordset's failure; a copy made
    // for a walk falls back to the query.
    bool makeSnapshot()
    {
        const QString name = newCopy();
        if (name.isEmpty()) {
            snapshotFailed = true;
            return false;
        }
        snapshot = name;
        snapshotWritten = false;
        snapshotDeleted.clear();
        SqliteStatement copy(*session, QStringLiteral("INSERT INTO temp.%1 (%2) ").arg(name, copyColumns())
                                           + rowsSql(-1, 0, hiddenCondition()));
        session->setHiddenRows(&rows.hiddenRows());
        const bool ok = copy.isValid() && copy.bind(params) && copy.run();
        session->setHiddenRows(nullptr);
        if (!ok) {
            if (copiedWhenRun)
                fail(copy);
            dropSnapshot();
            snapshotFailed = true;
        }
        return ok;
    }

    // The copy holds the query's rows as they were read, and no row was written here since.
    bool copyWhole() const
    {
        return copiedWhenRun && !snapshot.isEmpty() && !snapshotWritten && rows.hiddenRows().isEmpty()
               && edit.mode == EditMode::None;
    }

    // The rows of the copy ordered by a field (its query order after it; -1: the query order)
    // into a new copy that replaces it. The rows are the ones the query read, not read again.
    // A failure keeps the copy as it was.
    bool sortCopy(int field, Qt::SortOrder order)
    {
        const QString name = newCopy();
        if (name.isEmpty())
            return false;
        QString terms;
        if (field >= 0) {
            terms = QStringLiteral("c%1").arg(field + (withRowid ? 1 : 0));
            const QString &collation = columns[field].collation;
            if (collation.compare(QLatin1String("JET"), Qt::CaseInsensitive) == 0)
                // Each row's key made once: the sort compares bytes, not texts letter by letter.
                terms = QStringLiteral("jet_sortkey(%1)").arg(terms);
            else if (!collation.isEmpty() && collation.compare(QLatin1String("BINARY"), Qt::CaseInsensitive) != 0)
                terms += QStringLiteral(" COLLATE ") + collation;
            if (order == Qt::DescendingOrder)
                terms += QStringLiteral(" DESC");
            terms += QStringLiteral(", ");
        }
        const QString place = QStringLiteral("coalesce(n, rowid)");
        SqliteStatement copy(*session, QStringLiteral("INSERT INTO temp.%1 (%2, n) SELECT %2, %3 FROM temp.%4 "
                                                      "ORDER BY %5%3")
                                           .arg(name, copyColumns(), place, snapshot, terms));
        if (!copy.isValid() || !copy.run()) {
            fail(copy);
            SqliteStatement drop(*session, QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(name));
            if (drop.isValid())
                (void)drop.run(); // an empty table left behind goes with the connection
            return false;
        }
        dropSnapshot();
        snapshot = name;
        return true;
    }

    bool fetchSnapshot(qint64 offset, qint64 limit, QList<CachedRow> *out)
    {
        if (!snapshotWritten) {
            SqliteStatement st(*session, QStringLiteral("SELECT %1 FROM temp.%2 WHERE rowid > ? ORDER BY rowid LIMIT ?")
                                             .arg(copyColumns(), snapshot));
            if (!st.isValid() || !st.bind({offset, limit}))
                return false;
            while (st.next())
                out->append(readCurrent(st));
            return st.errorNumber() == Error::None;
        }
        // The rows written here since the copy are left out as a query leaves them out (the
        // first column of the copy is the rowid: only such recordsets write).
        QSet<qint64> left = rows.hiddenRows();
        left.unite(snapshotDeleted);
        SqliteStatement st(*session, QStringLiteral("SELECT %1 FROM temp.%2 WHERE NOT jet_hidden(c0) ORDER BY rowid "
                                                    "LIMIT ? OFFSET ?")
                                         .arg(copyColumns(), snapshot));
        session->setHiddenRows(&left);
        if (st.isValid() && st.bind({limit, offset}))
            while (st.next())
                out->append(readCurrent(st));
        session->setHiddenRows(nullptr);
        return st.isValid() && st.errorNumber() == Error::None;
    }

    void dropSnapshot()
    {
        snapshotWritten = false;
        snapshotDeleted.clear();
        if (snapshot.isEmpty())
            return;
        if (session && session->isOpen()) {
            SqliteStatement st(*session, QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(snapshot));
            if (st.isValid())
                (void)st.run();
        }
        snapshot.clear();
    }

    // A join chain whose joins repeat no row of its first table (checked now): its rows are
    // counted on that table.
    bool joinChainCountsFirstTable()
    {
        const std::optional<SelectQuery::JoinCount> &chain = query.joinCount();
        if (!chain || !hiddenCondition().isEmpty() || !params.isEmpty())
            return false;
        for (const QString &check : chain->duplicateChecks) {
            SqliteStatement st(*session, check);
            if (!st.isValid() || st.next() || st.errorNumber() != Error::None)
                return false;
        }
        return true;
    }

    // The rows of a join chain that repeats no row are counted on its first table.
    bool countJoinChain(qint64 *count)
    {
        if (!joinChainCountsFirstTable())
            return false;
        SqliteStatement st(*session, query.joinCount()->countSql);
        if (!st.isValid() || !st.next())
            return false;
        *count = st.value(0).toLongLong();
        return true;
    }

    // The rows of a copy taken whole and not written since: they are numbered from 1 in order.
    bool countCopy(qint64 *count)
    {
        if (snapshot.isEmpty() || snapshotWritten || !rows.hiddenRows().isEmpty())
            return false;
        SqliteStatement st(*session, QStringLiteral("SELECT max(rowid) FROM temp.%1").arg(snapshot));
        if (!st.isValid() || !st.next())
            return false;
        *count = st.value(0).toLongLong();
        return true;
    }

    bool countRows(qint64 *count)
    {
        if (countCopy(count) || countJoinChain(count))
            return true;
        SqliteStatement st(*session, query.countSql(hiddenCondition()));
        session->setHiddenRows(&rows.hiddenRows());
        const bool ok = st.isValid() && st.bind(params) && st.next();
        session->setHiddenRows(nullptr);
        if (!ok)
            return failRead(st);
        *count = st.value(0).toLongLong();
        return true;
    }

    // The row of a rowid as the query shows it; false when the query does not show it.
    bool readRow(qint64 rowid, CachedRow *row)
    {
        SelectQuery::Options o;
        o.rowid = true;
        o.condition = QStringLiteral("%1.rowid = %2").arg(query.tableReference(), QString::number(rowid));
        o.unordered = true;
        SqliteStatement st(*session, query.build(o));
        if (!st.isValid() || !st.bind(params) || !st.next())
            return false;
        *row = readCurrent(st);
        return true;
    }

    // The rows are read anew from the query (a copy of them made first when copiedWhenRun):
    // false when that copy could not be made, and then no row is read.
    bool load()
    {
        dropSnapshot();
        snapshotFailed = false;
        resetRows();
        if (copiedWhenRun && !makeSnapshot()) {
            rows.clear();
            where = Where::AfterLast;
            return false;
        }
        where = rows.exists(0) ? Where::OnRow : Where::AfterLast;
        return true;
    }

    // The rows are read from the start again, the first row current once the caller places it.
    void resetRows()
    {
        foundSearch.reset();
        lastFetchStart = -1;
        lastFetchEnd = -1;
        lastFetchSteps = 0;
        rows.reset([this](qint64 offset, qint64 limit, QList<CachedRow> *out) { return fetch(offset, limit, out); },
                   [this](qint64 *count) { return countRows(count); });
        edit = Edit();
        position = 0;
        where = Where::AfterLast;
    }

    // The end of a lock wait: rows or a count a view could not read meanwhile can be read
    // now. Put off while work on another thread uses the recordset (UsedAside).
    void lockWaitOver()
    {
        if (asideUses > 0) {
            overWhileAside = true;
            return;
        }
        const RowCache::Deferred deferred = rows.takeDeferred();
        if (deferred != RowCache::Deferred::None)
            emit q->rowsFetchable(deferred == RowCache::Deferred::Count);
    }
    int asideUses = 0;
    bool overWhileAside = false;

    // Rows plus a new row not yet written.
    int size() { return rows.size() + (edit.mode == EditMode::Adding ? 1 : 0); }
    bool isEmpty() { return edit.mode != EditMode::Adding && !rows.exists(0); }

    void goTo(int p)
    {
        where = Where::OnRow;
        position = p;
        emit q->moveComplete();
    }
    void goAfterLast()
    {
        where = Where::AfterLast;
        emit q->moveComplete();
    }
    // Moves to a row, or before the first or past the last when there is none. The row is read
    // on arrival: rows that cannot be read end the walk with the error (past the last row),
    // never as rows that read empty.
    bool arrive(int target)
    {
        // Only a read failed by this move fails it.
        rows.takeFailure();
        if (target < 0) {
            where = Where::BeforeFirst;
            emit q->moveComplete();
            return true;
        }
        const bool there = rows.exists(target);
        if (there)
            rows.row(target);
        if (rows.takeFailure()) {
            goAfterLast();
            return false;
        }
        if (there)
            goTo(target);
        else
            goAfterLast();
        return true;
    }

    // The row at a position; false, with the error of its read, when it cannot be read now.
    bool readRowAt(int p, CachedRow *row)
    {
        rows.takeFailure();
        *row = rows.row(p);
        return !rows.takeFailure();
    }

    void dropNewRow()
    {
        const int p = position;
        emit q->aboutToRemoveRow(p);
        where = edit.previousWhere;
        position = edit.previousPosition;
        edit = Edit();
        emit q->rowRemoved(p);
    }

    // A move writes the pending edit first; a new row with nothing set is dropped.
    bool commitPending()
    {
        if (edit.mode == EditMode::Adding && !edit.changed.contains(true)) {
            dropNewRow();
            return true;
        }
        return write();
    }

    bool write()
    {
        if (edit.mode == EditMode::None)
            return true;
        QStringList names, marks;
        QVariantList values;
        for (int i = 0; i < columns.size(); ++i) {
            if (!edit.changed.value(i))
                continue;
            names << SqlTokenizer::quoteName(columns[i].origin);
            marks << QStringLiteral("?");
            values << edit.stored[i];
        }
        const int p = position;
        if (edit.mode == EditMode::Editing) {
            if (names.isEmpty()) {
                edit = Edit();
                return true;
            }
            QStringList sets;
            for (const QString &n : names)
                sets << n + QStringLiteral(" = ?");
            SqliteStatement st(*session, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                             .arg(table(), sets.join(QStringLiteral(", "))));
            if (!st.isValid() || !st.bind(values << edit.row.rowid) || !st.run())
                return fail(st);
            if (st.changes() == 0)
                return fail(Error::RowNotFound, QStringLiteral("Row cannot be located for updating"));
            CachedRow written = edit.row;
            readRow(written.rowid, &written);
            snapshotWritten = true;
            foundSearch.reset();
            rows.replace(p, written);
        } else {
            const QString sql = names.isEmpty()
                                    ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table())
                                    : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                          .arg(table(), names.join(QStringLiteral(", ")),
                                               marks.join(QStringLiteral(", ")));
            SqliteStatement st(*session, sql);
            if (!st.isValid() || !st.bind(values) || !st.run())
                return fail(st);
            CachedRow written = edit.row;
            written.rowid = st.lastInsertRowid();
            written.read = true;
            // Read back: the counter and the defaults of the columns not set.
            readRow(written.rowid, &written);
            foundSearch.reset();
            rows.append(written);
        }
        edit = Edit();
        emit q->rowChanged(p);
        return true;
    }

    // The recordset's order as the terms of a search in the database: the sort field, then
    // the query's own ORDER BY. False when it has none or a form the search does not read.
    bool orderKeys(QList<RowSearch::Key> *keys) const
    {
        const std::optional<QList<SelectQuery::OrderTerm>> own = query.orderTermList();
        if (!query.isPlain() || !own)
            return false;
        for (int i = 0; i < columns.size() && !sortField.isEmpty(); ++i) {
            if (columns[i].name == sortField) {
                keys->append({i, QString(), sortOrder == Qt::DescendingOrder});
                break;
            }
        }
        for (const SelectQuery::OrderTerm &term : *own) {
            RowSearch::Key key;
            key.descending = term.descending;
            if (term.place > 0) {
                // A place in the SELECT as it is run, the rowid in front.
                key.column = term.place - (withRowid ? 2 : 1);
                if (key.column >= columns.size())
                    return false;
            } else if (!term.name.isEmpty() && query.hasAlias(term.name)) {
                key.column = q->fieldIndex(term.name);
                if (key.column < 0)
                    return false;
            } else {
                key.expression = term.expression;
                key.onFirstTable = term.onFirstTable;
            }
            keys->append(key);
        }
        return !keys->isEmpty();
    }

    enum class Search { Found, NotFound, Failed, Walk };
    // Find through the database: the first row at or after start that meets the criterion, by
    // the query with the criterion and a count of the rows before it in order; rows written
    // here are compared here. Walk: the rows are to be walked instead (a criterion or order the
    // database cannot answer as the walk compares, or the rows changed since they were read).
    Search findByKey(const Criterion &c, int field, FieldKind kind, int start, int *found)
    {
        QList<RowSearch::Key> keys;
        if ((kind != FieldKind::Integer && kind != FieldKind::Number && kind != FieldKind::Text) || !orderKeys(&keys))
            return Search::Walk;
        // Compared as the walk compares: numbers as numbers, text in Jet's way (JET collation).
        QString condition = RowSearch::column(field) + QLatin1Char(' ') + c.op + QStringLiteral(" ?");
        QVariant value;
        if (kind == FieldKind::Text) {
            value = c.text;
            condition += QStringLiteral(" COLLATE JET");
        } else {
            bool ok = c.kind == Criterion::Number;
            const double number = ok ? c.number : c.text.trimmed().toDouble(&ok);
            if (!ok)
                return Search::Walk;
            value = number == std::trunc(number) && std::fabs(number) < 9.0e15 ? QVariant(qint64(number))
                                                                                : QVariant(number);
        }
        auto matches = [&](int p) {
            int result = 0;
            return compare(rows.row(p).values.value(field), kind, c, &result) && holds(result, c.op);
        };
        int written = -1;
        for (int p : rows.writtenPositions()) {
            if (p >= start && matches(p)) {
                written = p;
                break;
            }
        }
        // Rows that cannot be counted now: the find's failure, not a second wait in the search.
        if (rows.takeFailure())
            return Search::Failed;
        int match = -1;
        const qint64 from = rows.queryOffsetAt(start);
        if (from >= 0) {
            auto search = std::make_unique<RowSearch>(*session, query, withRowid, int(columns.size()), keys, params,
                                                      hiddenCondition(), &rows.hiddenRows());
            const bool firstTable = std::all_of(keys.cbegin(), keys.cend(), [](const RowSearch::Key &k) {
                return k.onFirstTable;
            });
            if (firstTable && joinChainCountsFirstTable())
                search->countOnFirstTable(query.joinCount()->countSql);
            qint64 offset = 0;
            switch (search->first(from, condition, value, &offset)) {
            case RowSearch::Result::Failed:
                // Another program's lock that outlasted the wait is the find's failure (a walk
                // would meet it again at every page).
                if (search->errorNumber() == Error::Locked) {
                    fail(search->errorNumber(), search->errorText(), search->reason());
                    return Search::Failed;
                }
                return Search::Walk;
            case RowSearch::Result::NotFound:
                break;
            case RowSearch::Result::Found: {
                // The rows around the match are read from it, its own page first.
                foundSearch = std::move(search);
                // The rows that tie with the match in the order come as the fetch gives them.
                const int first = std::max(rows.positionOfQueryOffset(offset), start);
                int p = first;
                for (; p < first + RowCache::PageSize && (written < 0 || p < written) && rows.exists(p); ++p) {
                    if (matches(p)) {
                        match = p;
                        break;
                    }
                    // Rows that cannot be read now: the find's failure.
                    if (rows.takeFailure())
                        return Search::Failed;
                }
                // Not where the database has it: the rows changed since they were read.
                if (match < 0 && (written < 0 || p < written)) {
                    foundSearch.reset();
                    return Search::Walk;
                }
                break;
            }
            }
        }
        if (written >= 0 && (match < 0 || written < match))
            match = written;
        *found = match;
        return match >= 0 ? Search::Found : Search::NotFound;
    }

    bool isNumberKind(FieldKind kind) const
    {
        return kind == FieldKind::Integer || kind == FieldKind::YesNo || kind == FieldKind::Number;
    }

    // Three-way comparison of a field value with a criterion; false when they cannot be
    // compared (a Null, or a value of another kind in a computed column).
    bool compare(const QVariant &value, FieldKind kind, const Criterion &c, int *result) const
    {
        if (value.isNull())
            return false;
        if (kind == FieldKind::DateTime || value.typeId() == QMetaType::QDateTime) {
            const QDateTime literal = c.kind == Criterion::Date ? c.date : JetDate::parse(c.text);
            if (value.typeId() != QMetaType::QDateTime || !literal.isValid())
                return false;
            *result = threeWay(value.toDateTime(), literal);
            return true;
        }
        if (isNumberKind(kind) || JetType::isNumber(value)) {
            double literal = c.number;
            if (c.kind != Criterion::Number) {
                bool ok = false;
                literal = c.text.trimmed().toDouble(&ok);
                if (!ok)
                    return false;
            }
            *result = threeWay(value.toDouble(), literal);
            return true;
        }
        *result = JetText::compare(value.toString(), c.text);
        return true;
    }
};

Recordset::Recordset(QObject *parent) : QObject(parent), d(std::make_unique<Private>(this))
{
    // Rows or a count asked for while a lock wait's events were handled are fetched now.
    connect(&LockWait::instance(), &LockWait::over, this, [this] { d->lockWaitOver(); });
}

Recordset::UsedAside::UsedAside(Recordset &recordset) : m_recordset(recordset)
{
    ++m_recordset.d->asideUses;
}

Recordset::UsedAside::~UsedAside()
{
    Private &d = *m_recordset.d;
    if (--d.asideUses > 0 || !d.overWhileAside)
        return;
    d.overWhileAside = false;
    d.lockWaitOver();
}

Recordset::~Recordset() = default;

bool Recordset::open(Connection &connection, const QString &jetSql, LockType lock, const QVariantList &params)
{
    close();
    if (!connection.m_session->isOpen())
        return d->fail(Error::ObjectClosed, QStringLiteral("The connection is closed"));
    const JetSql::Result sql = JetSql::translate(jetSql);
    if (!sql.ok)
        return d->fail(sql.errorNumber, sql.errorText);
    if (!sql.returnsRows) {
        SqliteStatement st(*connection.m_session, sql.sql);
        if (!st.isValid() || !st.bind(params) || !st.run())
            return d->fail(st);
        return true;
    }
    d->session = connection.m_session;
    d->source = jetSql;
    d->params = params;
    d->lock = lock;
    d->query = SelectQuery(sql.sql);
    d->withRowid = lock == LockType::Optimistic && d->query.isSingleTable();
    d->sortField.clear();
    d->sortOrder = Qt::AscendingOrder;
    if (!d->describe()) {
        d->session.reset();
        return false;
    }
    emit aboutToReset();
    d->open = true;
    const bool copied = d->load();
    emit reset();
    emit moveComplete();
    if (!copied) {
        // The rows it was to read from were not copied: nothing was read.
        close();
        return false;
    }
    return !d->rows.takeFailure();
}

void Recordset::close()
{
    if (!d->open)
        return;
    emit aboutToReset();
    d->foundSearch.reset();
    d->dropSnapshot();
    d->open = false;
    d->rows.clear();
    d->columns.clear();
    d->edit = Private::Edit();
    d->where = Private::Where::AfterLast;
    d->session.reset();
    emit reset();
}

int Recordset::state() const
{
    return d->open ? 1 : 0;
}

QString Recordset::source() const
{
    return d->source;
}

Recordset::LockType Recordset::lockType() const
{
    return d->lock;
}

bool Recordset::isUpdatable() const
{
    return d->updatable();
}

Recordset::EditMode Recordset::editMode() const
{
    return d->edit.mode;
}

QList<int> Recordset::changedFields() const
{
    QList<int> fields;
    for (int i = 0; i < d->edit.changed.size(); ++i)
        if (d->edit.changed[i])
            fields << i;
    return fields;
}

QString Recordset::sortField() const
{
    return d->sortField;
}

void Recordset::setCopiedWhenRun(bool copied)
{
    d->copiedWhenRun = copied;
}

int Recordset::errorNumber() const
{
    return d->errorNumber;
}

QString Recordset::errorText() const
{
    return d->errorText;
}

Reason Recordset::reason() const
{
    return d->reason;
}

void Recordset::clearError()
{
    d->errorNumber = Error::None;
    d->errorText.clear();
    d->reason = Reason::None;
}

bool Recordset::requery()
{
    // A re-read that failed (a full disk, another program's lock) closed the recordset but
    // kept its query: it is read again, what stopped it may have passed.
    const bool rereadFailed = !d->open && d->session && d->session->isOpen();
    if (!rereadFailed && !d->checkOpen())
        return false;
    if (d->edit.mode != EditMode::None)
        return d->fail(Error::NotAllowed, QStringLiteral("Operation is not allowed while an edit is pending"));
    emit aboutToReset();
    // Columns are read again: a column added since shows up, as in Jet.
    if (!d->describe()) {
        d->open = false;
        d->rows.clear();
        d->columns.clear();
        emit reset();
        return false;
    }
    d->open = true;
    if (!d->load()) {
        // Left without rows as a failed re-read is; the next requery tries again.
        d->open = false;
        d->columns.clear();
        emit reset();
        return false;
    }
    emit reset();
    emit moveComplete();
    return !d->rows.takeFailure();
}

bool Recordset::bof() const
{
    if (!d->checkOpen())
        return true;
    return d->where == Private::Where::BeforeFirst || (d->where != Private::Where::OnRow && d->isEmpty());
}

bool Recordset::eof() const
{
    if (!d->checkOpen())
        return true;
    return d->where == Private::Where::AfterLast || (d->where != Private::Where::OnRow && d->isEmpty());
}

int Recordset::recordCount() const
{
    if (!d->checkOpen())
        return -1;
    return d->size();
}

int Recordset::absolutePosition() const
{
    if (!d->checkOpen())
        return PositionUnknown;
    switch (d->where) {
    case Private::Where::OnRow:
        return d->position + 1;
    case Private::Where::BeforeFirst:
        return PositionBof;
    case Private::Where::AfterLast:
        return PositionEof;
    case Private::Where::OnDeletedRow:
        break;
    }
    return PositionUnknown;
}

bool Recordset::setAbsolutePosition(int position)
{
    if (!d->checkOpen() || !d->commitPending())
        return false;
    if (position < 1 || position > d->size())
        return d->fail(Error::InvalidArgument, QStringLiteral("Position %1 is out of range").arg(position));
    d->goTo(position - 1);
    return true;
}

bool Recordset::moveFirst()
{
    return d->checkOpen() && d->commitPending() && d->arrive(0);
}

bool Recordset::moveLast()
{
    return d->checkOpen() && d->commitPending() && d->arrive(d->size() - 1);
}

bool Recordset::moveNext()
{
    if (!d->checkOpen())
        return false;
    if (d->where == Private::Where::AfterLast)
        return d->fail(Error::NoCurrentRecord, noRecordText);
    if (!d->commitPending())
        return false;
    // From a deleted row the next row is the one that took its place.
    return d->arrive(d->where == Private::Where::OnRow ? d->position + 1
                     : d->where == Private::Where::OnDeletedRow ? d->position : 0);
}

bool Recordset::movePrevious()
{
    if (!d->checkOpen())
        return false;
    if (d->where == Private::Where::BeforeFirst)
        return d->fail(Error::NoCurrentRecord, noRecordText);
    if (!d->commitPending())
        return false;
    return d->arrive(d->where == Private::Where::AfterLast ? d->size() - 1 : d->position - 1);
}

int Recordset::fieldCount() const
{
    return d->open ? int(d->columns.size()) : 0;
}

QString Recordset::fieldName(int field) const
{
    return d->open ? d->columns.value(field).name : QString();
}

int Recordset::fieldIndex(const QString &name) const
{
    for (int i = 0; i < d->columns.size(); ++i)
        if (d->columns[i].name == name)
            return i;
    for (int i = 0; i < d->columns.size(); ++i)
        if (JetText::equal(d->columns[i].name, name))
            return i;
    return -1;
}

FieldKind Recordset::fieldKind(int field) const
{
    return d->open ? d->columns.value(field).type.kind : FieldKind::Other;
}

bool Recordset::fieldPadded(int field) const
{
    return d->open && d->columns.value(field).type.padded;
}

QVariant Recordset::value(int field) const
{
    if (!d->checkOpen())
        return {};
    if (field < 0 || field >= d->columns.size()) {
        d->fail(Error::MissingField, missingFieldText);
        return {};
    }
    if (d->edit.mode != EditMode::None)
        return d->edit.row.values.value(field);
    if (d->where != Private::Where::OnRow) {
        d->fail(Error::NoCurrentRecord, noRecordText);
        return {};
    }
    CachedRow row;
    if (!d->readRowAt(d->position, &row))
        return {};
    return row.values.value(field);
}

QVariant Recordset::value(const QString &name) const
{
    if (!d->checkOpen())
        return {};
    const int field = fieldIndex(name);
    if (field < 0) {
        d->fail(Error::MissingField, missingFieldText + QStringLiteral(": ") + name);
        return {};
    }
    return value(field);
}

QVariant Recordset::valueAt(int row, int field) const
{
    if (!d->open || field < 0 || field >= d->columns.size())
        return {};
    if (d->edit.mode != EditMode::None && d->where == Private::Where::OnRow && row == d->position)
        return d->edit.row.values.value(field);
    CachedRow read;
    if (!d->readRowAt(row, &read))
        return {};
    return read.values.value(field);
}

bool Recordset::setValue(const QString &name, const QVariant &value)
{
    if (!d->checkOpen())
        return false;
    const int field = fieldIndex(name);
    if (field < 0)
        return d->fail(Error::MissingField, missingFieldText + QStringLiteral(": ") + name);
    return setValue(field, value);
}

bool Recordset::setValue(int field, const QVariant &value)
{
    if (!d->checkOpen())
        return false;
    if (field < 0 || field >= d->columns.size())
        return d->fail(Error::MissingField, missingFieldText);
    if (!d->checkUpdatable())
        return false;
    const Private::Column &column = d->columns[field];
    if (!column.writable)
        return d->fail(Error::NotUpdatable, QStringLiteral("Field '%1' cannot be updated").arg(column.name));
    int error = Error::None;
    const QVariant stored = column.type.toStorage(value, &error);
    if (error != Error::None)
        return d->fail(error, mismatchText(error) + QStringLiteral(": ") + column.name);
    if (d->edit.mode == EditMode::None) {
        if (d->where != Private::Where::OnRow)
            return d->fail(Error::NoCurrentRecord, noRecordText);
        CachedRow row;
        if (!d->readRowAt(d->position, &row))
            return false;
        if (!row.read)
            return d->fail(Error::RowNotFound, QStringLiteral("Row cannot be located for updating"));
        d->edit.mode = EditMode::Editing;
        d->edit.row = row;
        d->edit.stored = QVariantList(d->columns.size());
        d->edit.changed = QList<bool>(d->columns.size(), false);
    }
    d->edit.stored[field] = stored;
    d->edit.changed[field] = true;
    d->edit.row.values[field] = column.type.fromStorage(stored);
    emit rowChanged(d->position);
    return true;
}

bool Recordset::addNew()
{
    if (!d->checkUpdatable())
        return false;
    if (!d->commitPending())
        return false;
    d->rows.takeFailure();
    const int p = d->rows.size();
    // The new row's place is after the rows counted: without the count it has none.
    if (d->rows.takeFailure())
        return false;
    Private::Edit edit;
    edit.mode = EditMode::Adding;
    edit.row.values = QVariantList(d->columns.size());
    edit.stored = QVariantList(d->columns.size());
    edit.changed = QList<bool>(d->columns.size(), false);
    edit.previousWhere = d->where;
    edit.previousPosition = d->position;
    emit aboutToInsertRow(p);
    d->edit = edit;
    d->where = Private::Where::OnRow;
    d->position = p;
    emit rowInserted(p);
    emit moveComplete();
    return true;
}

bool Recordset::update()
{
    return d->checkOpen() && d->write();
}

bool Recordset::cancelUpdate()
{
    if (!d->checkOpen())
        return false;
    if (d->edit.mode == EditMode::Editing) {
        d->edit = Private::Edit();
        emit rowChanged(d->position);
    } else if (d->edit.mode == EditMode::Adding) {
        d->dropNewRow();
        emit moveComplete();
    }
    return true;
}

bool Recordset::deleteCurrent()
{
    if (!d->checkUpdatable())
        return false;
    if (d->edit.mode == EditMode::Adding)
        return cancelUpdate();
    if (d->where != Private::Where::OnRow)
        return d->fail(Error::NoCurrentRecord, noRecordText);
    d->edit = Private::Edit();
    CachedRow row;
    if (!d->readRowAt(d->position, &row))
        return false;
    if (!row.read)
        return d->fail(Error::RowNotFound, QStringLiteral("Row cannot be located for deleting"));
    SqliteStatement st(*d->session, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(d->table()));
    if (!st.isValid() || !st.bind({row.rowid}) || !st.run())
        return d->fail(st);
    if (st.changes() == 0)
        return d->fail(Error::RowNotFound, QStringLiteral("Row cannot be located for deleting"));
    const int p = d->position;
    emit aboutToRemoveRow(p);
    d->snapshotWritten = true;
    d->snapshotDeleted.insert(row.rowid);
    d->foundSearch.reset();
    d->rows.remove(p);
    d->where = Private::Where::OnDeletedRow;
    emit rowRemoved(p);
    return true;
}

bool Recordset::find(const QString &criterion, FindStart start)
{
    if (!d->checkOpen())
        return false;
    Criterion c;
    if (!parseCriterion(criterion, &c))
        return d->fail(Error::InvalidArgument, QStringLiteral("Criterion cannot be read: %1").arg(criterion));
    const int field = fieldIndex(c.field);
    if (field < 0)
        return d->fail(Error::MissingField, missingFieldText + QStringLiteral(": ") + c.field);
    const FieldKind kind = d->columns[field].type.kind;
    bool mismatch = false;
    if (d->isNumberKind(kind)) {
        bool ok = c.kind == Criterion::Number;
        if (c.kind == Criterion::Text)
            (void)c.text.trimmed().toDouble(&ok);
        mismatch = !ok;
    } else if (kind == FieldKind::DateTime) {
        mismatch = c.kind == Criterion::Number || !(c.kind == Criterion::Date || JetDate::parse(c.text).isValid());
    }
    if (mismatch)
        return d->fail(Error::TypeMismatch, QStringLiteral("Data type mismatch in criterion: %1").arg(criterion));
    if (!d->commitPending())
        return false;

    int p = 0;
    if (start == FindStart::CurrentRow) {
        if (d->where == Private::Where::AfterLast) {
            d->goAfterLast();
            return true;
        }
        if (d->where != Private::Where::BeforeFirst)
            p = d->position;
    }
    int found = -1;
    d->rows.takeFailure();
    switch (d->findByKey(c, field, kind, p, &found)) {
    case Private::Search::Found:
        d->goTo(found);
        return true;
    case Private::Search::NotFound:
        d->goAfterLast();
        return !d->rows.takeFailure();
    case Private::Search::Failed:
        d->goAfterLast();
        return false;
    case Private::Search::Walk:
        break;
    }
    // A row that cannot be read ends the walk with its error.
    for (; d->rows.exists(p); ++p) {
        int result = 0;
        const QVariant value = d->rows.row(p).values.value(field);
        if (d->rows.takeFailure()) {
            d->goAfterLast();
            return false;
        }
        if (d->compare(value, kind, c, &result) && holds(result, c.op)) {
            d->goTo(p);
            return true;
        }
    }
    d->goAfterLast();
    return !d->rows.takeFailure();
}

bool Recordset::setSort(const QString &field, Qt::SortOrder order)
{
    if (!d->checkOpen())
        return false;
    const int index = field.isEmpty() ? -1 : fieldIndex(field);
    if (!field.isEmpty() && index < 0)
        return d->fail(Error::MissingField, missingFieldText + QStringLiteral(": ") + field);
    if (!d->commitPending())
        return false;
    if (d->copyWhole()) {
        // The rows the query read are ordered where they are copied: the query is not run again.
        if (!d->sortCopy(index, order))
            return false;
        d->sortField = index < 0 ? QString() : d->columns[index].name;
        d->sortOrder = order;
        emit aboutToReset();
        d->resetRows();
        d->where = d->rows.exists(0) ? Private::Where::OnRow : Private::Where::AfterLast;
        emit reset();
        emit moveComplete();
        return !d->rows.takeFailure();
    }
    const QString previousField = d->sortField;
    const Qt::SortOrder previousOrder = d->sortOrder;
    d->sortField = index < 0 ? QString() : d->columns[index].name;
    d->sortOrder = order;
    {
        // A sort the database refuses leaves the rows as they were.
        SqliteStatement st(*d->session, d->rowsSql(0, 0, QString()));
        if (!st.isValid()) {
            d->sortField = previousField;
            d->sortOrder = previousOrder;
            return d->fail(st);
        }
    }
    const RowCache previousRows = d->rows;
    const Private::Where previousWhere = d->where;
    const int previousPosition = d->position;
    emit aboutToReset();
    const bool copied = d->load();
    if (!copied || d->rows.takeFailure()) {
        d->sortField = previousField;
        d->sortOrder = previousOrder;
        d->rows = previousRows;
        d->where = previousWhere;
        d->position = previousPosition;
        emit reset();
        emit moveComplete();
        return false;
    }
    emit reset();
    emit moveComplete();
    return true;
}

} // namespace platform::db
