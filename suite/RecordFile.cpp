#include "suite/RecordFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace {

// The bytes beyond the record go over in pieces of this size.
constexpr qint64 kCopyPiece = 1 << 20;

} // namespace

RecordFile::RecordFile(const QString &path, bool ownerOnly)
    : m_path(path), m_ownerOnly(ownerOnly)
{
}

QFileDevice::Permissions RecordFile::createPermissions() const
{
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    return m_ownerOnly ? owner : owner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
}

QByteArray RecordFile::read(qsizetype maxBytes) const
{
    QFile file(m_path);
    if (!file.exists()) {
        // Created empty, as the program has always done for a missing settings file.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, createPermissions()))
            file.close();
        return {};
    }
    if (maxBytes <= 0 || !file.open(QIODevice::ReadOnly))
        return {};
    return file.read(maxBytes);
}

bool RecordFile::write(const QByteArray &record, platform::db::Reason *reason) const
{
    using platform::db::Reason;
    // The system's reason for the step that has just failed.
    const auto failed = [reason](Reason why) {
        if (reason)
            *reason = why;
        return false;
    };
    const auto systemFailure = [&failed] { return failed(platform::db::reasonOfSystemError(errno)); };

    const QFileInfo info(m_path);
    QFile old(m_path);
    if (info.exists()) {
        // A read-only file keeps its content, as it would with an in-place write.
        const auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup
                              | QFileDevice::WriteOther;
        if (!info.isWritable() || !(info.permissions() & anyWrite))
            return failed(Reason::ReadOnly);
        errno = 0;
        if (!old.open(QIODevice::ReadOnly))
            return systemFailure();
    }

    QSaveFile file(m_path);
    errno = 0;
    // Unbuffered: a write that the disk refuses fails at once, with the system's reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return systemFailure();
    if (m_ownerOnly || !info.exists())
        file.setPermissions(createPermissions());
    bool written = file.write(record) == record.size();
    if (written && old.isOpen() && old.size() > record.size() && old.seek(record.size())) {
        // One buffer serves every piece: nothing is allocated again per piece.
        QByteArray piece(kCopyPiece, Qt::Uninitialized);
        while (written && !old.atEnd()) {
            const qint64 got = old.read(piece.data(), piece.size());
            written = got > 0 && file.write(piece.constData(), got) == got;
        }
    }
    if (!written) {
        const int error = errno;
        file.cancelWriting();
        errno = error;
        return systemFailure();
    }
    errno = 0;
    if (!file.commit())
        return systemFailure();
    if (reason)
        *reason = Reason::None;
    return true;
}
