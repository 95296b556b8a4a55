#include "tests/support/TempFolder.h"

#include <QFile>

#ifndef SUITE_PROG_DIR
#error SUITE_PROG_DIR must name the built program folder
#endif

namespace testsupport {

TempFolder::TempFolder() = default;

bool TempFolder::copyFromProgram(const QString &name) const
{
    QFile::remove(file(name));
    if (!QFile::copy(programFolder() + QLatin1Char('/') + name, file(name)))
        return false;
    return QFile::setPermissions(file(name), QFile::ReadOwner | QFile::WriteOwner);
}

QString TempFolder::programFolder()
{
    return QStringLiteral(SUITE_PROG_DIR);
}

} // namespace testsupport
