#include "reader/link/AccessRecordFiles.h"

#include "platform/clock/Clock.h"
#include "reader/link/CardIdCoding.h"
#include "reader/link/Formatters.h"
#include "reader/link/LineFile.h"

#include <QDir>
#include <QFileInfo>

namespace reader {

AccessRecordFiles::AccessRecordFiles(const QString &programFolder) : m_folder(programFolder) {}

AccessRecordFiles::~AccessRecordFiles()
{
    writeGathered();
}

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

namespace {

const QString kMain1 = QStringLiteral("AccessFile.txt");
const QString kMain2 = QStringLiteral("AccessFile2.txt");
const QString kDaily1 = QStringLiteral(".txt");
const QString kDaily2 = QStringLiteral("_2.txt");
// The most a file's gathered lines grow before they are written.
constexpr qsizetype GatheredBlock = 64 * 1024;

} // namespace

void AccessRecordFiles::AppendAccessFile(qint16 device, qint32 card, qint16 passType,
                                         const QDate &date, const QTime &time) const
{
    append(Main1, kMain1, Daily1, kDaily1, dayPath(),
           AccessFileLine(device, CardIdCoding::toReaderDigits(card), passType, date, time));
}

void AccessRecordFiles::AppendAccessFile2(qint16 device, qint32 card, qint16 passType,
                                          const QDate &date, const QTime &time) const
{
    append(Main2, kMain2, Daily2, kDaily2, dayPath(),
           AccessFileLine(device, CardIdCoding::lowWordDigits(card), passType, date, time));
}

void AccessRecordFiles::AppendRecord(qint16 device, qint32 card, qint16 passType,
                                     const QDate &date, const QTime &time) const
{
    // The two lines differ in the card field only: "ddd," + card + ",p,date,time".
    const QByteArray frame = AccessFileLine(device, QString(), passType, date, time);
    const qsizetype comma = frame.indexOf(',');
    const QByteArray head = frame.left(comma + 1);
    const QByteArray tail = frame.mid(comma + 1);
    const QString &day = dayPath();
    append(Main1, kMain1, Daily1, kDaily1, day,
           head + CardIdCoding::toReaderDigits(card).toLatin1() + tail);
    append(Main2, kMain2, Daily2, kDaily2, day,
           head + CardIdCoding::lowWordDigits(card).toLatin1() + tail);
}

QString AccessRecordFiles::dayPathOf(const QString &programFolder, const QDate &day)
{
    return QDir(programFolder).filePath(QStringLiteral("Yedek/") + day.toString(QStringLiteral("dd-MM-yyyy")));
}

QStringList AccessRecordFiles::paths(const QString &programFolder, const QDate &day)
{
    const QString daily = dayPathOf(programFolder, day);
    return {QDir(programFolder).filePath(kMain1), daily + kDaily1,
            QDir(programFolder).filePath(kMain2), daily + kDaily2};
}

const QString &AccessRecordFiles::dayPath() const
{
    // Named by the PC's date now, not the record's: a run past midnight goes on in the next
    // day's file. QFile creates the file but never the Yedek folder.
    if (m_daySet)
        return m_dayPath;
    const QDate today = platform::Clock::instance().today();
    if (today != m_day) {
        m_day = today;
        m_dayPath = dayPathOf(m_folder, today);
    }
    return m_dayPath;
}

void AccessRecordFiles::setDay(const QDate &day) const
{
    m_daySet = true;
    m_day = day;
    m_dayPath = dayPathOf(m_folder, day);
}

bool AccessRecordFiles::failed() const
{
    writeGathered();
    return m_failed;
}

void AccessRecordFiles::close() const
{
    writeGathered();
    for (OpenFile &open : m_files) {
        open.file.reset();
        open.path.clear();
    }
}

void AccessRecordFiles::append(Slot main, const QString &mainName, Slot daily,
                               const QString &dailySuffix, const QString &dayPath,
                               const QByteArray &line) const
{
    const QByteArray text = line + "\r\n";
    if (m_mainPaths[main].isEmpty())
        m_mainPaths[main] = QDir(m_folder).filePath(mainName);
    write(main, m_mainPaths[main], text);
    write(daily, dayPath + dailySuffix, text);
}

void AccessRecordFiles::write(Slot slot, const QString &path, const QByteArray &text) const
{
    OpenFile &open = m_files[slot];
    if (open.path != path) {
        // A daily file of the next day: the last day's lines go first.
        writeGathered(open);
        open.path = path;
        open.file = std::make_unique<LineFile>(path);
        if (!open.file->open()) {
            open.file.reset();
            // Only a daily copy whose Yedek folder is missing is left out without a word.
            const bool daily = slot == Daily1 || slot == Daily2;
            if (!daily || QFileInfo(path).dir().exists())
                m_failed = true;
        }
    }
    if (!open.file)
        return;
    if (!m_gathering) {
        if (!open.file->append(text))
            m_failed = true;
        return;
    }
    open.gathered += text;
    if (open.gathered.size() >= GatheredBlock)
        writeGathered(open);
}

void AccessRecordFiles::writeGathered(OpenFile &open) const
{
    if (open.gathered.isEmpty())
        return;
    if (open.file && !open.file->append(open.gathered))
        m_failed = true;
    open.gathered.clear();
}

void AccessRecordFiles::writeGathered() const
{
    for (OpenFile &open : m_files)
        writeGathered(open);
}

} // namespace reader
