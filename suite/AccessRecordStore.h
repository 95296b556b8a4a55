#pragma once

#include "platform/db/Error.h"
#include "platform/db/WorkCache.h"
#include "suite/StoredDownload.h"
#include "suite/UserLookup.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace platform::db {
class Connection;
class PreparedQuery;
}

// One downloaded access record as it is stored.
struct AccessRecord {
    qint16 device = 0;   // the reader that was polled (not the number inside the record)
    qint32 card = 0;     // the card's signed 32-bit pattern
    qint16 passType = 0; // 1 entry, 2 exit
    QDate date;          // the pass, whole seconds, as the record gives it
    QTime time;
};

// StoreAccessRecord: the AccessDatas rows of one download, written in one transaction so that
// a download is stored whole or not at all. Each row's ID is FindUserID of its card (0 for an
// unknown card) as the Users table stands in that transaction, which holds it still: a card
// is looked up once a download. [Kayit No] is numbered by the database. A row that cannot be
// written rolls the download's rows back and says why: the caller then leaves the records on
// the reader.
//
// A download of many records takes each row's card and user entries to pages all over a large
// table's indexes: while a download is open, the connection's page cache is sized to the
// database (WorkCache), and set back when it is committed or rolled back.
//
// Use: begin(); add() per record; keep() the download; commit(). A store that is destroyed or
// begun anew while a download is open rolls that download back. undo() deletes the rows and
// the kept download of the last commit again (a download whose text lines could not be
// written after it).
//
// The kept downloads (StoredDownload) are the rows of AccessDatasJournal, and the marks of
// those whose lines are written the rows of AccessDatasJournalMarks: tables the store makes
// when the database has none.
class AccessRecordStore {
public:
    explicit AccessRecordStore(platform::db::Connection &connection);
    ~AccessRecordStore();
    AccessRecordStore(const AccessRecordStore &) = delete;
    AccessRecordStore &operator=(const AccessRecordStore &) = delete;

    static QString journalTable() { return QStringLiteral("AccessDatasJournal"); }
    // The kept downloads whose lines are all written, by Id.
    static QString marksTable() { return QStringLiteral("AccessDatasJournalMarks"); }

    // Starts a download's rows. False when the transaction cannot start (database locked or
    // closed): nothing is stored.
    bool begin();
    // One row. False when it could not be written: the download's rows are rolled back and
    // every later add() fails until begin() runs again.
    bool StoreAccessRecord(const AccessRecord &record);
    bool add(qint16 device, qint32 card, qint16 passType, const QDate &date, const QTime &time)
    {
        return StoreAccessRecord({device, card, passType, date, time});
    }
    bool add(qint16 device, qint32 card, qint16 passType, const QDateTime &time)
    {
        return add(device, card, passType, time.date(), time.time());
    }
    // Keeps the download with its rows; its id is set. False, with the rows rolled back, when
    // it cannot be written.
    bool keep(StoredDownload &download);
    // Keeps every row added since begin(). False when they cannot be kept (then none is).
    bool commit();
    // Drops every row added since begin().
    void rollback();
    // Deletes the rows and the kept download of the last commit(); false when they could not
    // be deleted.
    bool undo();

    // The kept downloads whose lines are not all written, oldest first.
    bool unwritten(QList<StoredDownload> &downloads);
    // The kept downloads of a reader that is to be erased, oldest first.
    bool held(qint16 device, QList<StoredDownload> &downloads);
    // A kept download's lines are all written.
    bool linesWritten(qint64 id);
    // A kept download is no longer needed.
    bool drop(qint64 id);
    // None of a reader's kept downloads is needed (its memory was erased). Inside a download's
    // transaction it goes with the rows.
    bool dropReader(qint16 device);

    // Rows added since begin() (kept after a commit()).
    int added() const { return m_added; }
    // Why the last call failed.
    int errorNumber() const { return m_errorNumber; }
    QString errorText() const { return m_errorText; }
    platform::db::Reason reason() const { return m_reason; }

    UserLookup &lookup() { return m_lookup; }

private:
    bool fail(int number, const QString &text, platform::db::Reason reason);
    // The connection's error as this store's; false.
    bool failFromConnection();
    // The journal and marks tables exist (made when missing).
    bool haveJournal();
    bool haveTable(const QString &table, const QString &columns);
    bool dropMarks();
    bool readJournal(const QString &where, const QVariantList &params,
                     QList<StoredDownload> &downloads);
    bool journalChange(const QString &statement, const QVariantList &params);

    platform::db::Connection &m_connection;
    UserLookup m_lookup;
    QHash<qint32, qint32> m_ids; // the users of the cards of the open download
    std::unique_ptr<platform::db::PreparedQuery> m_insert;
    std::optional<platform::db::WorkCache> m_cache; // while a download is open
    bool m_open = false;
    bool m_haveJournal = false;
    int m_added = 0;
    qint64 m_firstRow = 0; // [Kayit No] of the download's first row
    int m_committed = 0;   // rows of the last commit
    qint64 m_kept = 0;     // id of the download the last commit kept
    qint64 m_keptPending = 0;
    int m_errorNumber = 0;
    QString m_errorText;
    platform::db::Reason m_reason = platform::db::Reason::None;
};
