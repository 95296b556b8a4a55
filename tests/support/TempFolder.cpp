/*
 * Puts fresh, writable copies of shipped databases into a temporary folder.
 */
#include "tests/support/TempFolder.h"

#include <QFile>

#ifndef SUITE_SHIPPED_DIR
#error SUITE_SHIPPED_DIR must name the folder the shipped databases are built in
#endif

namespace testsupport {

TempFolder::TempFolder() = default;

bool TempFolder::copyFromProgram(const QString &name) const
{
    // QFile::copy never overwrites, so an earlier copy must go first.
    QFile::remove(file(name));
    if (!QFile::copy(shippedFolder() + QLatin1Char('/') + name, file(name)))
        return false;
    // A copy takes over its source's permissions, which may be read-only.
    return QFile::setPermissions(file(name), QFile::ReadOwner | QFile::WriteOwner);
}

QString TempFolder::shippedFolder()
{
    return QStringLiteral(SUITE_SHIPPED_DIR);
}

} // namespace testsupport
