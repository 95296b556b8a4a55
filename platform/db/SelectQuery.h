#pragma once

#include "platform/db/SqlTokenizer.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform::db {

// The shape of a translated SELECT, and the texts derived from it that a recordset runs: a
// page of rows (LIMIT/OFFSET) with the row id in front, with a condition added to its WHERE,
// sorted on another column, or counted. Internal to the layer.
class SelectQuery {
public:
    explicit SelectQuery(const QString &sqliteSelect = QString());

    // One table, no DISTINCT, grouping, aggregate or compound: rows can be written back.
    bool isSingleTable() const { return m_singleTable; }
    QString table() const { return m_table; }
    // The table's name or alias, quoted, to qualify its rowid.
    QString tableReference() const;
    // The terms of the query's own ORDER BY, empty when it has none.
    QString orderTerms() const;
    // A plain SELECT (no DISTINCT, grouping, aggregate, compound, HAVING or LIMIT): its rows
    // stay the same rows with columns added to them, whatever their order.
    bool isPlain() const { return m_plain; }
    // A term of the query's own ORDER BY: a column of the built SELECT by its 1-based place
    // ("ORDER BY 2"), or an expression, which may be an alias given with AS.
    struct OrderTerm {
        int place = 0;
        QString expression;
        QString name; // the expression is this one name
        bool onFirstTable = false; // a column of a join chain's first table (joinCount)
        bool descending = false;
    };
    // Empty when a term is written in another form (COLLATE, NULLS FIRST, a parameter).
    std::optional<QList<OrderTerm>> orderTermList() const;
    // The select list gives a column this name with AS.
    bool hasAlias(const QString &name) const;

    struct Options {
        bool rowid = false;     // the table's rowid as the first column
        QString condition;      // SQL text ANDed to the WHERE clause
        QString orderBy;        // replaces the ORDER BY terms when not empty
        bool unordered = false; // leaves the ORDER BY out
        QStringList columns;    // expressions added after the query's own columns
        qint64 limit = -1;
        qint64 offset = 0;
    };
    QString build(const Options &options) const;
    QString countSql(const QString &condition) const;

    // A query that is its first table LEFT JOINed to others, each on one column equal to a
    // column before it, with no WHERE: its rows number the first table's rows whenever each
    // joined table's join values are whole numbers, each held once. Then the count reads the
    // first table alone; each check returns a row when its table holds a value twice or one
    // that is not a whole number (the full count is needed then). Empty for any other query.
    struct JoinCount {
        QString firstTable; // its name in the query
        QString countSql;
        QStringList duplicateChecks;
    };
    const std::optional<JoinCount> &joinCount() const { return m_joinCount; }

private:
    QString range(qsizetype from, qsizetype to) const;
    void readJoinChain(qsizetype from, qsizetype to);

    QList<SqlToken> m_tokens;
    qsizetype m_end = 0;          // the statement without trailing semicolons
    qsizetype m_afterSelect = 0;  // first token after SELECT
    qsizetype m_from = -1;        // the FROM keyword
    qsizetype m_where = -1;       // the WHERE keyword
    qsizetype m_whereEnd = 0;     // where the WHERE clause ends, or where one would go
    qsizetype m_order = -1;       // the ORDER keyword
    qsizetype m_orderEnd = 0;
    bool m_compound = false;
    bool m_singleTable = false;
    bool m_plain = false;
    QStringList m_aliases;        // names given with AS in the select list
    QString m_table;
    QString m_alias;
    std::optional<JoinCount> m_joinCount;
};

} // namespace platform::db
