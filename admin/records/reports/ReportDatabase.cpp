/*
 * Picks the database a report run reads, finds a folder for temporary files and reopens the report
 * connection on a given file. A file that does not open is reported, as a flag or as false, for
 * the caller to act on.
 */
#include "admin/records/reports/ReportDatabase.h"

#include "suite/MainData.h"
#include "suite/NumericText.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

using platform::db::Connection;

ReportConnectionChoice ReportConnectionChoice::choose(Connection &mainConnection, const QString &mainPath,
                                                     bool backupChosen, const QString &backupPath)
{
    ReportConnectionChoice source;
    source.m_connection = &mainConnection;
    source.m_path = mainPath;
    // A path of blanks counts as no backup chosen, so backupFailed() stays false.
    const QString path = NumericText::trimBlanks(backupPath);
    if (!backupChosen || path.isEmpty())
        return source;
    // Shared, so that copies of the choice keep the backup's connection alive and m_connection,
    // which points to it, stays valid.
    auto backup = std::make_shared<Connection>();
    if (backup->openReadOnly(path)) {
        source.m_backup = backup;
        source.m_connection = backup.get();
        source.m_path = path;
    } else {
        source.m_backupFailed = true;
    }
    return source;
}

QString ReportTemporaryFolder()
{
    const QString candidates[] = {qEnvironmentVariable("SQLITE_TMPDIR"), qEnvironmentVariable("TMPDIR"),
                                  QStringLiteral("/var/tmp"), QStringLiteral("/usr/tmp"), QStringLiteral("/tmp")};
    for (const QString &folder : candidates) {
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            continue;
        // Creating a file in a folder takes both write and search permission.
        if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0)
            return QDir::toNativeSeparators(folder);
    }
    return QDir::toNativeSeparators(QDir::currentPath());
}

ReportDataEnvironment::ReportDataEnvironment(const QString &programFolder)
    : m_path(QDir(programFolder).filePath(MainData::fileName()))
{
}

bool ReportDataEnvironment::pointAt(const QString &path)
{
    ConVERO.close();
    m_path = path;
    return ConVERO.openReadOnly(path);
}
