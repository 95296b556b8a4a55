#include "suite/RecordFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

bool RecordFile::write(const QByteArray &record) const
{
    const QFileInfo info(m_path);
    QFile old(m_path);
    if (info.exists()) {
        // A read-only file keeps its content, as it would with an in-place write.
        const auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup
                              | QFileDevice::WriteOther;
        if (!info.isWritable() || !(info.permissions() & anyWrite))
            return false;
        if (!old.open(QIODevice::ReadOnly))
            return false;
    }

    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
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
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
