/*
 * Keeps the last login name between runs in the application's default QSettings store, read and
 * written under one key.
 */
#include "admin/login/LoginState.h"

#include <QSettings>

namespace {
const QString kLastUserKey = QStringLiteral("Settings/LastUser");
}

void LoginState::readLastUser()
{
    LastUserName = QSettings().value(kLastUserKey).toString();
}

void LoginState::storeLastUser() const
{
    QSettings settings;
    settings.setValue(kLastUserKey, LastUserName);
    settings.sync();
}
