#pragma once

#include <functional>

class TransferFrame;

namespace platform::db {
class Recordset;
}

// Deletes the selected user from the current reader's memory (cmdSelectedUserDelete). The
// database keeps the user and its rights, so a later upload puts the user back.
class UserDelete {
public:
    enum class Outcome { NotConfirmed, NotSaved, Empty, NoLink, Deleted, Failed };

    // users: the main window's UsersRecordset, whose current row is the selected user.
    UserDelete(TransferFrame &frame, const platform::db::Recordset &users);

    // Run after the question was answered Yes, before anything else: the users page saves
    // what it shows unsaved (a renumbered user is deleted under his new number); false
    // (refused, said why) deletes nothing.
    void setSaveShownUser(std::function<bool()> save) { m_saveShownUser = std::move(save); }

    Outcome cmdSelectedUserDelete_Click();

private:
    TransferFrame &m_frame;
    const platform::db::Recordset &m_users;
    std::function<bool()> m_saveShownUser;
};
