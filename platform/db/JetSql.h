#pragma once

#include <QString>

namespace platform::db {

// The one place where Jet SQL becomes SQLite SQL.
//
// Statements: CREATE TABLE, ALTER TABLE ... ADD [COLUMN], CREATE [UNIQUE] INDEX, DROP INDEX
// ... ON, DROP TABLE, SELECT, INSERT, UPDATE, DELETE. Column types become SQLite columns
// that keep the Jet type name and refuse what Jet refuses (a CHECK per column): COUNTER an
// AUTOINCREMENT integer primary key (1 first, numbers never reused), integers checked for
// type and range, CHAR(n)/TEXT(n) for length, YESNO for a number, DATETIME for the ISO form.
// Text columns compare with the JET collation. Defaults: NO/YES/True/False become 0/-1,
// dates on DATETIME columns ISO text. Expressions: [names], #dates#, "texts", True/False/
// Yes/No, CDate(...), "Delete * From", "<> ALL (subquery)". Index names are kept per table
// (Jet's scope) as "table.index".
class JetSql {
public:
    struct Result {
        bool ok = false;
        QString sql;
        bool returnsRows = false;  // a SELECT
        bool changesRows = false;  // INSERT, UPDATE, DELETE
        int errorNumber = 0;
        QString errorText;
    };

    static Result translate(const QString &jetSql);

    // Name prefixes of the CHECK constraints the translation writes; a failed check tells
    // which error it is.
    static QString typeCheckPrefix() { return QStringLiteral("jet_type:"); }
    static QString sizeCheckPrefix() { return QStringLiteral("jet_size:"); }
};

} // namespace platform::db
