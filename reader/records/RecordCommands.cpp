#include "reader/records/RecordCommands.h"

#include "reader/link/Formatters.h"
#include "reader/link/ReplyTests.h"
#include "reader/records/FieldText.h"
#include "reader/records/GroupRecord.h"
#include "reader/records/UserRecord.h"

namespace records {

namespace {

// Offsets from the "$" of a frame.
constexpr int kDataAt = 6;
constexpr int kCardAt = kDataAt + 5;

constexpr qint32 kCountForNone = 2000;

bool recordWhole(const reader::ReplyFrame &reply, int size)
{
    return reply.from(kDataAt).size() >= size;
}

QByteArray fiveDigits(qint32 number)
{
    return reader::FormatUnsignedPadded(number, 5).toLatin1();
}

std::optional<reader::ReplyFrame> located(const QByteArray &reply, reader::ReplyLocation way,
                                          const char *letters, qint16 device)
{
    return reader::ReplyFrame::locate(reply, way, letters, device);
}

} // namespace

QByteArray readUserPayload(qint32 userNumber)
{
    return fiveDigits(userNumber);
}

QByteArray deleteUserPayload(qint32 userNumber)
{
    return fiveDigits(userNumber);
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
    return fiveDigits(clampUserCount(count));
}

QByteArray readGroupPayload(qint16 groupNumber)
{
    return reader::FormatZeroPadded(groupNumber, 3).toLatin1();
}

QByteArray evaluateReadUserReply(const reader::ReplyFrame &reply, qint32 userNumber)
{
    if (field::looseNumber(reply.field(kDataAt, 5)) != userNumber)
        return ReplyError;
    if (reply.field(kCardAt, 1) == "-")
        return ReplyError;
    if (!recordWhole(reply, UserRecordSize))
        return ReplyError;
    const auto card = field::wholeNumber(reply.field(kCardAt, 10));
    if (card && *card < 1)
        return ReplyInvalid;
    return reply.text();
}

QByteArray evaluateReadGroupReply(const reader::ReplyFrame &reply, qint16 groupNumber)
{
    if (reply.field(kDataAt + 1, 1) == "-")
        return ReplyError;
    if (field::looseNumber(reply.field(kDataAt, 3)) != groupNumber)
        return ReplyError;
    if (!recordWhole(reply, GroupRecordSize))
        return ReplyError;
    return reply.text();
}

int evaluateAckReply(const QByteArray &reply, const char *letters, qint16 device)
{
    const auto frame = located(reply, reader::ReplyLocation::DollarAndLetters, letters, device);
    return frame ? reader::StatusAccepted(*frame) : -1;
}

QByteArray evaluateReadUserReply(const QByteArray &reply, qint16 device, qint32 userNumber)
{
    const auto frame =
        located(reply, reader::ReplyLocation::DollarAndLetters, command::ReadUser, device);
    return frame ? evaluateReadUserReply(*frame, userNumber) : QByteArray(ReplyError);
}

QByteArray evaluateReadGroupReply(const QByteArray &reply, qint16 device, qint16 groupNumber)
{
    const auto frame =
        located(reply, reader::ReplyLocation::DollarAndLetters, command::ReadGroup, device);
    return frame ? evaluateReadGroupReply(*frame, groupNumber) : QByteArray(ReplyError);
}

int evaluateEraseGroupsReply(const QByteArray &reply, qint16 device)
{
    const auto frame =
        located(reply, reader::ReplyLocation::LettersAnywhere, command::EraseGroups, device);
    return frame ? reader::LettersFound(*frame) : -1;
}

QByteArray replyData(QByteArrayView reply, const char *letters, qint16 device)
{
    const auto frame = located(reply.toByteArray(), reader::ReplyLocation::DollarAndLetters,
                               letters, device);
    if (!frame || !frame->found())
        return QByteArray();
    return frame->from(kDataAt);
}

} // namespace records
