/*
 * Rewrites one Jet SQL statement as SQLite SQL, or gives an error number and text. The text is
 * split into tokens, and the leading words choose the path: table, index and add-column statements
 * are parsed through a Cursor and built anew, while the rest go through expression, which copies
 * tokens and changes just those the two dialects write differently. Column definitions gain CHECK
 * constraints, because SQLite by itself does not hold values to a declared type or length. Parsing
 * methods return false as soon as fail has recorded an error in result, and their callers pass
 * that false straight up.
 */
#include "platform/db/JetSql.h"

#include "platform/db/Error.h"
#include "platform/db/JetDate.h"
#include "platform/db/JetType.h"
#include "platform/db/SqlTokenizer.h"

#include <QStringList>

namespace platform::db {

namespace {

// Walks the tokens of a statement that are not blanks.
class Cursor {
public:
    explicit Cursor(const QList<SqlToken> &tokens)
    {
        for (const SqlToken &t : tokens)
            if (t.kind != SqlToken::Space)
                m_tokens.append(t);
    }
    bool atEnd() const { return m_i >= m_tokens.size(); }
    const SqlToken &peek(int ahead = 0) const
    {
        // Looking past the end gives an empty token, so callers can test several words ahead
        // without checking the length. It is static because a reference to it is returned.
        static const SqlToken none;
        const qsizetype i = m_i + ahead;
        return i < m_tokens.size() ? m_tokens[i] : none;
    }
    SqlToken take() { return atEnd() ? SqlToken() : m_tokens[m_i++]; }
    void skip(int count) { m_i = qMin(m_i + count, m_tokens.size()); }
    bool takeWord(const char *word)
    {
        if (!peek().isWord(word))
            return false;
        ++m_i;
        return true;
    }
    bool takeSymbol(const char *symbol)
    {
        if (!peek().isSymbol(symbol))
            return false;
        ++m_i;
        return true;
    }
    // A bare word passes as a name as well as a quoted one, so keywords have to be tested for
    // before this is called.
    bool takeName(QString *name)
    {
        if (peek().kind != SqlToken::Word && peek().kind != SqlToken::Name)
            return false;
        *name = take().text;
        return true;
    }
    // Only semicolons are left.
    bool atStatementEnd()
    {
        while (takeSymbol(";")) {
        }
        return atEnd();
    }

private:
    QList<SqlToken> m_tokens;
    qsizetype m_i = 0;
};

// Holds the result while one statement is translated. It is meant for a single run: nothing resets
// result between statements.
class Translator {
public:
    JetSql::Result result;

    bool fail(int number, const QString &text)
    {
        result.ok = false;
        result.errorNumber = number;
        result.errorText = text;
        return false;
    }
    bool syntax(const QString &text) { return fail(Error::SyntaxError, text); }
    bool near(const SqlToken &t)
    {
        return syntax(QStringLiteral("Syntax error near '%1'").arg(t.text));
    }

    // SELECT, INSERT, UPDATE, DELETE and what needs no rewriting beyond names and literals.
    bool expression(const QList<SqlToken> &t, QString *out)
    {
        // Blanks stay in the token list so that they can be copied out; these two helpers look
        // past them for the neighbour that decides a token's meaning, and give -1 at either end.
        auto nextSignificant = [&](qsizetype i) {
            for (qsizetype j = i + 1; j < t.size(); ++j)
                if (t[j].kind != SqlToken::Space)
                    return j;
            return qsizetype(-1);
        };
        auto previousSignificant = [&](qsizetype i) {
            for (qsizetype j = i - 1; j >= 0; --j)
                if (t[j].kind != SqlToken::Space)
                    return j;
            return qsizetype(-1);
        };
        // Index of a later token that has already been dealt with and must not be copied, such as
        // the star of "DELETE *".
        qsizetype skip = -1;
        for (qsizetype i = 0; i < t.size(); ++i) {
            if (i == skip)
                continue;
            const SqlToken &tok = t[i];
            const qsizetype next = nextSignificant(i);
            const qsizetype previous = previousSignificant(i);
            // Columns hold dates as ISO text, so a literal must take the same form to compare
            // properly. #5/3/2024# is read day first and becomes the text 2024-03-05 00:00:00.
            if (tok.kind == SqlToken::Date) {
                const QDateTime date = JetDate::parse(tok.text);
                if (!date.isValid())
                    return syntax(QStringLiteral("Syntax error in date '#%1#'").arg(tok.text));
                out->append(SqlTokenizer::quoteString(JetDate::toStorage(date)));
            } else if (tok.kind == SqlToken::Word) {
                // A word beside a dot or before a parenthesis is part of a qualified name or a
                // function call, so T.Yes stays as it is while a lone Yes becomes -1, Jet's value
                // for true.
                const bool member = (previous >= 0 && t[previous].isSymbol("."))
                                    || (next >= 0 && (t[next].isSymbol(".") || t[next].isSymbol("(")));
                if (!member && (tok.isWord("TRUE") || tok.isWord("YES")))
                    out->append(QLatin1String("-1"));
                else if (!member && (tok.isWord("FALSE") || tok.isWord("NO")))
                    out->append(QLatin1String("0"));
                else if (tok.isWord("CDATE") && next >= 0 && t[next].isSymbol("("))
                    out->append(QLatin1String("jet_cdate"));
                else {
                    // Jet's "Delete * From": SQLite deletes whole rows without the star.
                    if (tok.isWord("DELETE") && next >= 0 && t[next].isSymbol("*"))
                        skip = next;
                    out->append(tok.text);
                }
            } else if (tok.isSymbol("<>") && next >= 0 && t[next].isWord("ALL")) {
                // SQLite has no "<> ALL"; "x <> ALL (SELECT ...)" means the same as "x NOT IN
                // (SELECT ...)". The ALL is skipped and the parenthesis is copied by the normal
                // path.
                const qsizetype paren = nextSignificant(next);
                if (paren < 0 || !t[paren].isSymbol("("))
                    return near(t[next]);
                out->append(QLatin1String("NOT IN"));
                skip = next;
            } else {
                out->append(SqlTokenizer::sqliteText(tok));
            }
        }
        return true;
    }

    // Takes one literal, turns it into what the column would store and writes that as an SQL
    // literal. Going through the column's type means that a default is converted by the same rules
    // as a stored value, and one that does not fit fails when the table is defined.
    bool defaultValue(Cursor &c, const JetType &type, QString *out)
    {
        QVariant value;
        const SqlToken tok = c.take();
        QString sign;
        SqlToken number = tok;
        // The sign is a token of its own, so "-5" arrives as "-" and "5" and is joined again
        // before conversion. After a sign only a number is accepted.
        if (tok.isSymbol("-") || tok.isSymbol("+")) {
            sign = tok.text;
            number = c.take();
            if (number.kind != SqlToken::Number)
                return near(number);
        }
        if (number.kind == SqlToken::Number) {
            bool exact = false;
            // A text such as "1.5", or a whole number beyond 64 bits, is not exact here and is
            // read as a double.
            const qint64 whole = (sign + number.text).toLongLong(&exact);
            value = exact ? QVariant(whole) : QVariant((sign + number.text).toDouble());
        } else if (tok.kind == SqlToken::String) {
            value = tok.text;
        } else if (tok.kind == SqlToken::Date) {
            const QDateTime date = JetDate::parse(tok.text);
            if (!date.isValid())
                return syntax(QStringLiteral("Syntax error in date '#%1#'").arg(tok.text));
            value = date;
        } else if (tok.isWord("YES") || tok.isWord("TRUE")) {
            value = true;
        } else if (tok.isWord("NO") || tok.isWord("FALSE")) {
            value = false;
        } else if (!tok.isWord("NULL")) {
            return near(tok);
        }
        int error = Error::None;
        const QVariant stored = type.toStorage(value, &error);
        if (error != Error::None)
            return fail(error, QStringLiteral("Default value '%1' does not fit the column").arg(tok.text));
        // The literal follows the stored value's type, not the token's. Seventeen significant
        // digits are enough to bring a double back unchanged.
        if (stored.isNull())
            out->append(QLatin1String("NULL"));
        else if (stored.typeId() == QMetaType::QString)
            out->append(SqlTokenizer::quoteString(stored.toString()));
        else if (stored.typeId() == QMetaType::Double)
            out->append(QString::number(stored.toDouble(), 'g', 17));
        else
            out->append(QString::number(stored.toLongLong()));
        return true;
    }

    static QString check(const QString &prefix, const QString &column, const QString &condition)
    {
        // The constraint is named after the prefix and the column because SQLite puts that name in
        // its failure message. Both arguments go into one arg call, so a percent sign in the name
        // is not taken for a placeholder.
        return QStringLiteral(" CONSTRAINT %1 CHECK (%2)")
            .arg(SqlTokenizer::quoteName(prefix + column), condition);
    }

    // Reads name, type, optional size and then the constraints in any order, and writes them in
    // one fixed order. It stops before a comma or closing parenthesis, which belongs to the
    // caller.
    bool column(Cursor &c, QString *out)
    {
        QString name;
        if (!c.takeName(&name))
            return near(c.peek());
        const SqlToken typeToken = c.take();
        if (typeToken.kind != SqlToken::Word)
            return near(typeToken);
        int size = 0;
        if (c.takeSymbol("(")) {
            if (c.peek().kind != SqlToken::Number)
                return near(c.peek());
            size = c.take().text.toInt();
            // A second number, as the 2 in (10, 2), is accepted and dropped; only the first
            // reaches the type.
            if (c.takeSymbol(",") && c.take().kind != SqlToken::Number)
                return near(c.peek());
            if (!c.takeSymbol(")"))
                return near(c.peek());
        }
        const JetType type = JetType::fromJet(typeToken.text, size);
        if (type.declared.isEmpty())
            return syntax(QStringLiteral("Unknown field type '%1'").arg(typeToken.text));

        // A counter is a primary key even when the statement does not say so, because SQLite
        // allows AUTOINCREMENT on an INTEGER PRIMARY KEY alone.
        bool primary = type.counter, unique = false, notNull = false;
        QString primaryName, uniqueName, defaultSql;
        while (!c.atEnd() && !c.peek().isSymbol(",") && !c.peek().isSymbol(")")) {
            // A constraint name is kept for PRIMARY KEY and UNIQUE and dropped for NOT NULL.
            // Before NULL or DEFAULT it is a syntax error, which is why those branches ask for an
            // empty name.
            QString constraintName;
            if (c.takeWord("CONSTRAINT") && !c.takeName(&constraintName))
                return near(c.peek());
            if (c.takeWord("NOT")) {
                if (!c.takeWord("NULL"))
                    return near(c.peek());
                notNull = true;
            } else if (constraintName.isEmpty() && c.takeWord("NULL")) {
            } else if (constraintName.isEmpty() && c.takeWord("DEFAULT")) {
                defaultSql.clear();
                if (!defaultValue(c, type, &defaultSql))
                    return false;
            } else if (c.takeWord("PRIMARY")) {
                if (!c.takeWord("KEY"))
                    return near(c.peek());
                primary = true;
                primaryName = constraintName;
            } else if (c.takeWord("UNIQUE")) {
                unique = true;
                uniqueName = constraintName;
            } else {
                return near(c.peek());
            }
        }

        const QString q = SqlTokenizer::quoteName(name);
        QString def = q + QLatin1Char(' ') + type.declared;
        if (primary) {
            if (!primaryName.isEmpty())
                def += QStringLiteral(" CONSTRAINT ") + SqlTokenizer::quoteName(primaryName);
            def += QStringLiteral(" PRIMARY KEY");
            if (type.counter)
                def += QStringLiteral(" AUTOINCREMENT");
        }
        if (unique) {
            if (!uniqueName.isEmpty())
                def += QStringLiteral(" CONSTRAINT ") + SqlTokenizer::quoteName(uniqueName);
            def += QStringLiteral(" UNIQUE");
        }
        if (notNull)
            def += QStringLiteral(" NOT NULL");
        if (!defaultSql.isEmpty())
            def += QStringLiteral(" DEFAULT ") + defaultSql;
        const QString typeCheck = JetSql::typeCheckPrefix();
        const QString sizeCheck = JetSql::sizeCheckPrefix();
        // A CHECK refuses a row only when its condition is false, not when it is null, so the
        // range, pattern and length tests let Null through; the typeof tests have to list 'null'
        // themselves. Whether Null is allowed is left to NOT NULL.
        switch (type.kind) {
        case FieldKind::Integer:
            // A counter needs no checks: it is SQLite's row id, which takes nothing but integers.
            if (!type.counter) {
                def += check(typeCheck, name, QStringLiteral("typeof(%1) IN ('integer','null')").arg(q));
                def += check(sizeCheck, name,
                             QStringLiteral("%1 BETWEEN %2 AND %3")
                                 .arg(q, QString::number(type.minimum), QString::number(type.maximum)));
            }
            break;
        case FieldKind::YesNo:
            def += check(typeCheck, name, QStringLiteral("typeof(%1) IN ('integer','null')").arg(q));
            break;
        case FieldKind::DateTime:
            // The pattern tests the shape, digits and separators in their places, which is what
            // sorting and comparing as text depend on. It does not test the calendar.
            def += check(typeCheck, name,
                         QStringLiteral("%1 GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] "
                                        "[0-9][0-9]:[0-9][0-9]:[0-9][0-9]'")
                             .arg(q));
            break;
        case FieldKind::Number:
            def += check(typeCheck, name, QStringLiteral("typeof(%1) IN ('integer','real','null')").arg(q));
            break;
        case FieldKind::Text:
            // JET is no built-in collation, so a connection must have it registered before it can
            // compare or index these columns.
            def += QStringLiteral(" COLLATE JET");
            if (type.size > 0)
                def += check(sizeCheck, name, QStringLiteral("length(%1) <= %2").arg(q, QString::number(type.size)));
            break;
        case FieldKind::Other:
            break;
        }
        out->append(def);
        return true;
    }

    // "(name [ASC|DESC], ...)" of an index or a table constraint.
    bool nameList(Cursor &c, QString *out)
    {
        if (!c.takeSymbol("("))
            return near(c.peek());
        QStringList names;
        do {
            QString name;
            if (!c.takeName(&name))
                return near(c.peek());
            QString item = SqlTokenizer::quoteName(name);
            // The direction is read after the name, so a column called Desc is still taken as a
            // name when it comes first.
            if (c.peek().isWord("ASC") || c.peek().isWord("DESC"))
                item += QLatin1Char(' ') + c.take().text.toUpper();
            names << item;
        } while (c.takeSymbol(","));
        if (!c.takeSymbol(")"))
            return near(c.peek());
        *out = QLatin1Char('(') + names.join(QStringLiteral(", ")) + QLatin1Char(')');
        return true;
    }

    bool tableConstraint(Cursor &c, QString *out)
    {
        QString name, columns;
        if (c.takeWord("CONSTRAINT") && !c.takeName(&name))
            return near(c.peek());
        QString kind;
        if (c.takeWord("PRIMARY") && c.takeWord("KEY"))
            kind = QStringLiteral("PRIMARY KEY");
        else if (c.takeWord("UNIQUE"))
            kind = QStringLiteral("UNIQUE");
        else
            return near(c.peek());
        if (!nameList(c, &columns))
            return false;
        if (!name.isEmpty())
            out->append(QStringLiteral("CONSTRAINT ") + SqlTokenizer::quoteName(name) + QLatin1Char(' '));
        out->append(kind + QLatin1Char(' ') + columns);
        return true;
    }

    bool createTable(Cursor &c)
    {
        QString table;
        if (!c.takeName(&table) || !c.takeSymbol("("))
            return near(c.peek());
        QStringList items;
        do {
            QString item;
            // These words at the start of an item mean a table constraint, so they are tested
            // before column() could take one of them as a column's name.
            const bool constraint = c.peek().isWord("CONSTRAINT") || c.peek().isWord("PRIMARY")
                                    || c.peek().isWord("UNIQUE");
            if (!(constraint ? tableConstraint(c, &item) : column(c, &item)))
                return false;
            items << item;
        } while (c.takeSymbol(","));
        if (!c.takeSymbol(")") || !c.atStatementEnd())
            return near(c.peek());
        // Both texts are put in by one arg call. With two calls in a row, a default text
        // containing "%2" would be mistaken for the second placeholder.
        result.sql = QStringLiteral("CREATE TABLE %1 (%2)")
                         .arg(SqlTokenizer::quoteName(table), items.join(QStringLiteral(", ")));
        return true;
    }

    // SQLite wants index names unique in the whole database, Jet only within a table. Joining the
    // two keeps them apart: index ByName on Users becomes "Users.ByName". Creating and dropping
    // must both use this, or a drop would not find its index.
    static QString indexName(const QString &table, const QString &index)
    {
        return SqlTokenizer::quoteName(table + QLatin1Char('.') + index);
    }

    bool createIndex(Cursor &c, bool unique)
    {
        QString index, table, columns;
        if (!c.takeWord("INDEX") || !c.takeName(&index) || !c.takeWord("ON") || !c.takeName(&table))
            return near(c.peek());
        if (!nameList(c, &columns))
            return false;
        if (!c.atStatementEnd())
            return near(c.peek());
        result.sql = QStringLiteral("CREATE %1INDEX %2 ON %3 %4")
                         .arg(unique ? QStringLiteral("UNIQUE ") : QString(), indexName(table, index),
                              SqlTokenizer::quoteName(table), columns);
        return true;
    }

    // The ON part is required because the table's name is half of the index's stored name;
    // SQLite's own DROP INDEX takes no table.
    bool dropIndex(Cursor &c)
    {
        QString index, table;
        if (!c.takeName(&index) || !c.takeWord("ON") || !c.takeName(&table) || !c.atStatementEnd())
            return near(c.peek());
        result.sql = QStringLiteral("DROP INDEX ") + indexName(table, index);
        return true;
    }

    bool addColumn(Cursor &c, const QString &table)
    {
        // The word COLUMN is optional, so the result is ignored on purpose.
        c.takeWord("COLUMN");
        QString def;
        if (!column(c, &def))
            return false;
        if (!c.atStatementEnd())
            return near(c.peek());
        // SQLite refuses some definitions that are fine in CREATE TABLE, such as a primary key or
        // UNIQUE in an added column. Those pass here and fail when the statement runs.
        result.sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(SqlTokenizer::quoteName(table), def);
        return true;
    }

    bool run(const QString &jet)
    {
        QList<SqlToken> tokens;
        QString error;
        if (!SqlTokenizer::split(jet, SqlTokenizer::Dialect::Jet, &tokens, &error))
            return syntax(error);
        Cursor c(tokens);
        if (c.atEnd())
            return syntax(QStringLiteral("Empty statement"));
        if (c.peek().isWord("CREATE") && c.peek(1).isWord("TABLE")) {
            c.skip(2);
            return createTable(c);
        }
        if (c.peek().isWord("CREATE") && c.peek(1).isWord("UNIQUE")) {
            // Skips CREATE and UNIQUE but leaves INDEX, which createIndex expects first; the plain
            // form below skips one word for the same reason.
            c.skip(2);
            return createIndex(c, true);
        }
        if (c.peek().isWord("CREATE") && c.peek(1).isWord("INDEX")) {
            c.skip(1);
            return createIndex(c, false);
        }
        if (c.peek().isWord("DROP") && c.peek(1).isWord("INDEX")) {
            c.skip(2);
            return dropIndex(c);
        }
        // The table's name sits at position 2, so ADD is looked for at 3. Other ALTER forms fall
        // through to expression and reach SQLite nearly as written.
        if (c.peek().isWord("ALTER") && c.peek(1).isWord("TABLE") && c.peek(3).isWord("ADD")) {
            c.skip(2);
            const QString table = c.take().text;
            c.skip(1);
            return addColumn(c, table);
        }
        result.returnsRows = c.peek().isWord("SELECT");
        result.changesRows = c.peek().isWord("INSERT") || c.peek().isWord("UPDATE") || c.peek().isWord("DELETE");
        // Gets the full token list and not the cursor, so the blanks between words survive.
        return expression(tokens, &result.sql);
    }
};

} // namespace

JetSql::Result JetSql::translate(const QString &jetSql)
{
    Translator t;
    t.result.ok = t.run(jetSql);
    // expression writes into result.sql as it goes, so a failure halfway leaves a fragment there;
    // it is cleared so that nobody can run it.
    if (!t.result.ok)
        t.result.sql.clear();
    return t.result;
}

} // namespace platform::db
