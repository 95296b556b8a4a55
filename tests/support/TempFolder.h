#pragma once

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A throw-away program folder for one test.
class TempFolder {
public:
    TempFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }
    // Copies a shipped database, as built (not the program folder's copy, which the
    // programs change as they run), into this folder.
    bool copyFromProgram(const QString &name) const;
    // Where the shipped databases are built.
    static QString shippedFolder();

private:
    QTemporaryDir m_dir;
};

} // namespace testsupport
