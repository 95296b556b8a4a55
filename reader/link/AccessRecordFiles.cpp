#include "reader/link/AccessRecordFiles.h"

#include "platform/clock/Clock.h"
#include "reader/link/CardIdCoding.h"
#include "reader/link/Formatters.h"

#include <QDir>
#include <QFile>

namespace reader {

namespace {

void appendLine(const QString &path, const QByteArray &line)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(line);
}

} // namespace

QByteArray AccessRecordFiles::AccessFileLine(qint16 device, const QString &cardField,
                                             qint16 passType, const QDate &date,
                                             const QTime &time)
{
    const QString line = FormatZeroPadded(device, 3) + QLatin1Char(',') + cardField
        + QLatin1Char(',') + FormatZeroPadded(passType, 1) + QLatin1Char(',')
        + FormatZeroPaddedVar(date.year(), 4) + QLatin1Char('/')
        + FormatZeroPaddedVar(date.month(), 2) + QLatin1Char('/')
        + FormatZeroPaddedVar(date.day(), 2) + QLatin1Char(',')
        + FormatZeroPaddedVar(time.hour(), 2) + QLatin1Char(':')
        + FormatZeroPaddedVar(time.minute(), 2) + QLatin1Char(':')
        + FormatZeroPaddedVar(time.second(), 2);
    return line.toLatin1();
}

void AccessRecordFiles::AppendAccessFile(qint16 device, qint32 card, qint16 passType,
                                         const QDate &date, const QTime &time) const
{
    append(QStringLiteral("AccessFile.txt"), QStringLiteral(".txt"),
           AccessFileLine(device, CardIdCoding::toReaderDigits(card), passType, date, time));
}

void AccessRecordFiles::AppendAccessFile2(qint16 device, qint32 card, qint16 passType,
                                          const QDate &date, const QTime &time) const
{
    append(QStringLiteral("AccessFile2.txt"), QStringLiteral("_2.txt"),
           AccessFileLine(device, CardIdCoding::lowWordDigits(card), passType, date, time));
}

void AccessRecordFiles::append(const QString &mainName, const QString &dailySuffix,
                               const QByteArray &line) const
{
    const QByteArray text = line + "\r\n";
    const QDir folder(m_folder);
    appendLine(folder.filePath(mainName), text);
    // Named by the PC's date now, not the record's: a run past midnight goes on in the next
    // day's file. QFile creates the file but never the Yedek folder.
    const QString day = platform::Clock::instance().now().date().toString(QStringLiteral("dd-MM-yyyy"));
    appendLine(folder.filePath(QStringLiteral("Yedek/") + day + dailySuffix), text);
}

} // namespace reader
