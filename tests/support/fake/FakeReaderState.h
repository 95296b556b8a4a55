#pragma once

// What one fake reader keeps: clock, display, relays, stored records, counters, last card,
// bell slots, settings block, users and groups. Fields are plain so tests can set and read
// them; later commands add what they need here.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QVariantMap>

namespace testsupport {

struct FakeReaderState {
    // The reader's number; a handler may change it (a settings send with a new number),
    // and the fake files the reader under the new number after the reply.
    int number = 1;

    // Clock as the "DR" payload carries it: ddMMyyhhmmss and the weekday digits.
    QByteArray clock = "010124000000";
    QByteArray weekday = "00";

    // Last display message ("LD"): the two 16-character lines and the 3-digit time.
    QByteArray displayLine1;
    QByteArray displayLine2;
    QByteArray displaySeconds;

    int doorRelayCount = 0;
    int bellRelayCount = 0;

    // Offline access records, each the 31-character "$DD…**" record.
    QList<QByteArray> offlineRecords;
    // Pass counters by 5-digit user number: the 9 counter digits.
    QMap<QByteArray, QByteArray> counters;
    // The card last presented, 10 digits.
    QByteArray lastCard = "0000000000";
    // Bell slots by day + slot (3 digits): the 10-character block.
    QMap<QByteArray, QByteArray> bellSlots;
    // The 142-character settings block ("DS" payload after the device number).
    QByteArray settingsBlock;

    // User and group records by number, as the reader holds them.
    QMap<int, QByteArray> users;
    QMap<int, QByteArray> groups;
    int userEraseCount = 0;

    // Anything else a later command needs.
    QVariantMap extra;
};

// A settings block as a reader answers it before any settings were sent.
QByteArray defaultSettingsBlock(int number);

} // namespace testsupport
