#pragma once

#include "suite/Translator.h"

#include <QString>
#include <QStringList>

namespace platform::db {
class Connection;
}

// The start-up open of the main database, shared by CardAdmin and LogCollector: the file is
// opened (waiting a while for another program that holds it locked) and must hold the tables
// that neither program creates and both work on. Any other outcome is said and ends the
// program.
struct MainDatabaseOpen {
    enum class Outcome { Usable, CannotOpen, InUse, TablesMissing };

    // The tables a usable database holds.
    static const QStringList &requiredTables();

    // Opens connection on path and checks it.
    static MainDatabaseOpen open(platform::db::Connection &connection, const QString &path);

    // The message for an outcome other than Usable, ending in "Program kapatılacak!".
    QString failureMessage(const Translator &T, const QString &path) const;
    // What a start shows while the database is held by another program: the seconds waited.
    static QString waitText(const Translator &T, int waitedMs);

    Outcome outcome = Outcome::CannotOpen;
    QStringList missingTables;
};
