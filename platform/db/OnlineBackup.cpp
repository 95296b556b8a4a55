#include "platform/db/OnlineBackup.h"

#include "platform/db/Connection.h"
#include "platform/db/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace platform::db {

namespace {

bool failed(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool OnlineBackup::copy(Connection &source, const QString &targetPath, QString *error)
{
    Session &session = *source.m_session;
    if (!session.isOpen())
        return failed(error, QStringLiteral("The connection is closed"));
    const QFileInfo target(targetPath);
    if (target.exists())
        return failed(error, QStringLiteral("File '%1' already exists").arg(targetPath));
    if (!target.dir().exists())
        return failed(error, QStringLiteral("Folder '%1' does not exist").arg(target.dir().path()));

    const QString partPath = targetPath + QStringLiteral(".part");
    QFile::remove(partPath);
    sqlite3 *copyDb = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(partPath).constData(), &copyDb,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        const QString text = QString::fromUtf8(sqlite3_errmsg(copyDb));
        sqlite3_close(copyDb);
        QFile::remove(partPath);
        return failed(error, text);
    }
    QFile::setPermissions(partPath, QFile::ReadOwner | QFile::WriteOwner);

    QString text;
    sqlite3_backup *backup = sqlite3_backup_init(copyDb, "main", session.handle(), "main");
    if (!backup) {
        text = QString::fromUtf8(sqlite3_errmsg(copyDb));
    } else {
        // All pages in one step: the copy is of one moment, whatever else writes meanwhile.
        const int rc = sqlite3_backup_step(backup, -1);
        if (sqlite3_backup_finish(backup) != SQLITE_OK || rc != SQLITE_DONE)
            text = QString::fromUtf8(sqlite3_errstr(rc));
    }
    if (sqlite3_close(copyDb) != SQLITE_OK && text.isEmpty())
        text = QStringLiteral("The copy could not be closed");
    // rename() never replaces an existing file: a backup made meanwhile under the same name
    // is kept.
    if (text.isEmpty() && !QFile::rename(partPath, targetPath))
        text = QStringLiteral("File '%1' could not be written").arg(targetPath);
    if (!text.isEmpty()) {
        QFile::remove(partPath);
        return failed(error, text);
    }
    return true;
}

} // namespace platform::db
