#pragma once

// The 21-character group record a reader keeps for an access group: the payload of "TN"
// and the data of the "TS" reply. Built from a Groups row, read back into its columns.

#include "reader/records/AccessLimitBlock.h"

namespace records {

// The columns of a Groups row that the record carries.
struct GroupFields {
    std::optional<qint64> groupNumber{}; // [Grup No]
    AccessLimitFields limit{};

    // Reads [Grup No] and the limit columns from a row keyed by column name without brackets.
    static GroupFields fromColumns(const QVariantMap &row);
    static QStringList columnNames();

    bool operator==(const GroupFields &) const = default;
};

inline constexpr int GroupRecordSize = 21;

// Group number in 3 digits, then the group's access-limit block. A number the field cannot
// hold (negative, beyond 16 bits) is written as "000", never with a sign. A number of 16 bits
// with more digits than its field is never cut: the record is then empty and is not sent.
QByteArray buildGroupRecord(const GroupFields &group);

// Reads a record back. No value unless it is 21 characters whose numbers are all digits (the
// masks hexadecimal).
std::optional<GroupFields> parseGroupRecord(QByteArrayView record);

// Reads the record of a "TS" reply: the first "$TS" frame that echoes device, when it is one
// whole frame of the record's length ending in "**".
std::optional<GroupFields> parseGroupReply(QByteArrayView reply, qint16 device);

// The columns a received record writes into its new Groups row ([Grup Adi] is the caller's).
QVariantMap receivedColumns(const GroupFields &received);

} // namespace records
