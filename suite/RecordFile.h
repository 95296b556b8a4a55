#pragma once

#include "platform/db/Error.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// A settings file that holds one binary record at its start. Reading creates a missing file
// empty and takes no more than the record can use; writing replaces the file through a new
// file and a rename, so a crash never leaves half a file, and keeps whatever the old file held
// beyond the record, copied piece by piece: a huge file never sits in memory.
class RecordFile {
public:
    // ownerOnly: the file is created, and always rewritten, readable by its owner only.
    explicit RecordFile(const QString &path, bool ownerOnly = false);

    QString path() const { return m_path; }

    // At most maxBytes from the start; empty when the file cannot be read.
    QByteArray read(qsizetype maxBytes) const;
    // False when nothing was written; the old file then stays as it was, and reason (when
    // given) says why: read-only, disk full, folder missing or other.
    [[nodiscard]] bool write(const QByteArray &record, platform::db::Reason *reason = nullptr) const;

private:
    QFileDevice::Permissions createPermissions() const;

    QString m_path;
    bool m_ownerOnly;
};
