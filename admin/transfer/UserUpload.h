#pragma once

#include "reader/records/UserRecord.h"

#include <QList>
#include <QString>

#include <functional>

#include <optional>

class TransferFrame;

namespace platform::db {
class Recordset;
}

// Sends the users of the database to readers: every user to the reader of the device list
// (cmdSendUserAll), the selected user to the current reader (cmdSendUserSelected), every user
// to every active reader after erasing its user memory (cmdSendAllUsersAllDevices). Each
// record carries the user's rights at that reader; the highest user ID follows as the count.
class UserUpload {
public:
    enum class Outcome {
        NotConfirmed,
        NotSaved,  // the shown user's unsaved values were refused by Save's checks
        Empty,     // no user to send
        Unread,    // the users could not be read (said why): nothing sent
        NoLink,    // the link could not be opened
        Stopped,   // the operator stopped after a failure
        Completed, // every record and the count accepted
        Failed,    // ran to its end with a record, a count or a reader that failed
    };

    // users: the main window's UsersRecordset, whose current row is the selected user.
    UserUpload(TransferFrame &frame, const platform::db::Recordset &users);

    // Run after the one-user send's question was answered Yes, before anything else: the
    // users page saves what it shows unsaved; false (refused, said why) sends nothing.
    void setSaveShownUser(std::function<bool()> save) { m_saveShownUser = std::move(save); }

    Outcome cmdSendUserAll_Click();
    Outcome cmdSendUserSelected_Click();
    Outcome cmdSendAllUsersAllDevices_Click();

    // The users whose record failed in the last run (all-users send).
    const QList<qint64> &failedUsers() const { return m_failedUsers; }

private:
    // Sends one record, a second time when again is set and the first try failed; a name that
    // cannot go into a frame is refused with its message and not sent.
    bool sendUser(qint16 device, const records::UserFields &user, bool entry, bool exit,
                  bool again);
    QString countFailedText() const;
    // Asks question and reads the user list: the outcome that ends the click when the operator
    // says no or there is no user, else none with users filled.
    std::optional<Outcome> confirmedUsers(const QString &question,
                                          std::optional<QList<records::UserFields>> &users) const;

    TransferFrame &m_frame;
    const platform::db::Recordset &m_users;
    std::function<bool()> m_saveShownUser;
    QList<qint64> m_failedUsers;
};
