#include "reader/records/GroupRecord.h"

#include "reader/records/ColumnValue.h"
#include "reader/records/FieldText.h"
#include "reader/records/ReplyFrame.h"

namespace records {

namespace {

const QString kGroupNumber = QStringLiteral("Grup No");

} // namespace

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
    const bool fits = number && *number >= -32768 && *number <= 32767;
    return (fits ? field::zeroPadded(*number, 3) : QByteArray("000"))
        + BuildAccessLimitBlock(group.limit);
}

std::optional<GroupFields> parseGroupRecord(QByteArrayView record)
{
    if (record.size() < GroupRecordSize)
        return std::nullopt;
    return GroupFields{field::wholeNumber(record.first(3)),
                       parseAccessLimitBlock(record.sliced(3, GroupRecordSize - 3))};
}

std::optional<GroupFields> parseGroupReply(QByteArrayView reply, int device)
{
    return parseGroupRecord(frame::data(reply, "TS", device));
}

QVariantMap receivedColumns(const GroupFields &received)
{
    QVariantMap columns = receivedColumns(received.limit);
    if (received.groupNumber)
        columns.insert(kGroupNumber, *received.groupNumber);
    return columns;
}

} // namespace records
