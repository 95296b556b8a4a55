#pragma once

class TransferFrame;

namespace platform::db {
class Recordset;
}

// Deletes the selected user from the current reader's memory (cmdSelectedUserDelete). The
// database keeps the user and its rights, so a later upload puts the user back.
class UserDelete {
public:
    enum class Outcome { NotConfirmed, Empty, NoLink, Deleted, Failed };

    // users: the main window's UsersRecordset, whose current row is the selected user.
    UserDelete(TransferFrame &frame, const platform::db::Recordset &users);

    Outcome cmdSelectedUserDelete_Click();

private:
    TransferFrame &m_frame;
    const platform::db::Recordset &m_users;
};
