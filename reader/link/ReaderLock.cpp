/*
 * Turns a reader number and link address into one lock path, which the LockFile base is
 * constructed with.
 */
#include "reader/link/ReaderLock.h"

#include <QDir>

namespace reader {

ReaderLock::ReaderLock(const QString &programFolder, qint16 device, const QString &address)
    : LockFile(QDir(programFolder).filePath(fileName(device, address)))
{
}

QString ReaderLock::fileName(qint16 device, const QString &address)
{
    QString name = address;
    for (QChar &c : name) {
        // ASCII ranges only, so "/dev/ttyS0" becomes "_dev_ttyS0" and accented letters become "_".
        const bool kept = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.')
            || c == QLatin1Char('-');
        if (!kept)
            c = QLatin1Char('_');
    }
    // Three digits is a minimum: 7 gives "007", 1234 stays whole.
    return QStringLiteral("Reader-%1-%2.lck").arg(int(device), 3, 10, QLatin1Char('0')).arg(name);
}

} // namespace reader
