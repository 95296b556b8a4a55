#include "platform/db/OnlineBackup.h"

#include "platform/db/Connection.h"
#include "platform/db/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace platform::db {

namespace {

OnlineBackup::Result failed(Reason reason, const QString &text)
{
    return {false, reason, text};
}

// The partial copy and every file SQLite keeps beside it while writing.
void removeCopy(const QString &path)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

} // namespace

OnlineBackup::Result OnlineBackup::copy(Connection &source, const QString &targetPath)
{
    Session &session = *source.m_session;
    if (!session.isOpen())
        return failed(Reason::Other, QStringLiteral("The connection is closed"));
    const QFileInfo target(targetPath);
    if (target.exists())
        return failed(Reason::Other, QStringLiteral("File '%1' already exists").arg(targetPath));
    if (!target.dir().exists())
        return failed(Reason::FolderMissing,
                      QStringLiteral("Folder '%1' does not exist").arg(target.dir().path()));

    const QString partPath = targetPath + QStringLiteral(".part");
    removeCopy(partPath);
    sqlite3 *copyDb = nullptr;
    Result result{true, Reason::None, QString()};
    // The failure as the copy's handle tells it.
    auto copyFailed = [&result, &copyDb]() {
        int number = 0;
        result.ok = false;
        Session::classify(copyDb, &number, &result.text, &result.reason);
    };
    if (sqlite3_open_v2(QFile::encodeName(partPath).constData(), &copyDb,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        copyFailed();
    } else {
        QFile::setPermissions(partPath, QFile::ReadOwner | QFile::WriteOwner);
        sqlite3_backup *backup = sqlite3_backup_init(copyDb, "main", session.handle(), "main");
        if (!backup) {
            copyFailed();
        } else {
            // All pages in one step: the copy is of one moment, whatever else writes meanwhile.
            // Another program's lock on the source is waited for as by any statement.
            const int rc = sqlite3_backup_step(backup, -1);
            session.lockWaitOver();
            // The copy's own failure (and the system's reason for it) reaches its handle here.
            const int finished = sqlite3_backup_finish(backup);
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                result = failed(Reason::InUse, QString::fromUtf8(sqlite3_errstr(rc)));
            else if (rc != SQLITE_DONE || finished != SQLITE_OK)
                copyFailed();
        }
    }
    if (sqlite3_close(copyDb) != SQLITE_OK && result.ok)
        result = failed(Reason::Other, QStringLiteral("The copy could not be closed"));
    // rename() never replaces an existing file: a backup made meanwhile under the same name
    // is kept.
    if (result.ok && !QFile::rename(partPath, targetPath))
        result = failed(Reason::Other, QStringLiteral("File '%1' could not be written").arg(targetPath));
    if (!result.ok)
        removeCopy(partPath);
    return result;
}

} // namespace platform::db
