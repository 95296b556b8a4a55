#pragma once

// The access-record text files: every downloaded record as one line in AccessFile.txt (the
// card as the reader's 10-digit number) and AccessFile2.txt (the card's low 16 bits), each
// with a daily copy in the program folder's Yedek folder named by the PC's date at the
// moment the line is written. A file is opened at its first line and kept open for the
// download (the object's life or close()); a daily file is closed and the next one opened
// when the date in its name changes. Every line goes to the system in one appending write as
// it is written, so the administration program and the record collector can append to the
// same files, and a line is written whole or not at all (LineFile). The Yedek folder belongs
// to the installation: without it no daily copy is written, without a word. Any other file
// that cannot be opened (read-only, a folder of that name) gets no line and counts as failed;
// it is not tried again until its name changes.
//
// A download's lines go to the daily files of one day (setDay), so that what a download
// wrote is known from the files' sizes before it (DownloadLines), and are gathered (gather()):
// a file's lines go to the system in blocks of whole lines, one appending write a block, so
// two programs still never mix their lines. failed() says whether a line did not go in whole.

#include "platform/db/Error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <array>
#include <memory>

namespace reader {

class LineFile;

class AccessRecordFiles {
public:
    explicit AccessRecordFiles(const QString &programFolder);
    ~AccessRecordFiles();
    AccessRecordFiles(const AccessRecordFiles &) = delete;
    AccessRecordFiles &operator=(const AccessRecordFiles &) = delete;

    // device: the reader that was polled; date and time: the record's pass time.
    void AppendAccessFile(qint16 device, qint32 card, qint16 passType, const QDate &date,
                          const QTime &time) const;
    void AppendAccessFile2(qint16 device, qint32 card, qint16 passType, const QDate &date,
                           const QTime &time) const;

    // Both procedures for one record with one reading of the PC clock for the daily names:
    // what a download writes per record.
    void AppendRecord(qint16 device, qint32 card, qint16 passType, const QDate &date,
                      const QTime &time) const;

    // Closes the four files; the next line opens them again.
    void close() const;

    // The daily files are those of day from now on, whatever the PC's date.
    void setDay(const QDate &day) const;
    // From now on the lines are gathered and written in blocks; close(), failed() and the
    // end of the object write what is gathered.
    void gather() const { m_gathering = true; }
    // A line went into a file only in part (and was cut back there), or a file other than a
    // daily copy without its Yedek folder could not be opened; what is gathered is written
    // first.
    bool failed() const;
    // A block written so far did not go in whole: the lines still to come are not worth it.
    bool failing() const { return m_failed; }
    // The first file that failed, and why.
    const QString &failedPath() const { return m_failedPath; }
    platform::db::Reason failedReason() const { return m_failedReason; }

    // The four files of a day: AccessFile.txt, its daily copy, AccessFile2.txt, its daily copy.
    static QStringList paths(const QString &programFolder, const QDate &day);

    // "007,0000000123,1,2024/01/05,08:09:03" with the card field given, CR LF not included.
    static QByteArray AccessFileLine(qint16 device, const QString &cardField, qint16 passType,
                                     const QDate &date, const QTime &time);

private:
    // One of the four files as it stands open (or failed to open) under its current name.
    struct OpenFile {
        QString path;
        std::unique_ptr<LineFile> file; // null when the open failed
        QByteArray gathered;            // lines not written yet
    };
    enum Slot { Main1, Daily1, Main2, Daily2 };

    // The daily names' folder and date part for the PC's date now (or the day set).
    const QString &dayPath() const;
    static QString dayPathOf(const QString &programFolder, const QDate &day);
    // One line, its CR LF included, into a main file and its daily copy.
    void append(Slot main, const QString &mainName, Slot daily, const QString &dailySuffix,
                const QString &dayPath, QByteArrayView text) const;
    void write(Slot slot, const QString &path, QByteArrayView text) const;
    // Writes the lines gathered for one file, or for all.
    void writeGathered(OpenFile &open) const;
    void writeGathered() const;
    void fail(const QString &path, platform::db::Reason reason) const;

    QString m_folder;
    mutable std::array<OpenFile, 4> m_files;
    mutable std::array<QString, 4> m_mainPaths;
    mutable std::array<QString, 4> m_dailyPaths; // the daily names, made from m_dailyOf
    mutable std::array<QString, 4> m_dailyOf;
    mutable QDate m_day;
    mutable QString m_dayPath; // the folder and date part of the daily names
    mutable bool m_daySet = false;
    mutable bool m_failed = false;
    mutable QString m_failedPath;
    mutable platform::db::Reason m_failedReason = platform::db::Reason::None;
    mutable bool m_gathering = false;

};

} // namespace reader
