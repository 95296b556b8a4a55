#pragma once

#include "admin/login/LoginTable.h"
#include "platform/db/Error.h"

#include <QString>
#include <QStringList>

#include <optional>

class Language;
class MainData;

namespace platform::db {
class Recordset;
}

// The database stages of the main window's load, in their order: the connection (a fatal
// failure ends the program), the access-limit names and the login table before the login;
// after it the group table, the lookup tables, the permission table, the user table's
// migration and the views. Tables the program defines are created with their default rows
// when missing; missing columns are added. A table counts as missing only when its query fails
// with the missing-table error, a column only when the open recordset has no field of that
// name: a failed query changes nothing.
class MainStartup {
public:
    // A column that a table gains when it lacks it, and a statement to run after adding it.
    struct ColumnStep {
        ColumnStep(const QString &c, const QString &a, const QString &u = QString())
            : column(c), alter(a), update(u)
        {
        }
        QString column;
        QString alter;
        QString update;
    };
    using ColumnSteps = QList<ColumnStep>;

    static QString groupsCreateStatement();
    // The columns that Groups and Users gain, in the order they are looked for.
    static ColumnSteps groupsColumnSteps();
    static ColumnSteps usersColumnSteps();

    MainStartup(MainData &data, const Language &language,
                LoginTable::Defaults defaults = LoginTable::Defaults::fromSettings());

    // Stage 2: opens MainConnection; when it cannot be opened, another program holds it
    // locked, it lacks the tables the program works on, or the database file or its folder
    // cannot be written, shows the message and returns false: the caller ends the program.
    // Never creates the database file.
    bool openConnection();
    // The message shown when the main database cannot be written; it names the file.
    QString readOnlyDatabaseMessage() const;
    // Stage 3: TimeZoneIDs and ProgInit (created with its default row when missing; password
    // numbers found in it replaced by their hashes). False, said, when a login table could not
    // be made or brought up to date: the program would refuse every password.
    [[nodiscard]] bool openLoginTables();
    // Stages 2 and 3; false when the program must end.
    bool runBeforeLogin();

    // Stage 5: Groups opened, or created with its default rows; group 0 ensured; columns added.
    void openGroups();
    // Stage 6: AccessModes and the lookup tables (Sirketler, Bolumler, KartTipleri created
    // with their rows when missing).
    void openLookupTables();
    // Stage 7: UsersAccess (created without rows when missing).
    void openUsersAccess();
    // Stage 8: Users opened and brought up to the current column set.
    void migrateUsers();
    // Stage 9: the views and the remaining recordsets.
    void openViews();
    // Stages 5 to 9; a table or column that could not be made is said.
    void runAfterLogin();

    // Every statement this start-up ran that changes the database (CREATE, ALTER, INSERT,
    // UPDATE), in order; row writes through ProgInitRecordset are not listed.
    const QStringList &executedStatements() const { return m_executed; }

private:
    bool databaseWritable() const;

    enum class Opened { Yes, TableMissing, Failed };
    // Opens rs; only the missing-table error counts as TableMissing.
    Opened testedOpen(platform::db::Recordset &rs, const QString &sql, bool writable);
    bool open(platform::db::Recordset &rs, const QString &sql, bool writable);
    // Runs one changing statement on MainConnection; a failure is kept (refused) and the steps
    // go on.
    void run(const QString &statement);
    // Keeps the first failure of the stages since the last tellRefused().
    void refused(platform::db::Reason reason);
    // Says the failure kept, naming the database and why; false when there was one.
    bool tellRefused();
    // Opens a lookup table, creating it with its rows when it is missing.
    void openCreatedTable(platform::db::Recordset &rs, const QString &table,
                          const QString &create, const QStringList &inserts);
    // Adds each column that the recordset lacks, requerying after each statement; nothing
    // while its last query failed.
    void addMissingColumns(platform::db::Recordset &rs, bool queried, const ColumnSteps &steps,
                           const QString &table = QString());

    MainData &m_data;
    const Language &m_language;
    LoginTable::Defaults m_defaults;
    QStringList m_executed;
    std::optional<platform::db::Reason> m_refused;
};
