#pragma once

#include "platform/db/Error.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class QLineEdit;
class ReceivedUserWriter;
class SharedCommit;
class TransferFrame;

namespace platform::db {
class Connection;
class Recordset;
}

// Reads users back from the current reader into Users and UsersAccess: the user numbers 1..N
// (cmdReceiveUser, N from txtUserNumber) or the selected user (cmdReceiveUserSelected).
// Existing rows are updated, missing ones added; nothing is deleted.
class UserDownload {
public:
    enum class Outcome {
        NotConfirmed,
        NoLink,
        Stopped,   // the operator stopped after a failed user
        Completed, // every user read (empty slots included)
        Failed,    // ran to its end with users that could not be read or stored
    };
    // What storing one reply did.
    enum class Stored {
        EmptySlot, // the slot holds no user (card 4294967295): nothing written
        Stored,
        CardClash, // another user holds the card: the change was dropped
        NotWritten, // the database refused the row for another reason (in use, disk full, ...)
        Unreadable,
    };

    // users: UsersRecordset, whose current row is the selected user. txtUserNumber: N.
    UserDownload(TransferFrame &frame, const platform::db::Recordset &users, QLineEdit *txtUserNumber);

    // After a download: the users lists re-read; the selected-user download then shows its user.
    void setRefresh(std::function<void()> refresh) { m_refresh = std::move(refresh); }
    void setShowUser(std::function<void(qint64)> show) { m_showUser = std::move(show); }

    Outcome cmdReceiveUser_Click();
    Outcome cmdReceiveUserSelected_Click();

    // The user numbers of the last 1..N run that were not read or not stored.
    const QList<qint64> &failedUsers() const { return m_failedUsers; }

private:
    qint32 userCountToRead();
    // The "UC" reply of user n from reader device written into the user's Users row (found by
    // ID, else added) and his UsersAccess row for this reader, as one row of the shared commit:
    // the user is stored whole or not at all.
    Stored storeUser(SharedCommit &commit, ReceivedUserWriter &writer, const QByteArray &reply,
                     qint32 n, qint16 device);
    QString storedCountText(const SharedCommit &commit) const;
    QString writeFailureText() const;
    void refresh();

    TransferFrame &m_frame;
    const platform::db::Recordset &m_users;
    QLineEdit *m_txtUserNumber;
    std::function<void()> m_refresh;
    std::function<void(qint64)> m_showUser;
    QList<qint64> m_failedUsers;
    platform::db::Reason m_writeFailure = platform::db::Reason::None;
};
