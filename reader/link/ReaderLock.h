#pragma once

// One reader is downloaded by one program at a time: a download holds its reader's lock from
// the count to the erase's answer, so that a second program never counts, downloads, stores
// or erases the same records meanwhile. The lock is a LockFile in the program folder named
// after the reader's number and the address its link is open to (ReaderLink's
// transportAddress), which both programs see alike for one reader however its address was
// typed. A download takes the text files' lock (AccessFileLock) only while it holds this one.

#include "reader/link/LockFile.h"

namespace reader {

class ReaderLock : public LockFile {
public:
    ReaderLock(const QString &programFolder, qint16 device, const QString &address);

    // "Reader-007-127.0.0.1_5600.lck": the number, and the address with every character that
    // is not a letter, a digit, "." or "-" as "_".
    static QString fileName(qint16 device, const QString &address);
};

} // namespace reader
