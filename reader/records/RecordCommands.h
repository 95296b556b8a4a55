#pragma once

// Request payloads and reply evaluation of the reader's record commands: group record "TN",
// user record "NC", user read-back "UC", user delete "DC", user count "MU", group read-back
// "TS" and group-memory erase "TE". Pure functions; the exchange sends the payload after
// "%", the letters and the device number, and hands back the received bytes.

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

// "UC" and "DC": the user number in 5 digits (read as unsigned, cut or zero-filled).
QByteArray readUserPayload(qint32 userNumber);
QByteArray deleteUserPayload(qint32 userNumber);

// "MU": a count above MaxUserID is sent as MaxUserID, a count below 1 as 2000.
qint32 clampUserCount(qint32 count);
QByteArray userCountPayload(qint32 count);

// "TS": the group number in 3 digits. "TE" has no payload.
QByteArray readGroupPayload(qint16 groupNumber);

// Replies are read from the first "$" + letters frame that echoes device; frames of other
// readers are passed over, and a text without such a frame is no reply of this reader.

// "TN", "NC", "DC" and "MU": 1 when the frame carries "O" after the device number; -1 for
// anything else (refusal, no frame of this reader).
int evaluateAckReply(QByteArrayView reply, const char *letters, int device);

// "UC", in this order: "ERROR" when there is no "$UC" frame of device, its user number
// differs from userNumber, its card field starts with "-", or its record is not whole;
// "INVALID" when the card reads as a number below 1; otherwise the received text unchanged
// (also for card numbers beyond 2147483647).
QByteArray evaluateReadUserReply(const QByteArray &reply, int device, qint32 userNumber);

// "TS", in this order: "ERROR" when there is no "$TS" frame of device, the middle character
// of its group field is "-", its group number differs from groupNumber, or its record is not
// whole; otherwise the received text unchanged.
QByteArray evaluateReadGroupReply(const QByteArray &reply, int device, qint16 groupNumber);

// "TE": 1 when a "$TE" frame of device is there, whatever its status; -1 otherwise.
int evaluateEraseGroupsReply(QByteArrayView reply, int device);

} // namespace records
