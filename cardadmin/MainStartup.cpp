#include "cardadmin/MainStartup.h"

#include "admin/login/PasswordHash.h"
#include "suite/FailureReason.h"
#include "suite/Language.h"
#include "suite/MainData.h"
#include "suite/MainDatabaseOpen.h"
#include "platform/db/Error.h"
#include "platform/db/PreparedQuery.h"
#include "platform/text/PathInText.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/WorkProgress.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

using platform::db::Connection;
using platform::db::Recordset;

namespace {

const QString kWeekdays[] = {QStringLiteral("Pazartesi"), QStringLiteral("Sali"),
                             QStringLiteral("Carsamba"),  QStringLiteral("Persembe"),
                             QStringLiteral("Cuma"),      QStringLiteral("Cumartesi"),
                             QStringLiteral("Pazar")};

QString addColumn(const QString &table, const QString &column, const QString &type)
{
    return QStringLiteral("ALTER TABLE %1 ADD COLUMN [%2] %3").arg(table, column, type);
}

// The per-weekday hour columns that Groups and Users gain, with their statements.
MainStartup::ColumnSteps weekdayHourColumns(const QString &table, const QString &dateType)
{
    MainStartup::ColumnSteps columns;
    for (const QString &day : kWeekdays) {
        const QString start = day + QStringLiteral(" Baslangic Saati");
        const QString end = day + QStringLiteral(" Bitis Saati");
        columns.append({start, addColumn(table, start, dateType + QStringLiteral(" DEFAULT '08:00:00'"))});
        columns.append({end, addColumn(table, end, dateType + QStringLiteral(" DEFAULT '18:00:00'"))});
    }
    return columns;
}

MainStartup::ColumnSteps groupsColumns()
{
    MainStartup::ColumnSteps columns = {
        {QStringLiteral("Gunluk Saat Siniri"),
         QStringLiteral("ALTER TABLE Groups ADD COLUMN [Gunluk Saat Siniri] YESNO DEFAULT NO")}};
    columns.append(weekdayHourColumns(QStringLiteral("Groups"), QStringLiteral("DATETIME")));
    return columns;
}

MainStartup::ColumnSteps usersColumns()
{
    const QString yesNo = QStringLiteral("YESNO DEFAULT NO");
    auto date = [](const char *value) {
        return QStringLiteral("DATETIME NOT NULL DEFAULT '%1'").arg(QLatin1String(value));
    };
    auto users = [](const QString &column, const QString &type) {
        return MainStartup::ColumnStep{column, addColumn(QStringLiteral("Users"), column, type)};
    };
    MainStartup::ColumnSteps columns = {
        users(QStringLiteral("Ozel Grup Aktif"), yesNo),
        users(QStringLiteral("Gecis Sinirlama Tipi"), QStringLiteral("INTEGER DEFAULT 1")),
        users(QStringLiteral("Gecis Sayisi"), QStringLiteral("INTEGER DEFAULT 0")),
        users(QStringLiteral("Baslangic Tarihi"), date("01/01/2014")),
        users(QStringLiteral("Bitis Tarihi"), date("01/01/2016")),
        users(QStringLiteral("Baslangic Saati"), date("08:00:00")),
        users(QStringLiteral("Bitis Saati"), date("08:00:00")),
    };
    for (const QString &day : kWeekdays)
        columns.append(users(day, yesNo));
    for (int d = 1; d <= 31; ++d)
        columns.append(users(QStringLiteral("Gun") + QString::number(d), yesNo));
    columns.append(users(QStringLiteral("Baslangic Saati 1"), date("08:00:00")));
    columns.append(users(QStringLiteral("Baslangic Saati 2"), date("12:00:00")));
    columns.append(users(QStringLiteral("Baslangic Saati 3"), date("18:00:00")));
    columns.append(users(QStringLiteral("Ek Saat"), QStringLiteral("INTEGER DEFAULT 1")));
    columns.append(users(QStringLiteral("Gunluk Saat Siniri"), yesNo));
    columns.append(weekdayHourColumns(QStringLiteral("Users"), QStringLiteral("DATETIME NOT NULL")));
    // The lookup numbers: an added column is set to 1 in every row.
    for (const char *name : {"Sirket No", "Bolum No", "Kart Tipi No", "Grup No"}) {
        const QString column = QLatin1String(name);
        MainStartup::ColumnStep step = users(column, QStringLiteral("INTEGER DEFAULT 1"));
        step.update = QStringLiteral("UPDATE Users SET [%1] = 1").arg(column);
        columns.append(step);
    }
    return columns;
}

QStringList insertsOf(const QString &table, const QStringList &names)
{
    QStringList inserts;
    for (const QString &name : names)
        inserts << QStringLiteral("INSERT INTO %1 (Adi) Values('%2')").arg(table, name);
    return inserts;
}

// The hashes are slow by design: they are worked out on threads of their own while the windows
// (the splash at a first start) go on painting.
QStringList hashAside(const QList<qint32> &passwords)
{
    QStringList hashes;
    if (!platform::ui::WorkProgress::runAside([&] { hashes = PasswordHash::makeAll(passwords); }, {}))
        hashes = PasswordHash::makeAll(passwords);
    return hashes;
}

const QString kGroupZeroInsert =
    QStringLiteral("INSERT INTO Groups ([Grup No],[Grup Adi]) Values(0,'Kişiye Özel Grup')");
} // namespace

QString MainStartup::groupsCreateStatement()
{
    return QStringLiteral(
        "CREATE TABLE Groups ([Kayit No] COUNTER CONSTRAINT MyFieldConstraint PRIMARY KEY, "
        "[Grup No] INTEGER,[Grup Adi] CHAR(200),[Gecis Sinirlama Tipi] INTEGER DEFAULT "
        "0,[Gecis Sayisi] INTEGER DEFAULT 0,[Baslangic Tarihi] DATETIME DEFAULT "
        "'01/01/2014', [Bitis Tarihi] DATETIME DEFAULT '01/01/2016',[Baslangic Saati] "
        "DATETIME DEFAULT '08:00:00', [Bitis Saati] DATETIME DEFAULT '08:00:00',Pazartesi "
        "YESNO DEFAULT NO, Sali YESNO DEFAULT NO, Carsamba YESNO DEFAULT NO, Persembe YESNO "
        "DEFAULT NO,Cuma YESNO DEFAULT NO, Cumartesi YESNO DEFAULT NO, Pazar YESNO DEFAULT "
        "NO, Gun1 YESNO DEFAULT NO, Gun2 YESNO DEFAULT NO, Gun3 YESNO DEFAULT NO, Gun4 YESNO "
        "DEFAULT NO, Gun5 YESNO DEFAULT NO,Gun6 YESNO DEFAULT NO, Gun7 YESNO DEFAULT NO, "
        "Gun8 YESNO DEFAULT NO, Gun9 YESNO DEFAULT NO, Gun10 YESNO DEFAULT NO,Gun11 YESNO "
        "DEFAULT NO,Gun12 YESNO DEFAULT NO,Gun13 YESNO DEFAULT NO,Gun14 YESNO DEFAULT "
        "NO,Gun15 YESNO DEFAULT NO,Gun16 YESNO DEFAULT NO,Gun17 YESNO DEFAULT NO,Gun18 YESNO "
        "DEFAULT NO,Gun19 YESNO DEFAULT NO,Gun20 YESNO DEFAULT NO,Gun21 YESNO DEFAULT "
        "NO,Gun22 YESNO DEFAULT NO,Gun23 YESNO DEFAULT NO,Gun24 YESNO DEFAULT NO,Gun25 YESNO "
        "DEFAULT NO,Gun26 YESNO DEFAULT NO,Gun27 YESNO DEFAULT NO,Gun28 YESNO DEFAULT "
        "NO,Gun29 YESNO DEFAULT NO,Gun30 YESNO DEFAULT NO,Gun31 YESNO DEFAULT NO, [Baslangic "
        "Saati 1] DATETIME DEFAULT '08:00:00', [Baslangic Saati 2] DATETIME DEFAULT "
        "'12:00:00', [Baslangic Saati 3] DATETIME DEFAULT '18:00:00', [Ek Saat] INTEGER "
        "DEFAULT 1)");
}

MainStartup::ColumnSteps MainStartup::groupsColumnSteps()
{
    return groupsColumns();
}

MainStartup::ColumnSteps MainStartup::usersColumnSteps()
{
    return usersColumns();
}

MainStartup::MainStartup(MainData &data, const Language &language, LoginTable::Defaults defaults)
    : m_data(data), m_language(language), m_defaults(defaults),
      m_aside([](const std::function<void()> &work) { return platform::ui::WorkProgress::runAside(work, {}); }),
      m_thread(QThread::currentThread())
{
}


bool MainStartup::openConnection()
{
    // Unopenable, held by another program or without the tables the program works on: said,
    // and the program ends before anything is written into the file.
    // The user columns this program adds must, where present, hold what it stores in them.
    QList<MainDatabaseOpen::Column> added;
    for (const ColumnStep &step : usersColumns()) {
        const QString marker = QStringLiteral("] ");
        const QString declared = step.alter.mid(step.alter.indexOf(marker) + marker.size());
        added << MainDatabaseOpen::Column::added(QStringLiteral("Users"), step.column, declared);
    }
    const MainDatabaseOpen opened =
        MainDatabaseOpen::open(m_data.MainConnection, m_data.databasePath(), added);
    if (opened.outcome != MainDatabaseOpen::Outcome::Usable) {
        platform::showMessage(opened.failureMessage(
            [this](const QString &text) { return m_language.Translate(text); }, m_data.databasePath()));
        return false;
    }
    // Without writes the created tables and the login row could not be made, and the login
    // would refuse every password: the real cause is said instead.
    if (!databaseWritable()) {
        platform::showMessage(readOnlyDatabaseMessage());
        return false;
    }
    return true;
}

bool MainStartup::databaseWritable() const
{
    // The folder too: the database keeps its journal beside the file while it writes.
    const QFileInfo file(m_data.databasePath());
    return file.isWritable() && QFileInfo(file.absolutePath()).isWritable();
}

QString MainStartup::readOnlyDatabaseMessage() const
{
    const QString failed =
        m_language.Translate(QStringLiteral("Veritabanı dosyası veya klasörü salt okunur, yazılamıyor"));
    return failed + QStringLiteral(": ") + platform::PathInText(m_data.databasePath(), failed)
           + QStringLiteral(", ") + m_language.Translate(QStringLiteral("Program kapatılacak"))
           + QLatin1Char('!');
}

bool MainStartup::run(const QString &statement)
{
    return run(m_data.MainConnection, statement);
}

bool MainStartup::run(Connection &db, const QString &statement)
{
    m_executed << statement;
    if (QThread::currentThread() != m_thread)
        ++m_executedAside;
    return db.execute(statement) >= 0;
}

bool MainStartup::open(Recordset &rs, const QString &sql, bool writable)
{
    rs.clearError();
    return rs.open(m_data.MainConnection, sql,
                   writable ? Recordset::LockType::Optimistic : Recordset::LockType::ReadOnly);
}

MainStartup::Opened MainStartup::testedOpen(Recordset &rs, const QString &sql, bool writable)
{
    if (open(rs, sql, writable))
        return Opened::Yes;
    return rs.errorNumber() == platform::db::Error::MissingTable ? Opened::TableMissing
                                                                 : Opened::Failed;
}

void MainStartup::addMissingColumns(Recordset &rs, const QString &sql, bool queried, const ColumnSteps &steps,
                                     const QString &table)
{
    // Only a query that ran tells a missing column; a failed one changes nothing.
    if (!queried || rs.state() != 1)
        return;
    QList<const ColumnStep *> missing;
    for (const ColumnStep &step : steps)
        if (rs.fieldIndex(step.column) < 0)
            missing << &step;
    if (missing.isEmpty())
        return;

    constexpr int SetAsideFrom = 1000;
    // Aside only outside a transaction of this connection, which the other one would wait for.
    if (table.isEmpty() || rs.recordCount() < SetAsideFrom || m_data.MainConnection.inTransaction()) {
        addColumns(m_data.MainConnection, missing, QString());
        // A column added leaves the others as they were: the rows are read again once.
        (void)rs.requery(); // a failed re-read leaves the recordset unopened, as the stages expect
        return;
    }
    // A table of many rows takes seconds: the work runs aside on a connection of its own while
    // the windows paint, and the recordset, closed meanwhile, is opened again on the new columns.
    rs.close();
    const QString path = m_data.databasePath();
    const auto work = [this, &missing, &table, &path] {
        Connection own;
        if (own.open(path))
            addColumns(own, missing, table);
    };
    if (!m_aside || !m_aside(work))
        work();
    // The other connection changed the table: this one reads the schema again before the
    // recordset describes its columns (a statement notices a change only when it runs).
    platform::db::PreparedQuery schema(m_data.MainConnection, QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    (void)schema.first(); // a failure shows in the open just below, which then fails too
    (void)open(rs, sql, true); // unopened when it fails, as the stages expect
}

void MainStartup::addColumns(Connection &db, const QList<const ColumnStep *> &missing, const QString &table)
{
    // The missing columns are added in one transaction, with the program's own defaults: the
    // rows are not tested again against every column's checks, and a table of many rows (tens
    // of thousands of users) is set aside while its columns are added, which SQLite would
    // otherwise walk whole at every column. The values follow the columns. Failures are passed
    // over, as at every start: the next start tries again.
    auto addEach = [&] {
        for (const ColumnStep *step : missing)
            (void)run(db, step->alter);
    };
    auto setValues = [&] {
        for (const ColumnStep *step : missing)
            if (!step->update.isEmpty())
                (void)run(db, step->update);
    };
    bool done = false;
    if (!table.isEmpty() && db.beginTrans()) {
        const bool unchecked = db.setRowChecks(false);
        const QStringList before = m_executed;
        bool ok = db.withRowsSetAside(table, addEach);
        if (ok)
            setValues();
        if (unchecked)
            (void)db.setRowChecks(true); // reads nothing: fails only on a closed connection
        done = db.endTrans(ok) && ok;
        if (!done)
            m_executed = before; // rolled back: the columns are added one by one below
        db.clearError();
    }
    if (!done) {
        const bool batched = db.beginTrans();
        const bool unchecked = db.setRowChecks(false);
        addEach();
        setValues();
        if (unchecked)
            (void)db.setRowChecks(true); // reads nothing: fails only on a closed connection
        if (batched) {
            bool ok = true;
            (void)db.endTrans(ok); // a commit that fails rolls back: the next start adds them
        }
        db.clearError();
    }
}

bool MainStartup::openLoginTables()
{
    // Read-only; a failure leaves the access-limit names unopened, as the later stages expect.
    (void)open(m_data.TimeZoneIDsRecordset, QStringLiteral("Select * From TimeZoneIDs"), false);

    Recordset &rs = m_data.ProgInitRecordset;
    const QString sql = QStringLiteral("Select * From ProgInit");
    LoginTable table(rs);
    switch (testedOpen(rs, sql, true)) {
    case Opened::TableMissing:
        return createLoginTable(rs, sql);
    case Opened::Failed:
        // A login table that cannot be read would refuse every password as a wrong one.
        return loginTableFailure(QStringLiteral("Giriş tablosu okunamadı"), rs.reason());
    case Opened::Yes:
        break;
    }
    // A table from before the hashes gains their columns, and its numbers are replaced. A step
    // that cannot be written keeps the numbers, which the login still takes as the passwords.
    ColumnSteps hashColumns;
    for (int slot = 0; slot <= LoginTable::SlotCount; ++slot)
        hashColumns.append({LoginTable::hashColumn(slot), LoginTable::addHashColumnStatement(slot)});
    addMissingColumns(rs, sql, true, hashColumns);
    (void)table.hashPlainPasswords(hashAside);
    return true;
}

bool MainStartup::createLoginTable(Recordset &rs, const QString &sql)
{
    // The hashes first, outside the transaction: no other program waits for them.
    const QStringList hashes = hashAside(m_defaults.passwords());
    Connection &db = m_data.MainConnection;
    // One commit for the table, its columns and its row: a first start waits for the disk once,
    // not once a statement. What fails is rolled back whole and said.
    db.clearError();
    if (!db.beginTrans())
        return loginTableFailure(QStringLiteral("Veritabanına yazılamadı"), db.reason());
    bool ok = run(LoginTable::createStatement());
    for (int slot = 0; slot <= LoginTable::SlotCount && ok; ++slot)
        ok = run(LoginTable::addHashColumnStatement(slot));
    platform::db::Reason reason = db.reason();
    if (ok && !open(rs, sql, true)) {
        ok = false;
        reason = rs.reason();
    }
    if (ok && !(rs.recordCount() > 0) && !LoginTable(rs).addDefaultRow(hashes)) {
        ok = false;
        reason = rs.reason();
    }
    if (!db.endTrans(ok) || !ok) {
        // The commit's own failure, else the step's that failed.
        const platform::db::Reason said = db.reason() != platform::db::Reason::None ? db.reason() : reason;
        rs.close();
        return loginTableFailure(QStringLiteral("Veritabanına yazılamadı"), said);
    }
    return true;
}

bool MainStartup::loginTableFailure(const QString &failed, platform::db::Reason reason)
{
    const QString text = m_language.Translate(failed);
    platform::showMessage(DatabaseFailureText(text, m_data.databasePath(), m_language, reason)
                          + QStringLiteral(", ") + m_language.Translate(QStringLiteral("Program kapatılacak"))
                          + QLatin1Char('!'));
    m_data.MainConnection.close();
    return false;
}

bool MainStartup::runBeforeLogin()
{
    return openConnection() && openLoginTables();
}

void MainStartup::inOneCommit(const std::function<void()> &stage)
{
    Connection &db = m_data.MainConnection;
    bool ok = db.beginTrans();
    stage();
    if (ok)
        (void)db.endTrans(ok); // a commit that fails is rolled back whole: the next start tries again
    db.clearError();
}

void MainStartup::openGroups()
{
    inOneCommit([this] { openGroupsTable(); });
}

void MainStartup::openGroupsTable()
{
    Recordset &rs = m_data.GroupsRecordset;
    const QString sql = QStringLiteral("Select * From Groups Order By [Grup No]");
    bool queried = false;
    switch (testedOpen(rs, sql, true)) {
    case Opened::TableMissing:
        // A statement that fails is passed over: the table or row is missing at the next start,
        // which makes it again.
        (void)run(groupsCreateStatement());
        (void)run(kGroupZeroInsert);
        (void)run(QStringLiteral("INSERT INTO Groups ([Grup No],[Grup Adi]) Values(1,'Grup 1')"));
        (void)run(QStringLiteral("INSERT INTO Groups ([Grup No],[Grup Adi]) Values(2,'Grup 2')"));
        queried = open(rs, sql, true);
        break;
    case Opened::Yes:
        // Group 0 is added only when the open table shows none: a failed query adds nothing.
        if (rs.find(QStringLiteral("[Grup No] = 0"), Recordset::FindStart::FirstRow)
            && rs.eof())
            (void)run(kGroupZeroInsert); // a group 0 not added is added at the next start
        queried = rs.requery();
        break;
    case Opened::Failed:
        break;
    }
    addMissingColumns(rs, sql, queried, groupsColumns(), QStringLiteral("Groups"));
}

void MainStartup::openCreatedTable(Recordset &rs, const QString &table, const QString &create,
                                   const QStringList &inserts)
{
    const QString sql = QStringLiteral("Select * From ") + table;
    if (testedOpen(rs, sql, true) != Opened::TableMissing)
        return;
    // Passed over when it fails, as at every start: a table not made is made at the next one.
    (void)run(create);
    for (const QString &insert : inserts)
        (void)run(insert);
    open(rs, sql, true);
}

void MainStartup::openLookupTables()
{
    inOneCommit([this] { openLookupTablesOnce(); });
}

void MainStartup::openLookupTablesOnce()
{
    open(m_data.AccessModesRecordset, QStringLiteral("Select * From AccessModes"), false);
    openCreatedTable(m_data.SirketlerRecordset, QStringLiteral("Sirketler"),
                     QStringLiteral("CREATE TABLE Sirketler ([Sirket No] COUNTER CONSTRAINT "
                                    "MyFieldConstraint PRIMARY KEY, Adi CHAR(200))"),
                     insertsOf(QStringLiteral("Sirketler"),
                               {QStringLiteral("Şirket 1"), QStringLiteral("Şirket 2")}));
    QStringList sections;
    for (int i = 1; i <= 10; ++i)
        sections << QStringLiteral("Bolum ") + QString::number(i);
    openCreatedTable(m_data.BolumlerRecordset, QStringLiteral("Bolumler"),
                     QStringLiteral("CREATE TABLE Bolumler ([Bolum No] COUNTER CONSTRAINT "
                                    "MyFieldConstraint PRIMARY KEY, Adi CHAR(200))"),
                     insertsOf(QStringLiteral("Bolumler"), sections));
    open(m_data.DepartmanlarRecordset, QStringLiteral("Select * From Departmanlar"), true);
    openCreatedTable(m_data.KartTipleriRecordset, QStringLiteral("KartTipleri"),
                     QStringLiteral("CREATE TABLE KartTipleri ([Kart Tipi No] COUNTER CONSTRAINT "
                                    "MyFieldConstraint PRIMARY KEY, Adi CHAR(50))"),
                     insertsOf(QStringLiteral("KartTipleri"),
                               {QStringLiteral("Personel"), QStringLiteral("Memur"),
                                QStringLiteral("İşçi"), QStringLiteral("Ziyaretçi")}));
}

void MainStartup::openUsersAccess()
{
    inOneCommit([this] { openUsersAccessTable(); });
}

void MainStartup::openUsersAccessTable()
{
    Recordset &rs = m_data.UsersAccessRecordset;
    if (testedOpen(rs, QStringLiteral("Select * From UsersAccess Order By ID, [Cihaz No]"), true)
        != Opened::TableMissing)
        return;
    // Passed over when it fails: a table not made is made at the next start.
    (void)run(QStringLiteral("CREATE TABLE UsersAccess ([Kayit No] COUNTER CONSTRAINT MyFieldConstraint "
                       "PRIMARY KEY, [ID] INTEGER, [Kart ID] INTEGER, [Cihaz No] INTEGER, [Giris] "
                       "YESNO DEFAULT NO,[Cikis] YESNO DEFAULT NO)"));
    open(rs,
         QStringLiteral("Select ID, [Kart ID], [Cihaz No], Giris, Cikis From UsersAccess Order By "
                        "ID, [Cihaz No]"),
         true);
}

void MainStartup::migrateUsers()
{
    Recordset &rs = m_data.UsersRecordset;
    // A query that fails (a locked table) is no missing column: nothing is altered or updated.
    const QString sql = QStringLiteral("SELECT * FROM Users ORDER BY ID");
    const bool queried = open(rs, sql, true);
    addMissingColumns(rs, sql, queried, usersColumns(), QStringLiteral("Users"));
}

void MainStartup::openViews()
{
    open(m_data.UsersView, MainData::usersViewSql(), false);
    open(m_data.VisitorsRecordset, QStringLiteral("Select * From Visitors Order by [Kart ID]"), true);
    open(m_data.AccessDatasRecordset, QStringLiteral("Select * From AccessDatas Order by [Kayit No]"),
         true);
    open(m_data.AccessDatasView, MainData::accessDatasViewSql(), false);
    open(m_data.ZilTakvimiRecordset,
         QStringLiteral("select * from ZilTakvimi Order by [Haftanin Gunu]"), true);
}

void MainStartup::runAfterLogin()
{
    openGroups();
    openLookupTables();
    openUsersAccess();
    migrateUsers();
    openViews();
}
