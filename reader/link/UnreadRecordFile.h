#pragma once

// What a reader's record stream held that became no record: kept as the reader sent it in
// AccessFileUnread.txt in the program folder, so that nothing the reader gave is lost when its
// memory is erased. One line a part: the polled reader (3 digits), the date and time the part
// was read ("yyyy/MM/dd,hh:mm:ss") and the part itself, comma-separated, ended by CR LF; in the
// part, control characters and "\" are written as "\xHH". The lines of one download are all
// written, or none is.

#include "reader/link/OfflineStream.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace reader {

class LineFile;

class UnreadRecordFile {
public:
    static QString fileName() { return QStringLiteral("AccessFileUnread.txt"); }

    explicit UnreadRecordFile(const QString &programFolder);
    ~UnreadRecordFile();

    // Appends a line for each part; false when they are not all in the file (then none is).
    bool append(qint16 device, const QList<UnreadText> &parts);
    // Takes the lines of the last append out again.
    bool cutBack();

    // "007,2024/12/15,10:30:05,$DD007...**", CR LF not included.
    static QByteArray line(qint16 device, const UnreadText &part);

private:
    std::unique_ptr<LineFile> m_file;
    qint64 m_mark = -1;
};

} // namespace reader
