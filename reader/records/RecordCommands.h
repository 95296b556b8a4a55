#pragma once

// Request payloads and reply evaluation of the reader's record commands: group record "TN",
// user record "NC", user read-back "UC", user delete "DC", user count "MU", group read-back
// "TS" and group-memory erase "TE". Pure functions; the exchange sends the payload after
// "%", the letters and the device number, and hands back the located reply.

#include "reader/link/ReplyFrame.h"

#include <QByteArray>
#include <QByteArrayView>

namespace records {

namespace command {
inline constexpr char SendGroup[] = "TN";
inline constexpr char SendUser[] = "NC";
inline constexpr char ReadUser[] = "UC";
inline constexpr char DeleteUser[] = "DC";
inline constexpr char UserCount[] = "MU";
inline constexpr char ReadGroup[] = "TS";
inline constexpr char EraseGroups[] = "TE";
} // namespace command

// The highest user number a reader holds.
inline constexpr qint32 MaxUserID = 60000;

// Text results of the read-back commands besides the reply itself.
inline constexpr char ReplyError[] = "ERROR";
inline constexpr char ReplyInvalid[] = "INVALID";
inline constexpr char ReplyTimeout[] = "TIMEOUT";

// "UC" and "DC": the user number in 5 digits (read as unsigned, cut or zero-filled).
QByteArray readUserPayload(qint32 userNumber);
QByteArray deleteUserPayload(qint32 userNumber);

// "MU": a count above MaxUserID is sent as MaxUserID, a count below 1 as 2000.
qint32 clampUserCount(qint32 count);
QByteArray userCountPayload(qint32 count);

// "TS": the group number in 3 digits. "TE" has no payload.
QByteArray readGroupPayload(qint16 groupNumber);

// Evaluation of a located reply ("$" + letters found; without them the text's start stands
// for the "$"). "TN", "NC", "DC" and "MU" take the link's status test (reader::StatusAccepted),
// "TE" the letters anywhere (reader::LettersFound).

// A record is whole when its frame's "$" and letters were found and exactly its size in
// characters follows the device number and then "**" (a stray piece of a frame ahead of the
// reply is not). A reply these tests accept is one the parsers (parseUserReply,
// parseGroupReply) read: the tests and the parsers take the record by the same rule.

// "UC", in this order: "ERROR" when its user number differs from userNumber, its card field
// starts with "-", or its record is not whole; "INVALID" when the card field is digits
// reading below 1; "ERROR" when a number of the record is not its digits (parseUserRecord);
// otherwise the received text unchanged (also for card numbers beyond 2147483647).
QByteArray evaluateReadUserReply(const reader::ReplyFrame &reply, qint32 userNumber);

// "TS", in this order: "ERROR" when the middle character of its group field is "-", its
// group number differs from groupNumber, its record is not whole or a number of the record
// is not its digits (parseGroupRecord); otherwise the received text unchanged.
QByteArray evaluateReadGroupReply(const reader::ReplyFrame &reply, qint16 groupNumber);

// The same evaluations on a received text, the reply located as the commands locate it.
// Frames of other readers are passed over; a text holding only such frames is no reply of
// this reader (-1 or "ERROR" here; the command itself waits on for its own reader's reply).
int evaluateAckReply(const QByteArray &reply, const char *letters, qint16 device);
QByteArray evaluateReadUserReply(const QByteArray &reply, qint16 device, qint32 userNumber);
QByteArray evaluateReadGroupReply(const QByteArray &reply, qint16 device, qint16 groupNumber);
int evaluateEraseGroupsReply(const QByteArray &reply, qint16 device);

// The record of size characters in the addressed reader's frame; empty when the text holds
// no such frame or the frame is not whole.
QByteArray replyRecord(QByteArrayView reply, const char *letters, qint16 device, int size);

} // namespace records
