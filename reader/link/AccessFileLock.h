#pragma once

// The access-record text files are written by one program at a time: a download holds this
// lock from its first row to its last line, so that no other program appends in between, and
// what a program cuts back or writes again is only ever its own or an unfinished download's.
// The lock is the system's lock on AccessFile.lck in the program folder (LockFile). A download
// takes it while it holds its reader's lock (ReaderLock), never the other way round.

#include "reader/link/LockFile.h"

namespace reader {

class AccessFileLock : public LockFile {
public:
    explicit AccessFileLock(const QString &programFolder);

    static QString fileName() { return QStringLiteral("AccessFile.lck"); }
};

} // namespace reader
