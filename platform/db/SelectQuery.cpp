/*
 * Splits a SQLite select into tokens, notes where its outermost clauses begin and end, and writes
 * it out again with a rowid, columns, a condition, an order or a limit put in. The constructor
 * does all the reading, and the other methods work from the positions and flags it leaves. Those
 * flags tell whether the rows come from a single table, or from a chain of left joins whose rows
 * can be counted on its first table. build() joins neighbouring token ranges, so text that no
 * option touches is carried over in its place.
 */
#include "platform/db/SelectQuery.h"

#include <utility>

namespace platform::db {

namespace {

bool isAggregate(const SqlToken &t)
{
    return t.isWord("COUNT") || t.isWord("SUM") || t.isWord("AVG") || t.isWord("MIN") || t.isWord("MAX");
}

} // namespace

SelectQuery::SelectQuery(const QString &sqliteSelect)
{
    QString error;
    if (!SqlTokenizer::split(sqliteSelect, SqlTokenizer::Dialect::Sqlite, &m_tokens, &error))
        m_tokens.clear();
    // Spaces and semicolons at the end are cut off so that build() can append clauses and
    // countSql() can put the text in parentheses.
    m_end = m_tokens.size();
    while (m_end > 0 && (m_tokens[m_end - 1].kind == SqlToken::Space || m_tokens[m_end - 1].isSymbol(";")))
        --m_end;

    auto nextSignificant = [this](qsizetype i) {
        for (qsizetype j = i + 1; j < m_end; ++j)
            if (m_tokens[j].kind != SqlToken::Space)
                return j;
        return m_end;
    };

    qsizetype select = -1, from = -1, group = -1, having = -1, limit = -1;
    bool distinct = false, aggregate = false;
    const std::pair<const char *, qsizetype *> clauses[] = {{"FROM", &from},     {"WHERE", &m_where},
                                                            {"GROUP", &group},   {"HAVING", &having},
                                                            {"ORDER", &m_order}, {"LIMIT", &limit}};
    int depth = 0;
    for (qsizetype i = 0; i < m_end; ++i) {
        const SqlToken &t = m_tokens[i];
        if (t.isSymbol("("))
            ++depth;
        else if (t.isSymbol(")"))
            --depth;
        // A function name counts only with a parenthesis after it, so a column called Count does
        // not. Depth is not looked at: an aggregate inside an expression or subquery of the select
        // list counts too.
        if (select >= 0 && from < 0 && isAggregate(t) && nextSignificant(i) < m_end
            && m_tokens[nextSignificant(i)].isSymbol("("))
            aggregate = true;
        // Clause words inside parentheses belong to a subquery and must not be taken for the outer
        // query's clauses.
        if (depth != 0 || t.kind != SqlToken::Word)
            continue;
        if (t.isWord("SELECT") && select < 0) {
            select = i;
            m_afterSelect = i + 1;
            // The insertion point moves behind DISTINCT or ALL, since these must stay directly
            // after SELECT when a rowid is put in.
            const qsizetype n = nextSignificant(i);
            if (n < m_end && (m_tokens[n].isWord("DISTINCT") || m_tokens[n].isWord("ALL"))) {
                distinct = m_tokens[n].isWord("DISTINCT");
                m_afterSelect = n + 1;
            }
        } else if (t.isWord("UNION") || t.isWord("EXCEPT") || t.isWord("INTERSECT")) {
            m_compound = true;
        } else {
            for (const auto &[word, at] : clauses) {
                if (t.isWord(word) && *at < 0) {
                    *at = i;
                    break;
                }
            }
        }
    }

    // The WHERE clause ends at the first clause after it; without one, a WHERE would go
    // right before the first clause after FROM.
    const qsizetype after = m_where >= 0 ? m_where : from;
    m_whereEnd = m_end;
    for (qsizetype k : {group, having, m_order, limit})
        if (k > after && k < m_whereEnd)
            m_whereEnd = k;
    // In SELECT a FROM t ORDER BY a LIMIT 5 the order ends at LIMIT, so build() can replace or
    // drop it and still keep the limit.
    m_orderEnd = limit > m_order ? limit : m_end;

    m_from = from;
    // A row of such a query need not stand for one row of a table, so no aliases, single table or
    // join chain are recorded. The clause positions are already set, and build() works from them.
    if (select < 0 || from < 0 || m_compound || distinct || aggregate || group >= 0)
        return;
    m_plain = having < 0 && limit < 0;
    int level = 0;
    // Only an AS outside parentheses names a column; the one in CAST(a AS INTEGER) is at level 1
    // and is passed over.
    for (qsizetype i = m_afterSelect; i < from; ++i) {
        if (m_tokens[i].isSymbol("("))
            ++level;
        else if (m_tokens[i].isSymbol(")"))
            --level;
        else if (level == 0 && m_tokens[i].isWord("AS") && nextSignificant(i) < from)
            m_aliases << m_tokens[nextSignificant(i)].text;
    }
    const qsizetype fromEnd = m_where >= 0 ? m_where : m_whereEnd;
    // A WHERE, HAVING or LIMIT could remove joined rows, and the first table's count would then
    // differ from the query's.
    if (m_where < 0 && having < 0 && limit < 0)
        readJoinChain(from + 1, fromEnd);
    QList<SqlToken> names;
    for (qsizetype i = from + 1; i < fromEnd; ++i)
        if (m_tokens[i].kind != SqlToken::Space)
            names << m_tokens[i];
    // Three forms pass as a single table: t, t x and t AS x. Commas, joins, subqueries and names
    // with a schema in front end in one of the returns.
    if (!names.isEmpty() && names.size() <= 3 && names.last().kind != SqlToken::Symbol) {
        const bool named = names.first().kind == SqlToken::Word || names.first().kind == SqlToken::Name;
        if (names.size() == 3 && !names[1].isWord("AS"))
            return;
        if (names.size() == 2 && (names[1].kind == SqlToken::Symbol || names[1].isWord("AS")))
            return;
        for (const SqlToken &n : names)
            if (n.kind == SqlToken::Symbol || n.isWord("JOIN") || n.isWord("SELECT"))
                return;
        if (!named)
            return;
        m_singleTable = true;
        m_table = names.first().text;
        if (names.size() > 1)
            m_alias = names.last().text;
    }
}

// A left join keeps each row on its left, and repeats it only if several rows on the right match.
// So when every right key is unique, the chain has as many rows as its first table. This holds for
// a query only once its duplicateChecks have found no row. m_joinCount is set at the very end, so
// a chain with one step of another shape leaves it unset.
void SelectQuery::readJoinChain(qsizetype from, qsizetype to)
{
    // The significant tokens of the FROM clause, the parentheses around the chain left out.
    QList<qsizetype> at;
    for (qsizetype i = from; i < to; ++i)
        if (m_tokens[i].kind != SqlToken::Space)
            at << i;
    qsizetype k = 0;
    auto token = [&](qsizetype j) -> const SqlToken & {
        static const SqlToken none;
        return j < at.size() ? m_tokens[at[j]] : none;
    };
    auto isName = [](const SqlToken &t) { return t.kind == SqlToken::Name || t.kind == SqlToken::Word; };
    auto keyword = [](const SqlToken &t) {
        for (const char *w : {"LEFT", "JOIN", "ON", "AS", "INNER", "OUTER", "CROSS", "SELECT", "WHERE"})
            if (t.isWord(w))
                return true;
        return false;
    };
    int opened = 0;
    while (token(k).isSymbol("(")) {
        ++opened;
        ++k;
    }
    if (!isName(token(k)) || keyword(token(k)))
        return;
    // The range from here covers the table and its alias, so that order terms written with the
    // alias still resolve in countSql.
    const qsizetype firstStart = at[k];
    JoinCount count;
    count.firstTable = token(k).text;
    ++k;
    if (token(k).isWord("AS"))
        ++k;
    if (isName(token(k)) && !keyword(token(k))) {
        count.firstTable = token(k).text;
        ++k;
    }
    const qsizetype firstEnd = k < at.size() ? at[k] : to;

    int joins = 0;
    while (k < at.size()) {
        if (token(k).isSymbol(")")) {
            if (--opened < 0)
                return;
            ++k;
            continue;
        }
        // Any other join, or a comma, could drop or multiply rows of the first table.
        if (!token(k).isWord("LEFT"))
            return;
        ++k;
        if (token(k).isWord("OUTER"))
            ++k;
        if (!token(k).isWord("JOIN"))
            return;
        ++k;
        // The joined table, or a subquery in parentheses, and its name in the query.
        const qsizetype rightStart = k < at.size() ? at[k] : to;
        QString alias;
        if (token(k).isSymbol("(")) {
            int depth = 0;
            for (; k < at.size(); ++k) {
                if (token(k).isSymbol("("))
                    ++depth;
                else if (token(k).isSymbol(")") && --depth == 0)
                    break;
            }
            if (depth != 0)
                return;
            ++k;
        } else if (isName(token(k)) && !keyword(token(k))) {
            alias = token(k).text;
            ++k;
        } else {
            return;
        }
        if (token(k).isWord("AS"))
            ++k;
        if (isName(token(k)) && !keyword(token(k))) {
            alias = token(k).text;
            ++k;
        }
        // A subquery without a name still has an empty alias here, and its key column could not be
        // addressed.
        if (alias.isEmpty() || !token(k).isWord("ON"))
            return;
        const qsizetype rightEnd = at[k];
        ++k;
        // a.x = b.y, one side naming the joined table.
        if (k + 7 > at.size())
            return;
        const SqlToken &a = token(k), &b = token(k + 2), &c = token(k + 4), &d = token(k + 6);
        if (!isName(a) || !token(k + 1).isSymbol(".") || !isName(b) || !token(k + 3).isSymbol("=")
            || !isName(c) || !token(k + 5).isSymbol(".") || !isName(d))
            return;
        // The condition must be just these seven tokens. If an AND follows, the next round finds
        // neither a closing parenthesis nor LEFT and gives up.
        k += 7;
        QString column;
        if (c.text.compare(alias, Qt::CaseInsensitive) == 0 && a.text.compare(alias, Qt::CaseInsensitive) != 0)
            column = d.text;
        else if (a.text.compare(alias, Qt::CaseInsensitive) == 0 && c.text.compare(alias, Qt::CaseInsensitive) != 0)
            column = b.text;
        else
            return;
        // Distinct whole numbers match one row at most under any comparison the join makes
        // (text turned to a number, a collation); text keys may match several ('12', '12.0').
        // The check reads the key's index where there is one.
        const QString key = SqlTokenizer::quoteName(alias) + QLatin1Char('.') + SqlTokenizer::quoteName(column);
        // A row returned means that the joined keys may repeat a row. Keys 1, 2, 2 give one for
        // the group of 2, while 1, 2, NULL give none: nulls are left out because they match
        // nothing in the join.
        count.duplicateChecks << QStringLiteral("SELECT 1 FROM %1 WHERE %2 IS NOT NULL GROUP BY %2 "
                                                "HAVING COUNT(*) > 1 OR typeof(%2) <> 'integer' LIMIT 1")
                                     .arg(range(rightStart, rightEnd).trimmed(), key);
        ++joins;
    }
    if (joins == 0 || opened != 0)
        return;
    count.countSql = QStringLiteral("SELECT COUNT(*) FROM ") + range(firstStart, firstEnd).trimmed();
    m_joinCount = count;
}

// Takes the tokens from from up to but not including to, spaces among them, so adjoining ranges
// join without a gap. It is empty when to is not past from.
QString SelectQuery::range(qsizetype from, qsizetype to) const
{
    QString s;
    for (qsizetype i = from; i < to; ++i)
        s += SqlTokenizer::sqliteText(m_tokens[i]);
    return s;
}

// The alias goes first, because SQLite no longer accepts the table's own name as a qualifier once
// it has one.
QString SelectQuery::tableReference() const
{
    return SqlTokenizer::quoteName(m_alias.isEmpty() ? m_table : m_alias);
}

QString SelectQuery::orderTerms() const
{
    if (m_order < 0)
        return {};
    qsizetype by = m_order + 1;
    while (by < m_orderEnd && !m_tokens[by].isWord("BY"))
        ++by;
    return range(by + 1, m_orderEnd).trimmed();
}

// An empty list means that there is no ORDER BY; nullopt means that some term cannot be taken
// apart, and then the whole order is given up.
std::optional<QList<SelectQuery::OrderTerm>> SelectQuery::orderTermList() const
{
    QList<OrderTerm> terms;
    if (m_order < 0)
        return terms;
    qsizetype by = m_order + 1;
    while (by < m_orderEnd && !m_tokens[by].isWord("BY"))
        ++by;
    QList<QList<SqlToken>> parts(1);
    int depth = 0;
    // Commas inside parentheses separate arguments, so IIF(a, b, c), d DESC gives two terms.
    for (qsizetype i = by + 1; i < m_orderEnd; ++i) {
        const SqlToken &t = m_tokens[i];
        if (t.isSymbol("("))
            ++depth;
        else if (t.isSymbol(")"))
            --depth;
        if (depth == 0 && t.isSymbol(","))
            parts.append(QList<SqlToken>());
        else if (t.kind != SqlToken::Space)
            parts.last() << t;
    }
    for (QList<SqlToken> &part : parts) {
        OrderTerm term;
        if (!part.isEmpty() && (part.last().isWord("ASC") || part.last().isWord("DESC"))) {
            term.descending = part.last().isWord("DESC");
            part.removeLast();
        }
        if (part.isEmpty())
            return std::nullopt;
        // A collation or a NULLS clause changes how rows sort in ways OrderTerm does not carry,
        // and a parameter would need a value of its own.
        for (const SqlToken &t : std::as_const(part))
            if (t.kind == SqlToken::Parameter || t.isWord("COLLATE") || t.isWord("NULLS") || t.isWord("ASC")
                || t.isWord("DESC"))
                return std::nullopt;
        // A bare number is a place in the select list counted from 1, so 0 and 1.5 are refused.
        if (part.size() == 1 && part[0].kind == SqlToken::Number) {
            bool ok = false;
            term.place = part[0].text.toInt(&ok);
            if (!ok || term.place < 1)
                return std::nullopt;
        } else {
            auto isName = [](const SqlToken &t) { return t.kind == SqlToken::Word || t.kind == SqlToken::Name; };
            if (part.size() == 1 && isName(part[0]))
                term.name = part[0].text;
            // The table must be written out, since a bare column name does not tell which table of
            // the chain it belongs to.
            term.onFirstTable = m_joinCount && part.size() == 3 && isName(part[0]) && part[1].isSymbol(".")
                                && isName(part[2])
                                && part[0].text.compare(m_joinCount->firstTable, Qt::CaseInsensitive) == 0;
            for (const SqlToken &t : std::as_const(part)) {
                if (!term.expression.isEmpty())
                    term.expression += QLatin1Char(' ');
                term.expression += SqlTokenizer::sqliteText(t);
            }
        }
        terms << term;
    }
    return terms;
}

bool SelectQuery::hasAlias(const QString &name) const
{
    for (const QString &alias : m_aliases)
        if (alias.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// With a rowid and the condition c, SELECT a FROM t WHERE a = 1 OR b = 2 becomes SELECT t.rowid, a
// FROM t WHERE (a = 1 OR b = 2) AND (c). The rowid needs a single table, whose name or alias
// tableReference() gives.
QString SelectQuery::build(const Options &o) const
{
    QString s = range(0, m_afterSelect);
    if (o.rowid)
        s += QLatin1Char(' ') + tableReference() + QStringLiteral(".rowid,");
    // rest marks where the text not yet copied starts: behind SELECT, or at FROM once the select
    // list has been written with the added columns.
    qsizetype rest = m_afterSelect;
    if (!o.columns.isEmpty() && m_from >= 0) {
        s += range(m_afterSelect, m_from) + QStringLiteral(", ") + o.columns.join(QStringLiteral(", "))
             + QLatin1Char(' ');
        rest = m_from;
    }
    // Both conditions get parentheses; without them an OR in the query's WHERE would let rows past
    // the added one.
    if (o.condition.isEmpty())
        s += range(rest, m_whereEnd);
    else if (m_where >= 0)
        s += range(rest, m_where + 1) + QStringLiteral(" (") + range(m_where + 1, m_whereEnd)
             + QStringLiteral(") AND (") + o.condition + QStringLiteral(") ");
    else
        s += range(rest, m_whereEnd) + QStringLiteral(" WHERE ") + o.condition + QLatin1Char(' ');

    if (m_order >= 0) {
        // Carries over what stands between the condition and the order, such as GROUP BY and
        // HAVING.
        s += range(m_whereEnd, m_order);
        if (!o.unordered)
            s += o.orderBy.isEmpty() ? range(m_order, m_orderEnd) : QStringLiteral(" ORDER BY ") + o.orderBy;
        s += range(m_orderEnd, m_end);
    } else {
        s += range(m_whereEnd, m_end);
        if (!o.unordered && !o.orderBy.isEmpty())
            s += QStringLiteral(" ORDER BY ") + o.orderBy;
    }
    // A negative limit means none, while 0 is written out and gives no rows.
    if (o.limit >= 0)
        s += QStringLiteral(" LIMIT %1 OFFSET %2").arg(o.limit).arg(o.offset);
    return s;
}

// Counting around the whole query gives its result rows even with DISTINCT, GROUP BY or LIMIT. The
// order is dropped because it does not change their number.
QString SelectQuery::countSql(const QString &condition) const
{
    Options o;
    o.condition = condition;
    o.unordered = true;
    return QStringLiteral("SELECT COUNT(*) FROM (") + build(o) + QLatin1Char(')');
}

} // namespace platform::db
