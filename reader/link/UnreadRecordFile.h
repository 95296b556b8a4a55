#pragma once

// What a reader's record stream held that became no record: kept as the reader sent it in
// AccessFileUnread.txt in the program folder, so that nothing the reader gave is lost when its
// memory is erased. One line a part: the polled reader (3 digits), the date and time the part
// was read ("yyyy/MM/dd,hh:mm:ss") and the part itself, comma-separated, ended by CR LF; in the
// part, control characters and "\" are written as "\xHH". The lines of one download are
// written with its other lines (DownloadLines), all or none.

#include "reader/link/OfflineStream.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace reader {

class UnreadRecordFile {
public:
    static QString fileName() { return QStringLiteral("AccessFileUnread.txt"); }

    // "007,2024/12/15,10:30:05,$DD007...**", CR LF not included.
    static QByteArray line(qint16 device, const UnreadText &part);
    // The lines of the parts, each with its CR LF.
    static QByteArray lines(qint16 device, const QList<UnreadText> &parts);
    // The part as a line writes it: the line without the reader and the time.
    static QByteArray written(const UnreadText &part);
    // The parts of lines as written, in order.
    static QList<QByteArray> writtenParts(const QByteArray &lines);
};

} // namespace reader
