#pragma once

#include "platform/db/Error.h"
#include "platform/db/JetType.h"
#include "suite/Translator.h"

#include <QString>
#include <QStringList>

namespace platform::db {
class Connection;
}

// The start-up open of the main database, shared by CardAdmin and LogCollector: the file is
// opened (waiting a while for another program that holds it locked) and must hold the tables
// that neither program creates and both work on (tables, not views of their names), with the columns the two programs read and
// write there, each of a type that holds what they store. Any other outcome is said and ends
// the program before anything is written into the file.
struct MainDatabaseOpen {
    enum class Outcome { Usable, CannotOpen, InUse, TablesMissing, ColumnsUnfit };

    // A column a usable database holds, and the values its type must hold.
    struct Column {
        QString table;
        QString name;
        platform::db::FieldKind kind = platform::db::FieldKind::Other;
        qint64 lowest = 0;  // Integer: the range stored
        qint64 highest = 0;
        int length = 0;     // Text: the longest text stored
        // A program adds the column when it is missing: only a column present is checked.
        bool addedWhenMissing = false;

        // A column a program adds with this declared type ("INTEGER DEFAULT 1"): one present
        // must hold what that type holds.
        static Column added(const QString &table, const QString &name, const QString &declared);
    };

    // The tables a usable database holds.
    static const QStringList &requiredTables();
    static const QList<Column> &requiredColumns();
    // Whether a column declared so holds the column's values.
    static bool typeHolds(const Column &column, const QString &declared);

    // Opens connection on path and checks it: the required columns and, where present, the
    // columns the calling program adds.
    [[nodiscard]] static MainDatabaseOpen open(platform::db::Connection &connection, const QString &path,
                                               const QList<Column> &addedColumns = {});

    // The message for an outcome other than Usable, ending in "Program kapatılacak!".
    QString failureMessage(const Translator &T, const QString &path) const;
    // What a start shows while the database is held by another program: the seconds waited.
    static QString waitText(const Translator &T, int waitedMs);

    Outcome outcome = Outcome::CannotOpen;
    // Why the file could not be opened (CannotOpen).
    platform::db::Reason reason = platform::db::Reason::Other;
    QStringList missingTables;
    // "Users.[Kart ID]" for a missing column, "AccessDatas.[Tarih] TEXT(19)" for one whose
    // declared type cannot hold its values.
    QStringList unfitColumns;
};
