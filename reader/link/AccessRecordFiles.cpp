#include "reader/link/AccessRecordFiles.h"

#include "platform/clock/Clock.h"
#include "reader/link/CardIdCoding.h"
#include "reader/link/LineFile.h"

#include <QDir>
#include <QFileInfo>

namespace reader {

AccessRecordFiles::AccessRecordFiles(const QString &programFolder) : m_folder(programFolder) {}

AccessRecordFiles::~AccessRecordFiles()
{
    writeGathered();
}

namespace {

// The decimal text of value cut to its first width characters or "0"-filled in front (before
// a minus too), as FormatZeroPadded writes it, put at to; width characters.
char *zeroPadded(char *to, qint64 value, int width)
{
    char reversed[24];
    int n = 0;
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        reversed[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        reversed[n++] = '-';
    int at = 0;
    for (; at < width - n; ++at)
        to[at] = '0';
    for (int i = n - 1; at < width; --i)
        to[at++] = reversed[i];
    return to + width;
}

// ",p,yyyy/MM/dd,hh:mm:ss" put at to, the part of a line after the card field.
char *lineTail(char *to, qint16 passType, const QDate &date, const QTime &time)
{
    *to++ = ',';
    to = zeroPadded(to, passType, 1);
    *to++ = ',';
    to = zeroPadded(to, date.year(), 4);
    *to++ = '/';
    to = zeroPadded(to, date.month(), 2);
    *to++ = '/';
    to = zeroPadded(to, date.day(), 2);
    *to++ = ',';
    to = zeroPadded(to, time.hour(), 2);
    *to++ = ':';
    to = zeroPadded(to, time.minute(), 2);
    *to++ = ':';
    return zeroPadded(to, time.second(), 2);
}

} // namespace

QByteArray AccessRecordFiles::AccessFileLine(qint16 device, const QString &cardField,
                                             qint16 passType, const QDate &date,
                                             const QTime &time)
{
    char head[4];
    zeroPadded(head, device, 3);
    head[3] = ',';
    char tail[32];
    const char *end = lineTail(tail, passType, date, time);
    return QByteArray(head, 4) + cardField.toLatin1() + QByteArray(tail, end - tail);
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
           AccessFileLine(device, CardIdCoding::toReaderDigits(card), passType, date, time) + "\r\n");
}

void AccessRecordFiles::AppendAccessFile2(qint16 device, qint32 card, qint16 passType,
                                          const QDate &date, const QTime &time) const
{
    append(Main2, kMain2, Daily2, kDaily2, dayPath(),
           AccessFileLine(device, CardIdCoding::lowWordDigits(card), passType, date, time) + "\r\n");
}

void AccessRecordFiles::AppendRecord(qint16 device, qint32 card, qint16 passType,
                                     const QDate &date, const QTime &time) const
{
    // The two lines differ in the card field only: "ddd," + card + ",p,date,time" CR LF,
    // written in place, the card as the reader's number, then as its low 16 bits.
    char line[64];
    char *const cardField = zeroPadded(line, device, 3) + 1;
    line[3] = ',';
    char *end = lineTail(cardField + 10, passType, date, time);
    *end++ = '\r';
    *end++ = '\n';
    const QByteArrayView text(line, end - line);
    const QString &day = dayPath();
    zeroPadded(cardField, quint32(card), 10);
    append(Main1, kMain1, Daily1, kDaily1, day, text);
    zeroPadded(cardField, quint32(card) & 0xFFFFu, 10);
    append(Main2, kMain2, Daily2, kDaily2, day, text);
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
                               QByteArrayView text) const
{
    if (m_mainPaths[main].isEmpty())
        m_mainPaths[main] = QDir(m_folder).filePath(mainName);
    write(main, m_mainPaths[main], text);
    // The daily name is made again only when the day's part is another.
    if (!m_dailyOf[daily].isSharedWith(dayPath)) {
        m_dailyOf[daily] = dayPath;
        m_dailyPaths[daily] = dayPath + dailySuffix;
    }
    write(daily, m_dailyPaths[daily], text);
}

void AccessRecordFiles::write(Slot slot, const QString &path, QByteArrayView text) const
{
    OpenFile &open = m_files[slot];
    if (!open.path.isSharedWith(path) && open.path != path) {
        // A daily file of the next day: the last day's lines go first.
        writeGathered(open);
        open.path = path;
        open.file = std::make_unique<LineFile>(path);
        if (!open.file->open()) {
            const platform::db::Reason reason = open.file->failure();
            open.file.reset();
            // Only a daily copy whose Yedek folder is missing is left out without a word.
            const bool daily = slot == Daily1 || slot == Daily2;
            if (!daily || QFileInfo(path).dir().exists())
                fail(path, reason);
        }
    }
    if (!open.file)
        return;
    if (!m_gathering) {
        if (!open.file->append(text.toByteArray()))
            fail(path, open.file->failure());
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
        fail(open.path, open.file->failure());
    open.gathered.clear();
}

void AccessRecordFiles::fail(const QString &path, platform::db::Reason reason) const
{
    if (!m_failed) {
        m_failedPath = path;
        m_failedReason = reason;
    }
    m_failed = true;
}

void AccessRecordFiles::writeGathered() const
{
    for (OpenFile &open : m_files)
        writeGathered(open);
}

} // namespace reader
