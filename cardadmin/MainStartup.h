#pragma once

#include "admin/login/LoginTable.h"
#include "platform/db/Error.h"

#include <QString>
#include <QStringList>

class Language;
class MainData;

#include <functional>

class QThread;

namespace platform::db {
class Connection;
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
    // numbers found in it replaced by their hashes). When ProgInit cannot be read, or cannot be
    // created with its row, shows the message (the file and the reason) and returns false: the
    // caller ends the program, so that no login refuses a password it could not have read.
    bool openLoginTables();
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
    // Stages 5 to 9.
    void runAfterLogin();

    // Every statement this start-up ran that changes the database (CREATE, ALTER, INSERT,
    // UPDATE), in order; row writes through ProgInitRecordset are not listed.
    const QStringList &executedStatements() const { return m_executed; }
    // How many of them ran off the thread that made this start-up (aside, while it painted).
    int statementsRunAside() const { return m_executedAside; }

    // Runs work (the columns added to a table of many rows, on a connection of its own) while
    // the windows paint; false when it cannot, and work then runs here. WorkProgress::runAside
    // unless set.
    using Aside = std::function<bool(const std::function<void()> &work)>;
    void setAside(Aside aside) { m_aside = std::move(aside); }

private:
    bool databaseWritable() const;

    enum class Opened { Yes, TableMissing, Failed };
    // Opens rs; only the missing-table error counts as TableMissing.
    Opened testedOpen(platform::db::Recordset &rs, const QString &sql, bool writable);
    bool open(platform::db::Recordset &rs, const QString &sql, bool writable);
    // Runs one changing statement on MainConnection; false when it failed (the connection
    // holds why).
    [[nodiscard]] bool run(const QString &statement);
    [[nodiscard]] bool run(platform::db::Connection &db, const QString &statement);
    // ProgInit created with its default row in one transaction; false, said, when not.
    bool createLoginTable(platform::db::Recordset &rs, const QString &sql);
    // Says that failed (a Turkish text) for the database file and reason, ending the program.
    bool loginTableFailure(const QString &failed, platform::db::Reason reason);
    // Runs a stage's statements in one transaction: a first start waits for the disk once a
    // stage, not once a statement.
    void inOneCommit(const std::function<void()> &stage);
    void openGroupsTable();
    void openLookupTablesOnce();
    void openUsersAccessTable();
    // Opens a lookup table, creating it with its rows when it is missing.
    void openCreatedTable(platform::db::Recordset &rs, const QString &table,
                          const QString &create, const QStringList &inserts);
    // Adds each column that the recordset (opened with sql) lacks and reads its rows again;
    // nothing while its last query failed. A table named by table whose rows are many is set
    // aside while its columns are added, aside from this thread.
    void addMissingColumns(platform::db::Recordset &rs, const QString &sql, bool queried,
                           const ColumnSteps &steps, const QString &table = QString());
    // Adds the missing columns and sets their values on db in one transaction (table set
    // aside meanwhile when given), else one by one; failures passed over.
    void addColumns(platform::db::Connection &db, const QList<const ColumnStep *> &missing,
                    const QString &table);

    MainData &m_data;
    const Language &m_language;
    LoginTable::Defaults m_defaults;
    QStringList m_executed;
    int m_executedAside = 0;
    Aside m_aside;
    QThread *m_thread = nullptr;
};
