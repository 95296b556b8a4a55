#pragma once

// The access-record text files are written by one program at a time: a download holds this
// lock from its first row to its last line, so that no other program appends in between, and
// what a program cuts back or writes again is only ever its own or an unfinished download's.
// The lock is the system's lock on AccessFile.lck in the program folder, held through an open
// file: it goes with the program, however the program ends.

#include <QString>

namespace reader {

class AccessFileLock {
public:
    enum class Result {
        Held,     // this download holds the files
        InUse,    // another program held them for the whole wait
        NoAccess, // the lock file cannot be made or opened
    };

    explicit AccessFileLock(const QString &programFolder);
    ~AccessFileLock();
    AccessFileLock(const AccessFileLock &) = delete;
    AccessFileLock &operator=(const AccessFileLock &) = delete;

    static QString fileName() { return QStringLiteral("AccessFile.lck"); }

    // Takes the lock, waiting up to waitMs for another program to let it go; the window's
    // events run meanwhile.
    Result acquire(qint64 waitMs);
    // Lets it go (also at destruction).
    void release();
    bool isHeld() const { return m_held; }

private:
    QString m_path;
    int m_fd = -1;
    bool m_held = false;
};

} // namespace reader
