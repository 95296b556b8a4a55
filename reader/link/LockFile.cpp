/*
 * Holds a system file lock through an open descriptor, polling for it while events run. acquire
 * opens the file once and keeps the descriptor after InUse for a later try; release closes it.
 */
#include "reader/link/LockFile.h"

#include "platform/clock/Clock.h"
#include "reader/link/EventWait.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace reader {

namespace {

// Between two tries while another program holds the lock.
constexpr qint64 kRetryMs = 100;

} // namespace

LockFile::LockFile(const QString &path)
    : m_path(path)
{
}

LockFile::~LockFile()
{
    release();
}

// The lock is not counted: a second acquire returns Held at once, and one release lets it go. A
// waitMs of 0 makes a single try.
LockFile::Result LockFile::acquire(qint64 waitMs)
{
    if (m_held)
        return Result::Held;
    if (m_fd < 0) {
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_fd < 0)
            return Result::NoAccess;
    }
    const platform::Clock &clock = platform::Clock::instance();
    const qint64 deadline = clock.monotonicMs() + waitMs;
    for (;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            m_held = true;
            return Result::Held;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            return Result::NoAccess;
        const qint64 now = clock.monotonicMs();
        if (now >= deadline)
            return Result::InUse;
        EventWait wait;
        // The last pause is shortened to the deadline: a wait of 250 tries at about 0, 100, 200
        // and 250.
        wait.until(qMin(deadline, now + kRetryMs));
    }
}

void LockFile::release()
{
    if (m_fd >= 0) {
        // Closing the file lets the lock go.
        ::close(m_fd);
        m_fd = -1;
    }
    m_held = false;
}

} // namespace reader
