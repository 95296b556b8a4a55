/*
 * Opens one SQLite database, gives its connection the Jet collation, LIKE and date conversion, and
 * turns SQLite's failures into the layer's error numbers, texts and reasons. The free functions
 * are mostly callbacks that SQLite runs in the middle of a statement; the busy handler and
 * jet_hidden receive the Session as their user data. While another program holds a lock, SQLite
 * calls waitForLock repeatedly from inside the blocked call, and whoever made that call reports
 * its return through lockWaitOver. classify reads the error last kept by the handle, so it has to
 * run before another call on the same handle replaces it.
 */
#include "platform/db/Session.h"

#include "platform/db/Error.h"
#include "platform/db/JetDate.h"
#include "platform/db/JetSql.h"
#include "platform/db/JetText.h"
#include "platform/db/LockWait.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <sqlite3.h>

namespace platform::db {

namespace {

// The view points into memory that SQLite owns, so it must not outlive the callback. The text is
// fetched before its size so that the byte count belongs to the UTF-16 form: 6 bytes are 3
// characters. A null value gives a null view.
QStringView textOf(sqlite3_value *v)
{
    const void *p = sqlite3_value_text16(v);
    const int bytes = sqlite3_value_bytes16(v);
    return p ? QStringView(static_cast<const QChar *>(p), bytes / 2) : QStringView();
}

// SQLite hands over byte lengths and texts without a closing zero. The sign of the result is the
// order, and 0 also means equal for a unique index in this collation, so indexes already stored
// depend on this order staying the same.
int compareJet(void *, int aLen, const void *a, int bLen, const void *b)
{
    return JetText::compareUtf8(static_cast<const char *>(a), aLen, static_cast<const char *>(b), bLen);
}

// like(pattern, text) is how SQLite runs "text LIKE pattern".
void likeJet(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // A null on either side gives null and not 0, so that NOT LIKE does not select the row either.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString pattern = textOf(argv[0]).toString();
    sqlite3_result_int(ctx, JetText::like(textOf(argv[1]), pattern) ? 1 : 0);
}

// jet_sortkey(text): bytes that sort as the text does in the collation JET; other values as
// they are (a null first, numbers before texts as the collation has them).
void sortKey(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const QByteArray key = JetText::sortKeyUtf8(text, sqlite3_value_bytes(argv[0]));
    // The key is a blob, which SQLite compares byte by byte and places after nulls and numbers.
    // SQLITE_TRANSIENT makes SQLite copy it before the local array goes.
    sqlite3_result_blob(ctx, key.constData(), int(key.size()), SQLITE_TRANSIENT);
}

void cdate(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QDateTime value = JetDate::parse(textOf(argv[0]).toString());
    if (!value.isValid()) {
        // classify recognises this message by its beginning, "jet: type mismatch", and reports
        // TypeMismatch; change the two together.
        sqlite3_result_error(ctx, "jet: type mismatch in CDate", -1);
        return;
    }
    const QByteArray text = JetDate::toStorage(value).toUtf8();
    sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

void hidden(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto *session = static_cast<const Session *>(sqlite3_user_data(ctx));
    sqlite3_result_int(ctx, session->isHidden(sqlite3_value_int64(argv[0])) ? 1 : 0);
}

// Gives what follows the prefix in the message, or an empty text when the prefix is not there.
// With a prefix "size:", for example, "CHECK constraint failed: size:Name" gives "Name".
QString checkedColumn(const QString &message, const QString &prefix)
{
    const qsizetype at = message.indexOf(prefix);
    return at < 0 ? QString() : message.mid(at + prefix.size());
}

// Another program (the collector, or CardAdmin's purge) may hold the database for as long as
// it takes to store a whole download.
int g_busyTimeoutMs = 60000;

// How often the observer hears of a wait, and the longest single sleep.
constexpr qint64 kTellEveryMs = 250;
constexpr int kSleepMs = 20;

// A result of 1 makes SQLite try the lock again; 0 makes the waiting call fail with SQLITE_BUSY.
int busyHandler(void *session, int attempt)
{
    return static_cast<Session *>(session)->waitForLock(attempt) ? 1 : 0;
}

// Whether this process may write path now (its effective rights, as a write would use them).
bool writable(const QByteArray &path)
{
    return ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) == 0;
}

// Looks first at whether the file and its folder can be written, then at the error numbers. The
// folder counts because SQLite creates its journal beside the database.
Reason diskReason(sqlite3 *db)
{
    // The error numbers SQLite keeps may be those of an earlier failure: a database file or
    // folder that cannot be written now is said as such.
    const char *file = sqlite3_db_filename(db, "main");
    // The name is empty for a database in memory or a temporary one, which has no file to test.
    if (file && *file) {
        const QFileInfo info(QString::fromUtf8(file));
        if (info.exists() && (!writable(QFile::encodeName(info.filePath()))
                              || !writable(QFile::encodeName(info.absolutePath()))))
            return Reason::ReadOnly;
    }
    // The database file's own last failure, else the system's error number read after it.
    int fileError = 0;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &fileError);
    const Reason reason = reasonOfSystemError(fileError);
    return reason != Reason::Other ? reason : reasonOfSystemError(sqlite3_system_errno(db));
}

} // namespace

int Session::busyTimeoutMs()
{
    return g_busyTimeoutMs;
}

// One value serves all sessions of the process. waitForLock reads it on each pass, so a change
// also applies to a wait already under way.
void Session::setBusyTimeoutMs(int ms)
{
    g_busyTimeoutMs = ms;
}

bool Session::waitForLock(int attempt)
{
    // A view reading its model does not wait: its rows come when the lock has gone.
    if (LockWait::quiet()) {
        LockWait::retryLater();
        return false;
    }
    // SQLite counts attempts from 0 for each lock it meets, so a new lock restarts the clock and
    // its full time limit.
    if (attempt == 0 || !m_lockWait.isValid()) {
        m_lockWait.start();
        m_lastToldMs = -1;
    }
    const qint64 waited = m_lockWait.elapsed();
    if (waited >= g_busyTimeoutMs)
        return false;
    // Raised before the observer and the paint run, because both may lead to code that wants this
    // database; SqliteStatement tests the flag and refuses instead of entering SQLite again.
    m_inBusyHandler = true;
    // The first pass tells at once because m_lastToldMs is -1. After a report at 0 ms, a pass at
    // 240 ms stays silent and one at 260 ms reports again.
    if (m_lastToldMs < 0 || waited - m_lastToldMs >= kTellEveryMs) {
        m_lastToldMs = waited;
        LockWait::told(int(waited));
    }
    // The last sleep is cut to the time left: with a limit of 60000 ms and 59990 ms waited, it
    // lasts 10 ms.
    QThread::msleep(ulong(qMin<qint64>(kSleepMs, g_busyTimeoutMs - waited)));
    LockWait::paintWhenDue();
    m_inBusyHandler = false;
    return true;
}

// Does nothing when no wait is running, so it can follow any call that might have waited. The
// state is cleared before LockWait hears of the end, and it is told whether this wait had been
// reported.
void Session::lockWaitOver()
{
    if (!m_lockWait.isValid())
        return;
    m_lockWait.invalidate();
    const bool told = m_lastToldMs >= 0;
    m_lastToldMs = -1;
    LockWait::ended(told);
}

Session::~Session()
{
    close();
}

// Closes what was open, checks the path, opens the handle, registers the functions and then probes
// the file. After a failure the session is closed; errorNumber and errorText are written only
// then, while reason is set to Other even on success.
bool Session::open(const QString &path, bool create, int *errorNumber, QString *errorText,
                   Reason *reason, bool readOnly)
{
    close();
    const QFileInfo info(path);
    *reason = Reason::Other;
    if (!create && !info.isFile()) {
        *errorNumber = Error::GeneralFailure;
        *reason = !info.exists() ? (QFileInfo(info.absolutePath()).isDir() ? Reason::FileMissing
                                                                          : Reason::FolderMissing)
                                 : Reason::NotAFile;
        *errorText = QStringLiteral("Could not find file '%1'").arg(path);
        return false;
    }
    // An existing file is refused here, which also matters further down: a failed probe removes
    // the file when create is set.
    if (create && info.exists()) {
        *errorNumber = Error::GeneralFailure;
        *errorText = QStringLiteral("File '%1' already exists").arg(path);
        return false;
    }
    if (!create && !info.isReadable()) {
        *errorNumber = Error::GeneralFailure;
        *reason = Reason::NoAccess;
        *errorText = QStringLiteral("Cannot read '%1'").arg(path);
        return false;
    }
    const int flags = readOnly ? SQLITE_OPEN_READONLY
                               : SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK) {
        *errorNumber = Error::GeneralFailure;
        // SQLite usually returns a handle even when opening fails. It holds the error and still
        // has to be closed; only the reason is taken from classify, as the number and text are set
        // here.
        if (db) {
            int number = 0;
            QString text;
            classify(db, &number, &text, reason);
        }
        *errorText = QStringLiteral("Cannot open '%1': %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_close(db);
        return false;
    }
    m_db = db;
    sqlite3_extended_result_codes(m_db, 1);
    // Installed before the probe, so that the probe already waits for a lock.
    sqlite3_busy_handler(m_db, busyHandler, this);
    const int utf8 = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // SQLite does not keep collations and functions in the file, so each new connection must
    // register them before a statement uses them.
    sqlite3_create_collation_v2(m_db, "JET", SQLITE_UTF8, nullptr, compareJet, nullptr);
    sqlite3_create_function_v2(m_db, "like", 2, utf8, nullptr, likeJet, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(m_db, "jet_cdate", 1, utf8, nullptr, cdate,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(m_db, "jet_sortkey", 1, utf8, nullptr, sortKey, nullptr, nullptr, nullptr);
    // Not marked deterministic, unlike the others: the same rowid gives another answer once
    // setHiddenRows has changed the set.
    sqlite3_create_function_v2(m_db, "jet_hidden", 1, SQLITE_UTF8, this, hidden, nullptr, nullptr, nullptr);

    // A file that is no SQLite database fails here, not at the first query; so does one that
    // another program holds locked for longer than the wait.
    const int probe = sqlite3_exec(m_db, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    lockWaitOver();
    if (probe != SQLITE_OK) {
        // Extended result codes are on, and the primary code is their low byte:
        // SQLITE_BUSY_RECOVERY is 261, and 261 & 0xFF is 5, SQLITE_BUSY.
        if ((probe & 0xFF) == SQLITE_BUSY || (probe & 0xFF) == SQLITE_LOCKED) {
            *errorNumber = Error::Locked;
            *reason = Reason::InUse;
            *errorText = QStringLiteral("'%1' is locked by another program").arg(path);
        } else {
            int number = 0;
            QString text;
            classify(m_db, &number, &text, reason);
            *errorNumber = Error::GeneralFailure;
            *errorText = QStringLiteral("'%1' is not a database: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(m_db)));
        }
        close();
        if (create)
            QFile::remove(path);
        return false;
    }
    if (create)
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

void Session::close()
{
    // sqlite3_close_v2 accepts a handle with statements still open and frees it when the last of
    // them is finalized.
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

// number and text must be given; reason may be null. A closed session is answered without asking
// SQLite.
void Session::lastError(int *number, QString *text, Reason *reason) const
{
    Reason ignored = Reason::None;
    if (!reason)
        reason = &ignored;
    if (!m_db) {
        *number = Error::ObjectClosed;
        *text = QStringLiteral("The connection is closed");
        *reason = Reason::Other;
        return;
    }
    classify(m_db, number, text, reason);
}

// Goes from the most exact evidence to the least: the extended code for constraints, then the
// primary code, then the wording of the message. The wording is needed because SQLite reports a
// missing table, a missing column and a syntax error with the same code, SQLITE_ERROR.
void Session::classify(sqlite3 *db, int *number, QString *text, Reason *reason)
{
    const int code = sqlite3_extended_errcode(db);
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    *text = message;
    *reason = Reason::Other;
    switch (code) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        *number = Error::DuplicateKey;
        *reason = Reason::Duplicate;
        *text = QStringLiteral("The changes were not made because they would create duplicate values in "
                               "the index or primary key (%1)")
                    .arg(message);
        return;
    case SQLITE_CONSTRAINT_NOTNULL:
        *number = Error::GeneralFailure;
        *text = QStringLiteral("A required field cannot hold Null (%1)").arg(message);
        return;
    case SQLITE_CONSTRAINT_CHECK: {
        // SQLite's message carries the name of the failed constraint, so a prefix in that name
        // tells a type check from a size check and the rest names the column. A check with neither
        // prefix is a general failure.
        const QString typeColumn = checkedColumn(message, JetSql::typeCheckPrefix());
        const QString sizeColumn = checkedColumn(message, JetSql::sizeCheckPrefix());
        if (!typeColumn.isEmpty()) {
            *number = Error::TypeMismatch;
            *text = QStringLiteral("Data type mismatch in field '%1'").arg(typeColumn);
            *reason = Reason::WrongType;
        } else if (!sizeColumn.isEmpty()) {
            *number = Error::Overflow;
            *text = QStringLiteral("The value is too large for field '%1'").arg(sizeColumn);
            *reason = Reason::TooLarge;
        } else {
            *number = Error::GeneralFailure;
        }
        return;
    }
    default:
        break;
    }
    // For example SQLITE_IOERR_WRITE, 778, becomes 10, SQLITE_IOERR, so the variants of an error
    // share one branch.
    const int primary = code & 0xFF;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        *number = Error::Locked;
        *reason = Reason::InUse;
    } else if (primary == SQLITE_READONLY) {
        *number = Error::GeneralFailure;
        *reason = Reason::ReadOnly;
    } else if (primary == SQLITE_FULL) {
        *number = Error::GeneralFailure;
        *reason = Reason::DiskFull;
    } else if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) {
        *number = Error::GeneralFailure;
        *reason = Reason::NotADatabase;
    } else if (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) {
        *number = Error::GeneralFailure;
        *reason = diskReason(db);
    } else if (message.startsWith(QLatin1String("no such table")))
        *number = Error::MissingTable;
    else if (message.startsWith(QLatin1String("no such column")))
        *number = Error::MissingValue;
    else if (message.contains(QLatin1String("syntax error")) || message.contains(QLatin1String("incomplete input")))
        *number = Error::SyntaxError;
    else if (message.startsWith(QLatin1String("jet: type mismatch"))) {
        *number = Error::TypeMismatch;
        *reason = Reason::WrongType;
    } else {
        *number = Error::GeneralFailure;
    }
}

} // namespace platform::db
