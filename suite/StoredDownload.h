#pragma once

// One reader's download as its store left it, kept in the main database in the same
// transaction as its AccessDatas rows: until its text lines are all written and, when the
// reader is to be erased, until the reader has acknowledged the erase. A program that ended
// between the rows and the last line leaves it with its lines unwritten, and the next store
// writes them again from here; a reader that was not erased sends the same records again, and
// the next download from it finds them here and does not store them twice.

#include <QByteArray>
#include <QDate>
#include <QList>

struct StoredDownload {
    qint64 id = 0;           // numbered by the database
    qint16 device = 0;       // the polled reader
    QByteArray records;      // the records stored, as the reader sent them, in stream order
    QByteArray unread;       // the download's lines of AccessFileUnread.txt
    QDate day;               // the day of the daily files its lines go to
    QList<qint64> sizes;     // the text files' sizes before its lines
    bool linesWritten = false;
    bool erase = false;      // the reader is to be erased once the lines are written
};
