#pragma once

// A lock shared between the programs of one program folder: the system's lock on a file,
// held through an open file, so it goes with the program however the program ends. The
// files lock and the per-reader locks are made of it.

#include <QString>

namespace reader {

class LockFile {
public:
    enum class Result {
        Held,     // this program holds the lock
        InUse,    // another program held it for the whole wait
        NoAccess, // the lock file cannot be made or opened
    };

    explicit LockFile(const QString &path);
    ~LockFile();
    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;

    // Takes the lock, waiting up to waitMs for another program to let it go; the window's
    // events run meanwhile.
    [[nodiscard]] Result acquire(qint64 waitMs);
    // Lets it go (also at destruction).
    void release();
    bool isHeld() const { return m_held; }
    QString path() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
    bool m_held = false;
};

} // namespace reader
