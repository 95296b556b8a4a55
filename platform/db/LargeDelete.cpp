/*
 * Deletes the rows of a table that meet a condition inside one transaction, after counting them to
 * choose how. The counts pick a plan, indexes are dropped or the page cache is sized, the DELETE
 * runs, the dropped indexes are created again and the transaction ends. One flag, ok, runs through
 * these steps: once it is false the steps left are skipped and endTrans(false) rolls back what was
 * done.
 */
#include "platform/db/LargeDelete.h"

#include "platform/db/Connection.h"
#include "platform/db/JetSql.h"
#include "platform/db/Session.h"
#include "platform/db/SqlTokenizer.h"
#include "platform/db/SqliteStatement.h"
#include "platform/db/WorkCache.h"

#include <optional>

namespace platform::db {

namespace {

// An index to drop and create again. Its sql is the CREATE INDEX text, read beforehand because the
// drop removes it from sqlite_master.
struct Index {
    QString name;
    QString sql;
};

} // namespace

LargeDelete::Result LargeDelete::run(Connection &connection, const QString &table, const QString &where,
                                     const QVariantList &params, const QStringList &ordered)
{
    Result result;
    Session &session = *connection.m_session;
    // The failure of a statement of the layer's own, as the connection's.
    auto failed = [&connection](const auto &statement) {
        connection.setError(statement.errorNumber(), statement.errorText(), statement.reason());
        return false;
    };
    // The first value of a Jet SELECT, run inside before and after (SQLite SQL).
    auto count = [&](const QString &before, const QString &jetSelect, const QString &after,
                     const QVariantList &values, long long &rows) {
        // Only the Jet part goes through the translator; before and after are joined on as they
        // are, since LIMIT is not Jet.
        const JetSql::Result sql = JetSql::translate(jetSelect);
        if (!sql.ok) {
            connection.setError(sql.errorNumber, sql.errorText);
            return false;
        }
        SqliteStatement query(session, before + sql.sql + after);
        if (!query.isValid() || !query.bind(values) || !query.next())
            return failed(query);
        rows = query.integer(0);
        return true;
    };
    auto run = [&](const QString &sql) {
        SqliteStatement statement(session, sql);
        return (statement.isValid() && statement.run()) || failed(statement);
    };
    // The indexes of the table that no ordered column leads, as sqlite_master holds them.
    auto scattered = [&](QList<Index> &indexes) {
        // The automatic indexes behind UNIQUE and PRIMARY KEY have a null sql and cannot be
        // dropped, so they are left out. The name is matched as plain text: table has to be
        // spelled as the schema has it.
        SqliteStatement list(session, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' "
                                                     "AND tbl_name = ? AND sql IS NOT NULL ORDER BY name"));
        if (!list.isValid() || !list.bind(QVariantList{table}))
            return failed(list);
        while (list.next()) {
            const Index index{list.value(0).toString(), list.value(1).toString()};
            SqliteStatement columns(session, QStringLiteral("SELECT name FROM pragma_index_info(?) WHERE seqno = 0"));
            if (!columns.isValid() || !columns.bind(QVariantList{index.name}))
                return failed(columns);
            const QString leading = columns.next() ? columns.value(0).toString() : QString();
            if (columns.errorNumber() != Error::None)
                return failed(columns);
            if (!ordered.contains(leading, Qt::CaseInsensitive))
                indexes << index;
        }
        return list.errorNumber() == Error::None || failed(list);
    };

    if (!connection.beginTrans())
        return result;
    const QString condition = QStringLiteral(" WHERE ") + where;
    long long total = 0;
    long long rows = 0;
    QList<Index> indexes;
    // The rows that go are counted only as far as the plan needs: up to a quarter of the table.
    bool ok = count(QString(), QStringLiteral("SELECT COUNT(*) FROM ") + table, QString(), {}, total);
    // The quarter is rounded up and never falls below FewRows: 1,000,001 rows give 250,001, while
    // 20,000 rows give 5,000 and so 10,000. The count below stops at this number, so reaching it
    // means this many or more.
    const long long enough = qMax(FewRows, (total + 3) / 4);
    ok = ok
        && count(QStringLiteral("SELECT COUNT(*) FROM ("), QStringLiteral("SELECT 1 FROM ") + table + condition,
                 QStringLiteral(" LIMIT ") + QString::number(enough) + QLatin1Char(')'), params, rows);
    if (ok && rows >= enough) {
        result.plan = Plan::IndexesRebuilt;
        // The list is complete and its statements are gone before the first drop: SQLite refuses
        // to drop an index while a SELECT is still being read.
        ok = scattered(indexes);
        for (const Index &index : indexes)
            ok = ok && run(QStringLiteral("DROP INDEX ") + SqlTokenizer::quoteName(index.name));
    } else if (ok && rows >= FewRows) {
        result.plan = Plan::CacheSized;
    }
    {
        // Declared in this block so that the cache is still alive when endTrans commits.
        std::optional<WorkCache> cache;
        if (result.plan == Plan::CacheSized)
            cache.emplace(connection);
        const long long deleted = ok ? connection.execute(QStringLiteral("DELETE FROM ") + table + condition, params) : -1;
        ok = ok && deleted >= 0;
        // Still in the same transaction, so no other connection finds a committed table without
        // its indexes.
        for (const Index &index : indexes)
            ok = ok && run(index.sql);
        if (ok)
            result.deleted = deleted;
        // A commit that fails is rolled back and said; so is any step before it.
        if (!connection.endTrans(ok))
            ok = false;
    }
    // A failed run keeps the plan it had chosen in the result, with indexesRebuilt still 0.
    if (!ok) {
        result.deleted = -1;
        return result;
    }
    result.indexesRebuilt = int(indexes.size());
    return result;
}

} // namespace platform::db
