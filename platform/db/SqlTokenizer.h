#pragma once

#include <QList>
#include <QString>

namespace platform::db {

// One token of an SQL text.
struct SqlToken {
    enum Kind {
        Space,     // blanks and line breaks
        Word,      // a keyword or a bare name
        Name,      // a quoted name: [Kart ID] in Jet, "Kart ID" in SQLite; text is the name
        String,    // a text literal: 'x' (and "x" in Jet); text is the value
        Date,      // Jet's #...# literal; text is what stands between the #
        Number,
        Parameter, // ?
        Symbol     // an operator or punctuation: ( ) , . ; = <> <= >= ...
    };
    Kind kind = Space;
    QString text;

    bool isWord(const char *word) const
    {
        return kind == Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char *symbol) const { return kind == Symbol && text == QLatin1String(symbol); }
};

// Splits SQL text into tokens, in Jet's dialect (brackets name, double quotes and apostrophes
// delimit text, # delimits dates) or SQLite's (double quotes name). Writes tokens back as
// SQLite text. Internal to the layer.
class SqlTokenizer {
public:
    enum class Dialect { Jet, Sqlite };

    // False, with a reason, when a literal or name is not closed.
    static bool split(const QString &sql, Dialect dialect, QList<SqlToken> *tokens, QString *error);

    // SQLite's text of a token: names in double quotes, text between apostrophes.
    static QString sqliteText(const SqlToken &token);
    static QString quoteName(const QString &name);
    static QString quoteString(const QString &value);
};

} // namespace platform::db
