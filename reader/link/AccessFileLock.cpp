/*
 * Places the lock file in the program folder and leaves locking to LockFile.
 */
#include "reader/link/AccessFileLock.h"

#include <QDir>

namespace reader {

AccessFileLock::AccessFileLock(const QString &programFolder)
    : LockFile(QDir(programFolder).filePath(fileName()))
{
}

} // namespace reader
