#pragma once

#include <QByteArray>
#include <QList>

#include <functional>

class TransferFrame;

namespace platform::db {
class Recordset;
}

// Replaces the access groups of the database by those of the current reader
// (cmdReceiveTimeZones): every group but the personal group 0 is deleted, then the groups
// 1..128 are asked for one after another and each usable reply becomes a new row "Grup <k>".
class GroupDownload {
public:
    enum class Outcome { NotConfirmed, NoLink, Stopped, Completed, Failed };

    explicit GroupDownload(TransferFrame &frame);

    // After the download: the groups list and grid, and the users lists, re-read.
    void setGroupsRefresh(std::function<void()> refresh) { m_refreshGroups = std::move(refresh); }
    void setUsersRefresh(std::function<void()> refresh) { m_refreshUsers = std::move(refresh); }

    Outcome cmdReceiveTimeZones_Click();

    // Of the last run: the groups stored, and the group numbers that could not be read.
    int storedGroups() const { return m_stored; }
    const QList<qint64> &failedGroups() const { return m_failedGroups; }

    // Appends the group of a "TS" reply of reader device, asked for as group k, to groups (an
    // updatable recordset of Groups). False when the reply is passed over (another reader, a
    // type from 16 on, an extra-hour digit from 9 on) or the row cannot be saved.
    static bool StoreReceivedGroup(platform::db::Recordset &groups, const QByteArray &reply,
                                   qint16 device, qint16 k);

private:
    void refresh();

    TransferFrame &m_frame;
    std::function<void()> m_refreshGroups;
    std::function<void()> m_refreshUsers;
    int m_stored = 0;
    QList<qint64> m_failedGroups;
};
