/*
 * Builds the digit payloads of the record commands and decides whether a reply answers the
 * request. Evaluation starts from a located frame, compares the echoed number, takes the record
 * out of the frame and lets the record parser have the last word. The overloads taking raw text
 * locate the frame for a device first and then apply the same tests. Nothing here keeps state or
 * talks to a reader.
 */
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
// The card field follows the five digits of the user number, so it starts at 6 + 5 = 11.
constexpr int kCardAt = kDataAt + 5;

constexpr qint32 kCountForNone = 2000;

// The frame's record when the frame is whole: "$" and the letters found, exactly size
// characters after the device number and then "**". A frame cut short, one that runs into
// another or one without its "$", has none: the parser reads only such a frame.
std::optional<QByteArray> wholeRecord(const reader::ReplyFrame &reply, int size)
{
    if (!reply.found())
        return std::nullopt;
    // For a group record of 21 characters at least 23 must follow, with "**" at positions 21 and
    // 22. The size test comes first so that a short reply is refused early, and a "$" inside the
    // record shows that another frame has begun.
    const QByteArray data = reply.from(kDataAt);
    if (data.size() < size + 2 || data.mid(size, 2) != "**" || data.left(size).contains('$'))
        return std::nullopt;
    return data.left(size);
}

QByteArray fiveDigits(qint32 number)
{
    // User 42 becomes "00042".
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
    // The two ends are treated differently: 70000 drops to 60000, but 0 or a negative count
    // becomes 2000, not 1.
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
    // looseNumber returns a double, which holds every qint32 exactly, so the comparison is exact.
    if (field::looseNumber(reply.field(kDataAt, 5)) != userNumber)
        return ReplyError;
    if (reply.field(kCardAt, 1) == "-")
        return ReplyError;
    const auto record = wholeRecord(reply, UserRecordSize);
    if (!record)
        return ReplyError;
    // A slot without a card, whatever else it holds.
    const auto card = field::digits(record->mid(5, 10));
    // Tested before the full parse, so that card "0000000000" gives "INVALID" even if other fields
    // are malformed. A card field that is not all digits has no value here and is left to the
    // parser.
    if (card && *card < 1)
        return ReplyInvalid;
    if (!parseUserRecord(*record))
        return ReplyError;
    return reply.text();
}

QByteArray evaluateReadGroupReply(const reader::ReplyFrame &reply, qint16 groupNumber)
{
    // A field such as "0-5" would read as 0 below, because looseNumber stops at the sign, and so
    // would match group 0.
    if (reply.field(kDataAt + 1, 1) == "-")
        return ReplyError;
    if (field::looseNumber(reply.field(kDataAt, 3)) != groupNumber)
        return ReplyError;
    const auto record = wholeRecord(reply, GroupRecordSize);
    // parseGroupRecord is called only for its verdict; the caller gets the whole text and parses
    // it again when it needs the fields.
    if (!record || !parseGroupRecord(*record))
        return ReplyError;
    return reply.text();
}

int evaluateAckReply(const QByteArray &reply, const char *letters, qint16 device)
{
    const auto frame = located(reply, reader::ReplyLocation::DollarAndLetters, letters, device);
    // No frame from this device counts as -1, the same as a refusal.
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
    // The letters may stand anywhere, so no "$" is needed, unlike in the other evaluations.
    return frame ? reader::LettersFound(*frame) : -1;
}

QByteArray replyRecord(QByteArrayView reply, const char *letters, qint16 device, int size)
{
    const auto frame = located(reply.toByteArray(), reader::ReplyLocation::DollarAndLetters,
                               letters, device);
    if (!frame)
        return QByteArray();
    // A missing frame and a broken one both end as an empty array, so callers need a single test.
    return wholeRecord(*frame, size).value_or(QByteArray());
}

} // namespace records
