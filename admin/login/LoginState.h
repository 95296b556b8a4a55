#pragma once

#include <QString>

// The run's login: whether one succeeded, the operator's rights and the last login name,
// which the settings store keeps between runs (section "Settings", value "LastUser").
struct LoginState {
    short LoggedIn = 0;
    // 1: view and control; 0: view only.
    short FullRights = 0;
    QString LastUserName;

    // LastUserName from the settings store; the empty text when it holds none.
    void readLastUser();
    // LastUserName into the settings store.
    void storeLastUser() const;
};
