#pragma once

#include "reader/records/GroupRecord.h"

#include <QList>

class TransferFrame;

// Sends the access groups 1..255 to readers after erasing their group memory: to the reader of
// the device list (cmdSendTimeZones) or to every active reader (cmdSendTimeZonesAllDevices);
// and erases the group memory of the current reader (cmdEraseTimeZoneMemory) or of every
// active reader (cmdEraseTimeZoneMemoryAllDevices). The personal group 0 is never sent.
class GroupUpload {
public:
    enum class Outcome {
        NotConfirmed,
        Empty,     // no group row
        NoLink,
        Stopped,   // the operator stopped after a failure, or the erase failed
        Completed,
        Failed,    // ran to its end with a group, an erase or a reader that failed
    };

    explicit GroupUpload(TransferFrame &frame);

    Outcome cmdSendTimeZones_Click();
    Outcome cmdSendTimeZonesAllDevices_Click();
    Outcome cmdEraseTimeZoneMemory_Click();
    Outcome cmdEraseTimeZoneMemoryAllDevices_Click();

    // The group numbers that failed in the last send to one reader.
    const QList<qint64> &failedGroups() const { return m_failedGroups; }

private:
    // A group row of "Select * From Groups Where [Grup No] <= 255 Order by [Grup No]".
    struct Row {
        int position; // in the list, from 1
        records::GroupFields group;
    };
    // The rows to send (group 0 left out by its number), and the list's size.
    std::optional<QList<Row>> readGroups(int &listSize);
    // Erases the group memory of device, a second time when the first fails.
    bool eraseTwice(qint16 device);

    TransferFrame &m_frame;
    QList<qint64> m_failedGroups;
};
