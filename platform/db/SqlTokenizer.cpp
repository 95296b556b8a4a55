/*
 * Cuts an SQL text into tokens in one pass from left to right and writes single tokens back in
 * SQLite's quoting. The first character of a token picks the branch in split, and each branch
 * moves the position past what it took. Quotes are removed and doubled ones undone on reading,
 * then put back on writing: Jet's [Kart ID] is held as Kart ID and written as "Kart ID". Blanks
 * are kept as tokens of their own.
 */
#include "platform/db/SqlTokenizer.h"

namespace platform::db {

namespace {

// Letters of any script count. A decimal digit may stand inside a word but not begin one, since
// split tests for numbers first.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Reads a literal or name from sql[*i] (the opening character) up to its closing character; a
// doubled closing character inside stands for itself.
bool readDelimited(const QString &sql, qsizetype *i, QChar close, bool doubling, QString *out)
{
    // On success *i ends just behind the closing character; on failure it stays where it was.
    out->clear();
    qsizetype j = *i + 1;
    while (j < sql.size()) {
        if (sql[j] == close) {
            // With doubling, 'it''s' is read as it's. Without it, the first closing character ends
            // the token.
            if (doubling && j + 1 < sql.size() && sql[j + 1] == close) {
                out->append(close);
                j += 2;
                continue;
            }
            *i = j + 1;
            return true;
        }
        out->append(sql[j++]);
    }
    return false;
}

} // namespace

bool SqlTokenizer::split(const QString &sql, Dialect dialect, QList<SqlToken> *tokens, QString *error)
{
    // After a failure the list holds the tokens before the unclosed one; error is written only on
    // failure.
    tokens->clear();
    const bool jet = dialect == Dialect::Jet;
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        SqlToken t;
        if (c.isSpace()) {
            const qsizetype start = i;
            while (i < sql.size() && sql[i].isSpace())
                ++i;
            t.kind = SqlToken::Space;
            t.text = sql.mid(start, i - start);
        } else if (c == QLatin1Char('\'') || (jet && c == QLatin1Char('"'))) {
            // This test comes before the one for names, so a double quote reaches the name branch
            // only in SQLite's dialect.
            t.kind = SqlToken::String;
            if (!readDelimited(sql, &i, c, true, &t.text)) {
                *error = QStringLiteral("Unclosed text literal");
                return false;
            }
        } else if (c == QLatin1Char('"') || (c == QLatin1Char('[')) || (!jet && c == QLatin1Char('`'))) {
            t.kind = SqlToken::Name;
            // A bracket is closed by a different character and has no doubled form; the other
            // quotes close with themselves and can be doubled.
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            if (!readDelimited(sql, &i, close, c != QLatin1Char('['), &t.text)) {
                *error = QStringLiteral("Unclosed name");
                return false;
            }
        } else if (jet && c == QLatin1Char('#')) {
            t.kind = SqlToken::Date;
            if (!readDelimited(sql, &i, c, false, &t.text)) {
                *error = QStringLiteral("Unclosed date literal");
                return false;
            }
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < sql.size() && sql[i + 1].isDigit())) {
            const qsizetype start = i;
            while (i < sql.size() && (sql[i].isDigit() || sql[i] == QLatin1Char('.')))
                ++i;
            if (i < sql.size() && (sql[i] == QLatin1Char('e') || sql[i] == QLatin1Char('E'))) {
                qsizetype j = i + 1;
                if (j < sql.size() && (sql[j] == QLatin1Char('+') || sql[j] == QLatin1Char('-')))
                    ++j;
                // The exponent is taken only when a digit follows: 1.5e-3 is one number, while 2e
                // gives the number 2 and the word e.
                if (j < sql.size() && sql[j].isDigit()) {
                    i = j;
                    while (i < sql.size() && sql[i].isDigit())
                        ++i;
                }
            }
            t.kind = SqlToken::Number;
            t.text = sql.mid(start, i - start);
        } else if (isWordChar(c)) {
            const qsizetype start = i;
            while (i < sql.size() && isWordChar(sql[i]))
                ++i;
            t.kind = SqlToken::Word;
            t.text = sql.mid(start, i - start);
        } else if (c == QLatin1Char('?')) {
            t.kind = SqlToken::Parameter;
            t.text = c;
            ++i;
        } else {
            t.kind = SqlToken::Symbol;
            static const char *const pairs[] = {"<>", "<=", ">=", "!=", "||", "==", "<<", ">>"};
            // Starts as the single character and grows to two when a pair matches, so <= is one
            // token and <- is two. The position then moves by the length of the text.
            t.text = c;
            for (const char *p : pairs) {
                if (sql.mid(i, 2) == QLatin1String(p)) {
                    t.text = QLatin1String(p);
                    break;
                }
            }
            i += t.text.size();
        }
        tokens->append(t);
    }
    return true;
}

// Quotes inside the name are doubled, so a"b becomes "a""b" and split reads it back unchanged.
QString SqlTokenizer::quoteName(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

QString SqlTokenizer::quoteString(const QString &value)
{
    return QLatin1Char('\'') + QString(value).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

QString SqlTokenizer::sqliteText(const SqlToken &token)
{
    switch (token.kind) {
    case SqlToken::Name:
        return quoteName(token.text);
    case SqlToken::String:
        return quoteString(token.text);
    case SqlToken::Date:
        // The # marks are put back as Jet writes them; SQLite has no such literal.
        return QLatin1Char('#') + token.text + QLatin1Char('#');
    default:
        return token.text;
    }
}

} // namespace platform::db
