#pragma once

// The access-record text files: every downloaded record as one line in AccessFile.txt (the
// card as the reader's 10-digit number) and AccessFile2.txt (the card's low 16 bits), each
// with a daily copy in the program folder's Yedek folder named by the PC's date at the
// moment the line is written. Every line is its own open, append and close, so the
// administration program and the record collector can append to the same files. The Yedek
// folder belongs to the installation: without it no daily copy is written. Failures are
// not reported.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>

namespace reader {

class AccessRecordFiles {
public:
    explicit AccessRecordFiles(const QString &programFolder) : m_folder(programFolder) {}

    // device: the reader that was polled; date and time: the record's pass time.
    void AppendAccessFile(qint16 device, qint32 card, qint16 passType, const QDate &date,
                          const QTime &time) const;
    void AppendAccessFile2(qint16 device, qint32 card, qint16 passType, const QDate &date,
                           const QTime &time) const;

    // "007,0000000123,1,2024/01/05,08:09:03" with the card field given, CR LF not included.
    static QByteArray AccessFileLine(qint16 device, const QString &cardField, qint16 passType,
                                     const QDate &date, const QTime &time);

private:
    void append(const QString &mainName, const QString &dailySuffix,
                const QByteArray &line) const;

    QString m_folder;
};

} // namespace reader
