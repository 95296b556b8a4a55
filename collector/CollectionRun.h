#pragma once

// The collector's one job: every active reader of the device table in ascending number is
// connected, its records are downloaded, written to the text files and stored in
// AccessDatas, and its memory erased, through the same download sequence as the
// administration program's. Each step leaves a line in the progress list. The run shows no
// message; a reader that fails is logged and the next one follows, and it is named again at
// the end (attentionLine()), so that its lines are read before the program ends.

#include "reader/link/OfflineLogTable.h"
#include "reader/link/RecordDownload.h"

#include <QList>
#include <QString>

#include <functional>

class AccessRecordStore;
class Devices;
class Language;

namespace platform::db {
class Connection;
}

namespace reader {
class JobLoop;
class ReaderLink;
}

namespace collector {

class CollectionRun {
public:
    CollectionRun(const QString &programFolder, const Devices &devices, const Language &language,
                  platform::db::Connection &mainConnection, reader::ReaderLink &link,
                  reader::OfflineLogTable &table);

    // A progress line is added; the last one is written anew (a step's count as it grows); a
    // device's row is marked.
    std::function<void(const QString &line)> logLine;
    std::function<void(const QString &line)> replaceLastLine;
    std::function<void(qint16 device)> markRow;
    // While a database step waits for another program's lock: a line saying so, with the
    // seconds waited, told about every quarter second; an empty line when the wait is over.
    // The program is inside the database call meanwhile: the line must be painted at once.
    std::function<void(const QString &line)> showWait;

    // The pause between the count and the download (a second by default).
    void setPauseMs(qint64 ms) { m_pauseMs = ms; }
    void setLimits(const reader::OfflineDownloadLimits &limits) { m_limits = limits; }

    // Visits every active reader; the links stay as they are afterwards.
    void run();

    // The readers of the last run that were not stored and erased (a link, count, download,
    // store or erase that failed) or whose stream had parts that became no record, in
    // ascending number. A reader with nothing new needs none.
    const QList<qint16> &needAttention() const { return m_needAttention; }
    // "Kontrol edilmesi gereken cihazlar: 3, 9" in the current language; empty when every
    // reader succeeded.
    QString attentionLine() const;

    // "Cihaz  7 : <step>": the word, a blank, the number with a blank for its sign, " : ",
    // the step text, each text in the current language.
    QString CollectorLogLine(qint16 device, const QString &step) const;

private:
    // One reader; true when it was stored and erased, or had nothing new, and every part of
    // its stream became a record.
    bool visit(qint16 device, reader::RecordDownload &download, AccessRecordStore &store,
               const reader::JobLoop &job);
    // The line of a reader's outcome; true when it was stored and erased or had nothing new.
    bool logOutcome(qint16 device, const reader::RecordDownloadResult &result,
                    const AccessRecordStore &store);
    // The wait line of the database's lock-wait observer (-1: the wait is over).
    void tellLockWait(int waitedMs);
    void log(qint16 device, const char *step);
    // A line whose text after the device's head is already in the current language.
    void logText(qint16 device, const QString &text);

    QString m_programFolder;
    const Devices &m_devices;
    const Language &m_language;
    platform::db::Connection &m_mainConnection;
    reader::ReaderLink &m_link;
    reader::OfflineLogTable &m_table;
    qint64 m_pauseMs = 1000;
    reader::OfflineDownloadLimits m_limits;
    // The reader being visited, for the wait line.
    qint16 m_device = 0;
    QList<qint16> m_needAttention;
};

} // namespace collector
