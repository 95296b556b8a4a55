/*
 * Stores a download as rows of AccessDatas plus one journal row in a single transaction. begin()
 * readies the tables and opens it, each record goes in with its looked-up user, keep() adds the
 * download itself, and commit() makes both last and remembers their numbers for undo(). A row or
 * journal entry that fails rolls everything back and leaves its error in the store, so commit()
 * then reports failure too. The journal can also be read, marked and cleared outside that
 * sequence, through readJournal() and journalChange().
 */
#include "suite/AccessRecordStore.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/JetDate.h"
#include "platform/db/PreparedQuery.h"

#include <algorithm>

using platform::db::Connection;
using platform::db::PreparedQuery;

namespace {

// A download whose lines are all written is marked in a table of its own: the mark does not
// write the download's records again. LinesWritten is how earlier stores marked it.
QString marked()
{
    // This is a bare condition on the journal's Id, so it can stand as a selected column in
    // journalColumns() and behind NOT in a WHERE clause.
    return QStringLiteral("Id IN (SELECT Id FROM ") + AccessRecordStore::marksTable() + QLatin1Char(')');
}

QString journalColumns()
{
    // readJournal() reads these columns by position, 0 for Id up to 8 for Marked; a column added
    // or moved here must be followed there.
    return QStringLiteral("Id, Device, Records, Unread, LinesDay, FileSizes, LinesWritten, EraseReader, ")
        + marked() + QStringLiteral(" AS Marked");
}

// Sizes 120, 0 and 45 become "120,0,45", which sizesOf() splits again; an empty list becomes empty
// text.
QString sizesText(const QList<qint64> &sizes)
{
    QStringList texts;
    for (const qint64 size : sizes)
        texts << QString::number(size);
    return texts.join(QLatin1Char(','));
}

// Text of one character a byte as the database stores it (UTF-8); null when empty.
QByteArray storedBytes(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    // Bytes below 0x80 are the same in Latin-1 and UTF-8, so plain text needs no conversion.
    if (std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; }))
        return bytes;
    // A byte 0xDD becomes the two bytes 0xC3 0x9D here, and toLatin1() in readJournal() brings
    // back the one byte.
    return QString::fromLatin1(bytes).toUtf8();
}

QList<qint64> sizesOf(const QString &text)
{
    QList<qint64> sizes;
    // Empty parts are skipped so that empty text gives an empty list, not a list with one zero.
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        sizes << part.toLongLong();
    return sizes;
}

} // namespace

// The insert is prepared once and used again for every row. If preparing fails, nothing is
// reported here; begin() finds out through isValid(). The connection is held by reference and must
// outlive the store, whose destructor may still roll back on it.
AccessRecordStore::AccessRecordStore(Connection &connection)
    : m_connection(connection),
      m_lookup(connection),
      m_insert(std::make_unique<PreparedQuery>(
          connection, QStringLiteral("INSERT INTO AccessDatas (ID, [Kart ID], Tarih, [Cihaz ID], "
                                     "[Gecis Tipi]) VALUES (?, ?, ?, ?, ?)")))
{
}

AccessRecordStore::~AccessRecordStore()
{
    rollback();
}

bool AccessRecordStore::fail(int number, const QString &text, platform::db::Reason reason)
{
    m_errorNumber = number;
    m_errorText = text;
    m_reason = reason;
    return false;
}

// Moves the error over: once copied into the store it is cleared on the connection, so that a
// later user of the connection does not meet it.
bool AccessRecordStore::failFromConnection()
{
    fail(m_connection.errorNumber(), m_connection.errorText(), m_connection.reason());
    m_connection.clearError();
    return false;
}

bool AccessRecordStore::haveTable(const QString &table, const QString &columns)
{
    // Preparing a query on the table is the test for its existence; the query is never run.
    const QString probe = QStringLiteral("SELECT Id FROM ") + table + QStringLiteral(" WHERE Id = 0");
    if (PreparedQuery(m_connection, probe).isValid())
        return true;
    const long long made = m_connection.execute(QStringLiteral("CREATE TABLE ") + table + columns);
    // Another program may have made it in the meantime.
    const PreparedQuery again(m_connection, probe);
    // A failed CREATE TABLE counts as a failure only when the table still cannot be queried.
    if (made < 0 && !again.isValid())
        return failFromConnection();
    // The failed first probe, or a creation another program was quicker with, may have left an
    // error that no longer means anything.
    m_connection.clearError();
    return true;
}

bool AccessRecordStore::haveJournal()
{
    if (m_haveJournal)
        return true;
    if (!haveTable(journalTable(),
                   QStringLiteral(" (Id COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, Device SMALLINT, "
                                  "Records MEMO, Unread MEMO, LinesDay TEXT(10), FileSizes TEXT(255), "
                                  "LinesWritten YESNO, EraseReader YESNO)"))
        || !haveTable(marksTable(), QStringLiteral(" (Id INTEGER CONSTRAINT PrimaryKey PRIMARY KEY)")))
        return false;
    // Set only after both tables stand, so a failed attempt is tried again on the next call.
    m_haveJournal = true;
    return true;
}

bool AccessRecordStore::begin()
{
    // From here on undo() has nothing to delete: the numbers of the previous commit are reset
    // along with the counts and the error.
    rollback();
    m_added = 0;
    m_committed = 0;
    m_kept = 0;
    m_keptPending = 0;
    m_errorNumber = platform::db::Error::None;
    m_errorText.clear();
    m_reason = platform::db::Reason::None;
    if (!m_insert->isValid())
        return fail(m_insert->errorNumber(), m_insert->errorText(), m_insert->reason());
    // The tables are made before the transaction starts, so rolling a download back cannot take
    // them away while m_haveJournal still says they exist.
    if (!haveJournal())
        return false;
    if (!m_connection.beginTrans())
        return fail(m_connection.errorNumber(), m_connection.errorText(), m_connection.reason());
    m_open = true;
    m_cache.emplace(m_connection);
    return true;
}

bool AccessRecordStore::StoreAccessRecord(const AccessRecord &record)
{
    // After a failed row its error stays, so every further add reports the original reason;
    // NotAllowed is set only when there was no error before.
    if (!m_open) {
        if (m_errorNumber == platform::db::Error::None)
            fail(platform::db::Error::NotAllowed, QStringLiteral("No download is being stored"),
                 platform::db::Reason::Other);
        return false;
    }
    // The download's transaction holds the Users table still: a card is looked up once.
    auto known = m_ids.constFind(record.card);
    // The result is remembered even when it is 0, so an unknown card is not looked up again for
    // each of its passes.
    if (known == m_ids.cend())
        known = m_ids.insert(record.card, m_lookup.FindUserID(record.card));
    const qint32 id = *known;
    // The moment goes in as the stored text, written by position.
    char moment[platform::db::JetDate::StorageLength];
    const int length = platform::db::JetDate::writeStorage(record.date, record.time, moment);
    // writeStorage() returning 0 means there is no text to write by position, and the row then
    // goes in through exec() with the moment from toStorage().
    const bool inserted = length
        ? m_insert->execStored({qint64(id), qint64(record.card), QByteArrayView(moment, length),
                                qint64(record.device), qint64(record.passType)})
        : m_insert->exec({qint64(id), qint64(record.card),
                          platform::db::JetDate::toStorage(record.date, record.time), qint64(record.device),
                          qint64(record.passType)});
    if (!inserted) {
        fail(m_insert->errorNumber(), m_insert->errorText(), m_insert->reason());
        const int number = m_errorNumber;
        const QString text = m_errorText;
        const platform::db::Reason reason = m_reason;
        rollback();
        return fail(number, text, reason);
    }
    if (m_added++ == 0) {
        // The download holds the table until its commit: its rows are numbered on from its
        // first one.
        PreparedQuery last(m_connection, QStringLiteral("SELECT MAX([Kayit No]) FROM AccessDatas"));
        // Read right after the first insert, the highest number is that row's own. undo() builds
        // its range on it.
        m_firstRow = last.first() ? last.value(0).toLongLong() : 0;
    }
    return true;
}

bool AccessRecordStore::keep(StoredDownload &download)
{
    if (!m_open)
        return fail(platform::db::Error::NotAllowed, QStringLiteral("No download is being stored"),
                    platform::db::Reason::Other);
    PreparedQuery insert(m_connection, QStringLiteral("INSERT INTO ") + journalTable()
                                           + QStringLiteral(" (Device, Records, Unread, LinesDay, "
                                                            "FileSizes, LinesWritten, EraseReader) "
                                                            "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    // The texts as bytes: one character a byte, whatever the reader sent. Flags as -1/0.
    const QByteArray records = storedBytes(download.records);
    const QByteArray unread = storedBytes(download.unread);
    const QByteArray day = storedBytes(download.day.toString(Qt::ISODate).toLatin1());
    const QByteArray sizes = storedBytes(sizesText(download.sizes).toLatin1());
    const bool inserted = insert.execStored({qint64(download.device), QByteArrayView(records),
                                             QByteArrayView(unread), QByteArrayView(day), QByteArrayView(sizes),
                                             qint64(download.linesWritten ? -1 : 0),
                                             qint64(download.erase ? -1 : 0)});
    // Still inside the transaction, the highest Id is taken as that of the row just inserted.
    PreparedQuery last(m_connection, QStringLiteral("SELECT MAX(Id) FROM ") + journalTable());
    if (!inserted || !last.first()) {
        const PreparedQuery &failed = inserted ? last : insert;
        // The error is copied before rollback(), which works on the same connection and clears its
        // error.
        const int number = failed.errorNumber();
        const QString text = failed.errorText();
        const platform::db::Reason reason = failed.reason();
        rollback();
        return fail(number, text, reason);
    }
    download.id = last.value(0).toLongLong();
    // Only commit() moves this to m_kept, so undo() never aims at a download that was rolled back.
    m_keptPending = download.id;
    return true;
}

bool AccessRecordStore::commit()
{
    // With no download open, the result tells how the last one ended: false with its error after a
    // failure, true when there was no error and so nothing to commit.
    if (!m_open)
        return m_errorNumber == platform::db::Error::None
            || fail(m_errorNumber, m_errorText, m_reason);
    if (!m_connection.commitTrans()) {
        const int number = m_connection.errorNumber();
        const QString text = m_connection.errorText();
        const platform::db::Reason reason = m_connection.reason();
        rollback();
        return fail(number, text, reason);
    }
    // The lookups and the enlarged page cache belong to the transaction and go with it; another
    // program may change Users from now on.
    m_open = false;
    m_cache.reset();
    m_ids.clear();
    m_committed = m_added;
    m_kept = m_keptPending;
    return true;
}

bool AccessRecordStore::undo()
{
    if (m_committed == 0 && m_kept == 0)
        return true;
    if (!m_connection.beginTrans())
        return failFromConnection();
    // With a first row of 500 and three rows committed, this deletes 500 to 502 and must report
    // exactly three. Any other count means the range no longer matches the download, and the
    // deletion is rolled back.
    const bool rows = m_committed == 0
        || m_connection.execute(
               QStringLiteral("DELETE FROM AccessDatas WHERE [Kayit No] >= ? AND [Kayit No] < ?"),
               {m_firstRow, m_firstRow + m_committed})
            == m_committed;
    // The journal row is deleted only when the rows went as expected, and it too must be exactly
    // one.
    const bool kept = rows
        && (m_kept == 0
            || m_connection.execute(QStringLiteral("DELETE FROM ") + journalTable()
                                        + QStringLiteral(" WHERE Id = ?"),
                                    {m_kept})
                == 1);
    if (!kept || !m_connection.commitTrans()) {
        // The error is taken over first, because the rollback runs on the same connection.
        failFromConnection();
        m_connection.rollbackTrans();
        m_connection.clearError();
        return false;
    }
    // Cleared only on success: a failed undo() can be called again, and a second call after a good
    // one does nothing.
    m_committed = 0;
    m_kept = 0;
    return true;
}

// Does nothing to the database when no download is open, so begin() and the destructor can call it
// freely. The store's own error is left alone, since add and commit() still report it.
void AccessRecordStore::rollback()
{
    m_ids.clear();
    if (!m_open)
        return;
    m_open = false;
    m_connection.rollbackTrans();
    m_cache.reset();
    m_connection.clearError();
    m_added = 0;
    m_keptPending = 0;
}

// The condition becomes part of the statement text, so values belong in params. The list is
// emptied first and stays empty on failure, so a caller never sees half a result.
bool AccessRecordStore::readJournal(const QString &where, const QVariantList &params,
                                    QList<StoredDownload> &downloads)
{
    downloads.clear();
    if (!haveJournal())
        return false;
    PreparedQuery query(m_connection, QStringLiteral("SELECT ") + journalColumns()
                                          + QStringLiteral(" FROM ") + journalTable()
                                          + QStringLiteral(" WHERE ") + where
                                          + QStringLiteral(" ORDER BY Id"));
    for (bool row = query.first(params); row; row = query.next()) {
        StoredDownload d;
        d.id = query.value(0).toLongLong();
        d.device = qint16(query.value(1).toInt());
        d.records = query.value(2).toString().toLatin1();
        d.unread = query.value(3).toString().toLatin1();
        d.day = QDate::fromString(query.value(4).toString(), Qt::ISODate);
        d.sizes = sizesOf(query.value(5).toString());
        // Either sign is enough: the flag in the row itself or an entry in the marks table. Yes/No
        // columns hold -1 for true, hence the test against zero.
        d.linesWritten = query.value(6).toLongLong() != 0 || query.value(8).toLongLong() != 0;
        d.erase = query.value(7).toLongLong() != 0;
        downloads << d;
    }
    // The loop ends the same way after the last row and on an error; only the error number tells
    // them apart.
    if (query.errorNumber() != platform::db::Error::None) {
        downloads.clear();
        return fail(query.errorNumber(), query.errorText(), query.reason());
    }
    return true;
}

bool AccessRecordStore::unwritten(QList<StoredDownload> &downloads)
{
    // Both signs must be absent, the exact opposite of how readJournal() sets linesWritten.
    return readJournal(QStringLiteral("LinesWritten = 0 AND NOT ") + marked(), {}, downloads);
}

bool AccessRecordStore::held(qint16 device, QList<StoredDownload> &downloads)
{
    // Downloads whose lines are already written are listed as well, since only the erase flag
    // counts here.
    return readJournal(QStringLiteral("Device = ? AND EraseReader <> 0"), {qint64(device)},
                       downloads);
}

bool AccessRecordStore::journalChange(const QString &statement, const QVariantList &params)
{
    if (!haveJournal())
        return false;
    // A negative count is a failure; zero rows is a success, so dropping a download that is
    // already gone succeeds.
    if (m_connection.execute(statement, params) < 0)
        return failFromConnection();
    return true;
}

bool AccessRecordStore::linesWritten(qint64 id)
{
    // Selecting the Id from the journal means an unknown id adds no mark, and NOT keeps a second
    // call from inserting a duplicate key.
    return journalChange(QStringLiteral("INSERT INTO ") + marksTable() + QStringLiteral(" (Id) SELECT Id FROM ")
                             + journalTable() + QStringLiteral(" WHERE Id = ? AND NOT ") + marked(),
                         {id});
}

// The marks of downloads no longer kept go after them: a mark never stands without its download.
bool AccessRecordStore::dropMarks()
{
    return journalChange(QStringLiteral("DELETE FROM ") + marksTable() + QStringLiteral(" WHERE Id NOT IN (SELECT Id FROM ")
                             + journalTable() + QLatin1Char(')'),
                         {});
}

bool AccessRecordStore::drop(qint64 id)
{
    // The download goes before its mark: the other way round, dropMarks() would still find the Id
    // in the journal and leave the mark standing.
    return journalChange(QStringLiteral("DELETE FROM ") + journalTable()
                             + QStringLiteral(" WHERE Id = ?"),
                         {id})
        && dropMarks();
}

bool AccessRecordStore::dropReader(qint16 device)
{
    return journalChange(QStringLiteral("DELETE FROM ") + journalTable()
                             + QStringLiteral(" WHERE Device = ?"),
                         {qint64(device)})
        && dropMarks();
}
