#pragma once

#include "reader/records/GroupRecord.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <optional>

class TransferFrame;

namespace platform::db {
class Recordset;
}

// Replaces the access groups of the database by those of the current reader
// (cmdReceiveTimeZones): the groups 1..128 are asked for one after another; when the reader
// has been asked for all of them, every group but the personal group 0 is replaced, in one
// transaction, by the usable replies, each a new row "Grup <k>". A group whose reply did not
// come or does not read could not be read: it is asked about, named at the end, and its row
// stays as it was. A download that was stopped or received no group leaves the table as it
// was.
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

    // The group of a "TS" reply of reader device; none when the reply is a failed read or
    // does not read as that reader's group record.
    static std::optional<records::GroupFields> ReadGroup(const QByteArray &reply, qint16 device);
    // A group read is stored unless it is passed over: a type from 16 on, an extra-hour digit
    // from 9 on.
    static bool IsUsableGroup(const records::GroupFields &group);
    // Appends a received group, asked for as group k, to groups (an updatable recordset of
    // Groups). False when the row cannot be saved.
    static bool StoreReceivedGroup(platform::db::Recordset &groups, const records::GroupFields &group,
                                   qint16 k);

private:
    void refresh();

    TransferFrame &m_frame;
    std::function<void()> m_refreshGroups;
    std::function<void()> m_refreshUsers;
    int m_stored = 0;
    QList<qint64> m_failedGroups;
};
