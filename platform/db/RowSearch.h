#pragma once

#include "platform/db/Error.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace platform::db {

class SelectQuery;
class Session;
class SqliteStatement;

// Internal to the layer (Recordset).

// Where the first row that meets a condition lies in a recordset's order, asked of the
// database instead of read from the rows before it: the query with the condition added gives
// its first match in the recordset's order (an index answers "[ID] = 59990"), and the rows
// before that match in the same order are counted (an index walk; no row is read). The
// query's columns are named c0, c1, ... in a condition, whatever the query calls them. Rows
// the recordset wrote are left out, as its fetches leave them out. Once a row is found, the
// rows around it are read from it (by its keys) instead of after skipping every row before.
class RowSearch {
public:
    // A term of the recordset's order: a column of the recordset (-1: the rowid in front of
    // them) or, when expression is set, an expression over the query's tables (onFirstTable:
    // a column of a join chain's first table).
    struct Key {
        int column = 0;
        QString expression;
        bool descending = false;
        bool onFirstTable = false;
    };

    // query with its values (params); rowid: the rowid stands before the columns; hidden: the
    // condition that leaves out the rows written here ("NOT jet_hidden(...)", empty when none)
    // and their rowids.
    RowSearch(Session &session, const SelectQuery &query, bool rowid, int columns, const QList<Key> &order,
              const QVariantList &params, const QString &hidden, const QSet<qint64> *hiddenRows);

    // The rows before a row are counted by countSql ("SELECT COUNT(*) FROM <table>") with the
    // keys' expressions, which name that table's columns only: a join chain that repeats no row
    // of its first table is counted without its joins.
    void countOnFirstTable(const QString &countSql) { m_firstTableCount = countSql; }

    // The name of a column in a condition.
    static QString column(int field);

    enum class Result { Found, NotFound, Failed };
    // The first query row at or after the one at offset from (in the recordset's order) that
    // meets condition, whose one "?" takes value. offset: how many query rows come before it
    // in that order; rows that tie with it in the order are not counted, so the match is at
    // offset or among the rows that follow it with the same keys.
    [[nodiscard]] Result first(qint64 from, const QString &condition, const QVariant &value, qint64 *offset);

    enum class Read { Done, Far, Failed };
    // After first() found a row: the query rows offset..offset+limit-1 in order, as stored
    // (the rowid first when the query has it), read from the row found. Far: they lie no
    // nearer to it than to the first row (read them from the first).
    [[nodiscard]] Read readNear(qint64 offset, qint64 limit, QList<QVariantList> *rows);

    int errorNumber() const { return m_errorNumber; }
    QString errorText() const { return m_errorText; }
    Reason reason() const { return m_reason; }

private:
    // Runs a statement on the named rows, giving each row to each; false on failure.
    bool query(const QString &select, const QVariantList &values,
               const std::function<void(const SqliteStatement &)> &each);
    // The rows before a row with these keys (over the keys named so), and the rows at or after
    // it: conditions that no row meets twice, each a range of the order (an index's), in the
    // order of the rows; values: what each takes.
    QStringList before(const QVariantList &keys, const QStringList &names, QList<QVariantList> *values) const;
    QStringList atOrAfter(const QVariantList &keys, QList<QVariantList> *values) const;
    // Rows of those ranges in order (reversed: backwards from the last), skip rows left out.
    bool readRange(const QStringList &alternatives, const QList<QVariantList> &values, bool reversed, qint64 skip,
                   qint64 limit, QList<QVariantList> *rows);
    QString orderBy(bool reversed) const;
    bool count(const QVariantList &keys, qint64 *rows);

    Session &m_session;
    QString m_with;          // the query as "jet_find", its columns named
    QString m_columns;       // the recordset's columns, by name
    QStringList m_keys;      // the order's terms, by name
    QStringList m_keyExpressions;
    QList<bool> m_descending;
    QVariantList m_params;
    const QSet<qint64> *m_hiddenRows;
    QString m_firstTableCount;
    // The row found: its offset and keys.
    qint64 m_foundOffset = -1;
    QVariantList m_foundKeys;
    int m_errorNumber = 0;
    QString m_errorText;
    Reason m_reason = Reason::None;
};

} // namespace platform::db
