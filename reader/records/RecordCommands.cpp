#include "reader/records/RecordCommands.h"

#include "reader/records/FieldText.h"
#include "reader/records/GroupRecord.h"
#include "reader/records/ReplyFrame.h"
#include "reader/records/UserRecord.h"

namespace records {

namespace {

// Offsets from the "$" of a frame.
constexpr qsizetype kDataAt = 6;
constexpr qsizetype kCardAt = kDataAt + 5;

constexpr qint32 kCountForNone = 2000;

bool recordWhole(QByteArrayView reply, qsizetype start, int size)
{
    return reply.size() - (start + kDataAt) >= size;
}

} // namespace

QByteArray readUserPayload(qint32 userNumber)
{
    return field::unsignedPadded(userNumber, 5);
}

QByteArray deleteUserPayload(qint32 userNumber)
{
    return field::unsignedPadded(userNumber, 5);
}

qint32 clampUserCount(qint32 count)
{
    if (count > MaxUserID)
        return MaxUserID;
    if (count < 1)
        return kCountForNone;
    return count;
}

QByteArray userCountPayload(qint32 count)
{
    return field::unsignedPadded(clampUserCount(count), 5);
}

QByteArray readGroupPayload(qint16 groupNumber)
{
    return field::zeroPadded(groupNumber, 3);
}

int evaluateAckReply(QByteArrayView reply, const char *letters, int device)
{
    const qsizetype at = frame::start(reply, letters, device);
    if (at < 0)
        return -1;
    return field::part(reply, at + kDataAt, 1) == "O" ? 1 : -1;
}

QByteArray evaluateReadUserReply(const QByteArray &reply, int device, qint32 userNumber)
{
    const qsizetype at = frame::start(reply, command::ReadUser, device);
    if (at < 0)
        return ReplyError;
    if (field::looseNumber(field::part(reply, at + kDataAt, 5)) != userNumber)
        return ReplyError;
    if (field::part(reply, at + kCardAt, 1) == "-")
        return ReplyError;
    if (!recordWhole(reply, at, UserRecordSize))
        return ReplyError;
    const auto card = field::wholeNumber(field::part(reply, at + kCardAt, 10));
    if (card && *card < 1)
        return ReplyInvalid;
    return reply;
}

QByteArray evaluateReadGroupReply(const QByteArray &reply, int device, qint16 groupNumber)
{
    const qsizetype at = frame::start(reply, command::ReadGroup, device);
    if (at < 0)
        return ReplyError;
    if (field::part(reply, at + kDataAt + 1, 1) == "-")
        return ReplyError;
    if (field::looseNumber(field::part(reply, at + kDataAt, 3)) != groupNumber)
        return ReplyError;
    if (!recordWhole(reply, at, GroupRecordSize))
        return ReplyError;
    return reply;
}

int evaluateEraseGroupsReply(QByteArrayView reply, int device)
{
    return frame::start(reply, command::EraseGroups, device) >= 0 ? 1 : -1;
}

} // namespace records
