/*
 * Sets up the files a LogCollector run reads and inspects the database it leaves behind. A test
 * first copies in the databases, then fills the in-memory device table and writes it out, and may
 * add users, a refusing trigger or a held lock before the run. The counting and listing methods
 * open a fresh connection per call, so they see what is committed in the file. The held lock is
 * the one connection kept between calls, in m_lock.
 */
#include "CollectorFolder.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "suite/AccessRecordStore.h"
#include "suite/Language.h"
#include "suite/MainData.h"
#include "tests/support/FileBytes.h"
#include "tests/support/fake/FakeOfflineStream.h"

#include <QDir>

#include <sqlite3.h>

namespace collectortest {

CollectorFolder::~CollectorFolder()
{
    releaseDatabase();
}

// Works once per folder, since QDir::mkdir fails when Yedek already exists.
bool CollectorFolder::prepare()
{
    return m_folder.copyFromProgram(MainData::fileName())
           && m_folder.copyFromProgram(Language::fileName())
           && QDir(m_folder.path()).mkdir(QStringLiteral("Yedek"));
}

void CollectorFolder::tcpReader(int device, int port)
{
    DeviceRec &rec = *m_devices.record(device);
    rec.Active = 1;
    rec.PortType = 1;
    rec.TCPPort = port;
    DeviceRec::setText(rec.IPAddress, QStringLiteral("127.0.0.1"));
}

void CollectorFolder::serialReader(int device, int comNumber)
{
    DeviceRec &rec = *m_devices.record(device);
    rec.Active = 1;
    rec.PortType = 0;
    // The index counts from zero: COM2 is stored as 1.
    rec.PortNumberIndex = qint16(comNumber - 1);
    // The collector opens every serial reader at its own fixed settings.
    rec.ParityIndex = 1;
}

QByteArray CollectorFolder::writeConfig() const
{
    const QByteArray bytes = m_devices.toBytes();
    filebytes::writeAll(file(Devices::fileName()), bytes);
    return bytes;
}

bool CollectorFolder::addUsers(const QList<QVariantList> &users) const
{
    platform::db::Connection db;
    if (!db.open(file(MainData::fileName())))
        return false;
    for (const QVariantList &user : users) {
        if (db.execute(QStringLiteral("INSERT INTO Users ([ID], [Kart ID], Sifre) VALUES (?, ?, ?)"),
                       user)
            != 1)
            return false;
    }
    return true;
}

bool CollectorFolder::refuseAccessRows() const
{
    sqlite3 *db = nullptr;
    // The trigger is stored in the database file, so it also binds connections that other code
    // opens later. ABORT undoes the inserting statement and hands it an error.
    bool ok = sqlite3_open(QFile::encodeName(file(MainData::fileName())).constData(), &db) == SQLITE_OK
              && sqlite3_exec(db,
                              "CREATE TRIGGER RefuseAccessRows BEFORE INSERT ON AccessDatas "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                              nullptr, nullptr, nullptr)
                     == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

qint64 CollectorFolder::accessRowCount() const
{
    platform::db::Connection db;
    if (!db.open(file(MainData::fileName())))
        return -1;
    platform::db::Recordset rs;
    if (!rs.open(db, QStringLiteral("Select Count(*) As Rows From AccessDatas")))
        return -1;
    return rs.value(QStringLiteral("Rows")).toLongLong();
}

// Zero also covers a query that fails, as it does while the journal table does not exist yet.
qint64 CollectorFolder::keptDownloads() const
{
    platform::db::Connection db;
    platform::db::Recordset rs;
    if (!db.open(file(MainData::fileName()))
        || !rs.open(db, QStringLiteral("Select Count(*) As Rows From ") + AccessRecordStore::journalTable()))
        return 0;
    return rs.value(QStringLiteral("Rows")).toLongLong();
}

bool CollectorFolder::lockDatabase()
{
    // An earlier lock must go first: its handle would be overwritten, and its open transaction
    // would make the new BEGIN IMMEDIATE fail as busy.
    releaseDatabase();
    if (sqlite3_open(QFile::encodeName(file(MainData::fileName())).constData(), &m_lock) != SQLITE_OK)
        return false;
    // IMMEDIATE takes the write lock at once, without a write of its own.
    return sqlite3_exec(m_lock, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
}

void CollectorFolder::releaseDatabase()
{
    // Makes repeated calls harmless, including the destructor's after a test has let go itself.
    if (!m_lock)
        return;
    sqlite3_exec(m_lock, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(m_lock);
    m_lock = nullptr;
}

QStringList CollectorFolder::accessRows() const
{
    platform::db::Connection db;
    QStringList rows;
    if (!db.open(file(MainData::fileName())))
        return rows;
    platform::db::Recordset rs;
    if (!rs.open(db, QStringLiteral("Select * From AccessDatas Order by [Kayit No]")))
        return rows;
    // Starts true so that an empty table, where the loop never runs, yields no rows and no error
    // line.
    bool moved = true;
    for (; !rs.eof(); moved = rs.moveNext()) {
        QStringList fields;
        // Card numbers appear as the table holds them, signed: card 3000000000 reads as
        // -1294967296, which is 3000000000 - 4294967296.
        for (const char *name : {"ID", "Kart ID", "Cihaz ID", "Gecis Tipi"})
            fields << rs.value(QString::fromLatin1(name)).toString();
        fields << rs.value(QStringLiteral("Tarih")).toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        rows << fields.join(QLatin1Char(','));
    }
    // A row not read shows in the rows compared.
    if (!moved)
        rows << QStringLiteral("<not read: %1>").arg(rs.errorText());
    return rows;
}

QByteArray offlineRecord(int device, int passType, quint32 card, const QDateTime &time)
{
    return testsupport::FakeOfflineStream::record(device, passType, card, time);
}

} // namespace collectortest
