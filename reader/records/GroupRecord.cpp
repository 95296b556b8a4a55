/*
 * Carries a group between its table row, GroupFields and the fixed-length record a reader stores.
 * The record is three digits of group number followed by the access-limit block, whose codec does
 * the rest of the work. Building signals failure with an empty array, parsing with no value.
 */
#include "reader/records/GroupRecord.h"

#include "platform/text/FixedWidth.h"
#include "reader/link/Formatters.h"
#include "reader/records/ColumnValue.h"
#include "reader/records/FieldText.h"
#include "reader/records/RecordColumns.h"
#include "reader/records/RecordCommands.h"

namespace records {

using namespace columnNames;

GroupFields GroupFields::fromColumns(const QVariantMap &row)
{
    return {column::whole(row.value(kGroupNumber)), AccessLimitFields::fromColumns(row)};
}

QStringList GroupFields::columnNames()
{
    return QStringList{kGroupNumber} + AccessLimitFields::columnNames();
}

QByteArray buildGroupRecord(const GroupFields &group)
{
    const auto number = group.groupNumber;
    const bool known = number && *number >= 0 && *number <= 32767;
    // Group 7 becomes "007". A number such as 1000 passes the range test but not the field width,
    // so field is empty and the whole record is refused below.
    const auto field = known ? platform::zeroFilledField(*number, 3) : QByteArray("000");
    const QByteArray block = BuildAccessLimitBlock(group.limit);
    if (!field || block.isEmpty())
        return {};
    return *field + block;
}

std::optional<GroupFields> parseGroupRecord(QByteArrayView record)
{
    // Must come first: the slices below rely on the length.
    if (record.size() != GroupRecordSize)
        return std::nullopt;
    const auto number = field::digits(record.first(3));
    const QByteArrayView block = record.sliced(3, AccessLimitBlockSize);
    if (!number || !IsWellFormedAccessLimitBlock(block))
        return std::nullopt;
    return GroupFields{number, parseAccessLimitBlock(block)};
}

std::optional<GroupFields> parseGroupReply(QByteArrayView reply, qint16 device)
{
    // A missing or broken frame arrives as an empty record, which the length test refuses.
    return parseGroupRecord(replyRecord(reply, command::ReadGroup, device, GroupRecordSize));
}

QVariantMap receivedColumns(const GroupFields &received)
{
    QVariantMap columns = receivedColumns(received.limit);
    // Without a number the key is left out, not written as Null.
    if (received.groupNumber)
        columns.insert(kGroupNumber, *received.groupNumber);
    return columns;
}

} // namespace records
