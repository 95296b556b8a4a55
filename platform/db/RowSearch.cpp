/*
 * Answers questions about rows in a recordset's order by running SQL over the recordset's query,
 * wrapped as the named rows jet_find. The constructor builds that wrapping once, and each
 * statement then goes through query(), which lends the session the hidden rowids and keeps the
 * error. first() finds a match, gets its offset from count() and remembers offset and keys;
 * readNear() depends on both and gives Far until a search has found a row. before() and
 * atOrAfter() cut the order into ranges around a key, which count() sums and readRange() walks.
 */
#include "platform/db/RowSearch.h"

#include "platform/db/SelectQuery.h"
#include "platform/db/Session.h"
#include "platform/db/SqliteStatement.h"

#include <algorithm>

namespace platform::db {

// The names match the query's columns by position, so they follow the order in which
// SelectQuery::build() writes them: rowid, own columns, added expressions. With a rowid, two
// columns and an order by an expression and then column 1, the names are r, c0, c1, k0 and the
// keys k0, c1.
RowSearch::RowSearch(Session &session, const SelectQuery &query, bool rowid, int columns, const QList<Key> &order,
                     const QVariantList &params, const QString &hidden, const QSet<qint64> *hiddenRows)
    : m_session(session), m_params(params), m_hiddenRows(hiddenRows)
{
    QStringList names;
    if (rowid)
        names << QStringLiteral("r");
    for (int i = 0; i < columns; ++i)
        names << column(i);
    m_columns = names.join(QStringLiteral(", "));
    QStringList expressions;
    for (const Key &key : order) {
        QString name;
        if (!key.expression.isEmpty()) {
            name = QStringLiteral("k%1").arg(expressions.size());
            expressions << key.expression;
        } else {
            name = key.column < 0 ? QStringLiteral("r") : column(key.column);
        }
        m_keys << name;
        m_keyExpressions << key.expression;
        m_descending << key.descending;
    }
    for (int i = 0; i < expressions.size(); ++i)
        names << QStringLiteral("k%1").arg(i);
    SelectQuery::Options o;
    o.rowid = rowid;
    o.condition = hidden;
    o.unordered = true;
    o.columns = expressions;
    // Never copied aside: each use reads the tables with its own condition (and index).
    m_with = QStringLiteral("WITH jet_find(%1) AS NOT MATERIALIZED (%2) ")
                 .arg(names.join(QStringLiteral(", ")), query.build(o));
}

QString RowSearch::column(int field)
{
    return QStringLiteral("c%1").arg(field);
}

bool RowSearch::query(const QString &select, const QVariantList &values,
                      const std::function<void(const SqliteStatement &)> &each)
{
    SqliteStatement st(m_session, select);
    m_session.setHiddenRows(m_hiddenRows);
    if (st.isValid() && st.bind(values))
        while (st.next())
            each(st);
    m_session.setHiddenRows(nullptr);
    // The loop ends at the last row and on an error alike, so the error number decides. On failure
    // each may already have been given some rows, which leaves the caller's output incomplete.
    if (st.isValid() && st.errorNumber() == Error::None)
        return true;
    m_errorNumber = st.errorNumber();
    m_errorText = st.errorText();
    m_reason = st.reason();
    return false;
}

QString RowSearch::orderBy(bool reversed) const
{
    QStringList terms;
    // Reversing flips every term: a, b DESC becomes a DESC, b. Nulls change ends with it, since
    // SQLite takes null as the smallest value.
    for (int i = 0; i < m_keys.size(); ++i)
        terms << (m_descending[i] != reversed ? m_keys[i] + QStringLiteral(" DESC") : m_keys[i]);
    return terms.join(QStringLiteral(", "));
}

// For a = 5, b DESC = 7 this gives a IS NULL; a < 5; a = 5 AND b > 7. The names must run parallel
// to m_keys, because the directions are looked up by the same index.
QStringList RowSearch::before(const QVariantList &keys, const QStringList &names, QList<QVariantList> *values) const
{
    // Earlier in one term, the same in the terms before it; in the order of the rows. Null
    // sorts first, so last in a descending term.
    QStringList alternatives, equal;
    QVariantList equalValues;
    for (int i = 0; i < names.size(); ++i) {
        const QString &key = names[i];
        const QVariant &value = keys.value(i);
        auto add = [&](const QString &earlier, const QVariantList &earlierValues) {
            alternatives << QStringList(equal + QStringList{earlier}).join(QStringLiteral(" AND "));
            values->append(equalValues + earlierValues);
        };
        // Comparing with null by = or < is not true for any row in SQL, so null is tested with IS
        // NULL and takes no value. Ascending, nothing sorts before null, so no alternative is
        // added.
        if (value.isNull()) {
            if (m_descending[i])
                add(key + QStringLiteral(" IS NOT NULL"), {});
            equal << key + QStringLiteral(" IS NULL");
            continue;
        }
        if (m_descending[i]) {
            add(key + QStringLiteral(" > ?"), {value});
        } else {
            add(key + QStringLiteral(" IS NULL"), {});
            add(key + QStringLiteral(" < ?"), {value});
        }
        equal << key + QStringLiteral(" = ?");
        equalValues << value;
    }
    return alternatives;
}

// For a = 5, b DESC = 7 the parts are a = 5 AND b = 7; a = 5 AND b < 7; a = 5 AND b IS NULL; a >
// 5.
QStringList RowSearch::atOrAfter(const QVariantList &keys, QList<QVariantList> *values) const
{
    // The same in every term, then later in the last term only, ..., then later in the first;
    // in the order of the rows.
    QStringList equal;
    QVariantList equalValues;
    for (int i = 0; i < m_keys.size(); ++i) {
        const QVariant &value = keys.value(i);
        equal << (value.isNull() ? m_keys[i] + QStringLiteral(" IS NULL") : m_keys[i] + QStringLiteral(" = ?"));
        if (!value.isNull())
            equalValues << value;
    }
    QStringList alternatives{equal.join(QStringLiteral(" AND "))};
    values->append(equalValues);
    for (int i = int(m_keys.size()) - 1; i >= 0; --i) {
        const QString &key = m_keys[i];
        const QVariant &value = keys.value(i);
        const QStringList prefix = equal.mid(0, i);
        QVariantList prefixValues;
        // A null term is written IS NULL, without a question mark, so its value is left out to
        // keep values and marks in step.
        for (int j = 0; j < i; ++j)
            if (!keys.value(j).isNull())
                prefixValues << keys.value(j);
        auto add = [&](const QString &later, const QVariantList &laterValues) {
            alternatives << QStringList(prefix + QStringList{later}).join(QStringLiteral(" AND "));
            values->append(prefixValues + laterValues);
        };
        if (!m_descending[i]) {
            if (value.isNull())
                add(key + QStringLiteral(" IS NOT NULL"), {});
            else
                add(key + QStringLiteral(" > ?"), {value});
        } else if (!value.isNull()) {
            add(key + QStringLiteral(" < ?"), {value});
            add(key + QStringLiteral(" IS NULL"), {});
        }
    }
    return alternatives;
}

// Skip and limit run across the parts as if they were one list. With skip 10, limit 20 and parts
// of 4 and 50 rows, the first part gives nothing and lowers skip to 6, and the second gives 20
// rows from its seventh on.
bool RowSearch::readRange(const QStringList &alternatives, const QList<QVariantList> &values, bool reversed,
                          qint64 skip, qint64 limit, QList<QVariantList> *rows)
{
    auto read = [rows](const SqliteStatement &st) {
        QVariantList row;
        row.reserve(st.columnCount());
        for (int i = 0; i < st.columnCount(); ++i)
            row << st.value(i);
        rows->append(row);
    };
    for (int k = 0; k < alternatives.size() && limit > 0; ++k) {
        const int i = reversed ? int(alternatives.size()) - 1 - k : k;
        const qsizetype before = rows->size();
        // arg() applies to the literal alone, so a percent sign in the query's text is left as it
        // is. The query's values come first because its text does.
        if (!query(m_with + QStringLiteral("SELECT %1 FROM jet_find WHERE %2 ORDER BY %3 LIMIT %4 OFFSET %5")
                                .arg(m_columns, alternatives[i], orderBy(reversed), QString::number(limit),
                                     QString::number(skip)),
                   m_params + values[i], read))
            return false;
        const qint64 got = rows->size() - before;
        limit -= got;
        if (got > 0 || skip == 0) {
            skip = 0;
            continue;
        }
        // Every row of this part is skipped: how many there were (no more than skip).
        qint64 held = 0;
        if (!query(m_with + QStringLiteral("SELECT COUNT(*) FROM jet_find WHERE ") + alternatives[i], m_params + values[i],
                   [&held](const SqliteStatement &st) { held = st.value(0).toLongLong(); }))
            return false;
        skip -= held;
    }
    return true;
}

bool RowSearch::count(const QVariantList &keys, qint64 *rows)
{
    // Each condition counted on its own, so that each is one range of an index.
    const bool firstTable = !m_firstTableCount.isEmpty() && !m_keyExpressions.contains(QString());
    QList<QVariantList> values;
    const QStringList conditions = before(keys, firstTable ? m_keyExpressions : m_keys, &values);
    *rows = 0;
    if (conditions.isEmpty())
        return true;
    QStringList counts;
    // The first table's SQL does not contain the query, so the query's values are left out. It is
    // used only when every key has an expression, as names like c0 exist in jet_find alone.
    QVariantList all = firstTable ? QVariantList() : m_params;
    for (int i = 0; i < conditions.size(); ++i) {
        counts << QLatin1Char('(')
                      + (firstTable ? m_firstTableCount : QStringLiteral("SELECT COUNT(*) FROM jet_find"))
                      + QStringLiteral(" WHERE ") + conditions[i] + QLatin1Char(')');
        all += values[i];
    }
    return query((firstTable ? QString() : m_with) + QStringLiteral("SELECT ") + counts.join(QStringLiteral(" + ")), all,
                 [rows](const SqliteStatement &st) { *rows = st.value(0).toLongLong(); });
}

// Takes up to three statements: the keys of the start row, the first match at or after those keys,
// and the count of the rows before the match. When this search finds nothing or fails, an earlier
// find stays in force for readNear().
RowSearch::Result RowSearch::first(qint64 from, const QString &condition, const QVariant &value, qint64 *offset)
{
    const QString keys = m_keys.join(QStringLiteral(", "));
    auto keysOf = [this](QVariantList *out) {
        return [this, out](const SqliteStatement &st) {
            for (int i = 0; i < m_keys.size(); ++i)
                *out << st.value(i);
        };
    };
    QString atOrAfterStart;
    QVariantList values = m_params + QVariantList{value};
    if (from > 0) {
        // Not before the row the search starts from.
        QVariantList start;
        if (!query(m_with + QStringLiteral("SELECT %1 FROM jet_find ORDER BY %2 LIMIT 1 OFFSET %3")
                                .arg(keys, orderBy(false), QString::number(from)),
                   m_params, keysOf(&start)))
            return Result::Failed;
        if (start.isEmpty())
            return Result::NotFound;
        QList<QVariantList> later;
        const QStringList conditions = atOrAfter(start, &later);
        // Without the outer parentheses the AND in front would bind to the first alternative
        // alone.
        atOrAfterStart = QStringLiteral(" AND ((") + conditions.join(QStringLiteral(") OR (")) + QStringLiteral("))");
        for (const QVariantList &v : std::as_const(later))
            values += v;
    }
    QVariantList match;
    if (!query(m_with + QStringLiteral("SELECT %1 FROM jet_find WHERE (%2)%3 ORDER BY %4 LIMIT 1")
                            .arg(keys, condition, atOrAfterStart, orderBy(false)),
               values, keysOf(&match)))
        return Result::Failed;
    if (match.isEmpty())
        return Result::NotFound;
    if (!count(match, offset))
        return Result::Failed;
    m_foundOffset = *offset;
    m_foundKeys = match;
    return Result::Found;
}

// With a row found at 1000, offset 900 and limit 256 skip nothing: 100 rows are read before it and
// 156 from it on. Offset 256 would pass over 488 rows on the way back, more than the 256 from the
// start, so it is Far.
RowSearch::Read RowSearch::readNear(qint64 offset, qint64 limit, QList<QVariantList> *rows)
{
    const qint64 end = offset + limit;
    const qint64 found = m_foundOffset;
    // Rows skipped on the way from the row found, against those skipped from the first row.
    const qint64 skipped = offset >= found ? offset - found : std::max<qint64>(0, found - end);
    if (found < 0 || limit <= 0 || skipped >= offset)
        return Read::Far;
    if (offset < found) {
        // The rows before the one found, read backwards from it.
        QList<QVariantList> values;
        // m_foundOffset is the number of rows in these ranges, so reading backwards starts at
        // offset found - 1. For offset 700 and limit 256 with a find at 1000, 44 rows are skipped
        // and rows 955 down to 700 are read.
        const QStringList earlier = before(m_foundKeys, m_keys, &values);
        const qint64 last = std::min(end, found);
        if (!readRange(earlier, values, true, found - last, last - offset, rows))
            return Read::Failed;
        // The whole list is turned round, so rows must come in empty and the later rows must be
        // appended after this.
        std::reverse(rows->begin(), rows->end());
    }
    if (end > found) {
        QList<QVariantList> values;
        const QStringList later = atOrAfter(m_foundKeys, &values);
        const qint64 from = std::max(offset, found);
        if (!readRange(later, values, false, from - found, end - from, rows))
            return Read::Failed;
    }
    return Read::Done;
}

} // namespace platform::db
