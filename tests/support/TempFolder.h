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
    // Copies a file of the built program folder (a shipped database) into this folder.
    bool copyFromProgram(const QString &name) const;
    // The built program folder.
    static QString programFolder();

private:
    QTemporaryDir m_dir;
};

} // namespace testsupport
