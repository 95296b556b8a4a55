/*
 * Runs each reader command over serial or TCP by picking the matching exchange row and handing it
 * to the link with a payload. The public pairs only fix the transport; shared private methods do
 * the checks, so both transports refuse the same input. Numbers and names are checked before
 * anything is sent, and read-backs are evaluated after the exchange against the number that was
 * asked for. The ReaderLink is held by reference and must outlive this object.
 */
#include "reader/records/ReaderRecordCommands.h"

#include "reader/link/CommandExchange.h"
#include "reader/link/Payloads.h"
#include "reader/link/ReaderCommands.h"
#include "reader/link/ReaderLink.h"
#include "reader/records/RecordCommandRows.h"
#include "reader/records/RecordCommands.h"

namespace records {

template <class R>
R ReaderRecordCommands::run(const reader::CommandRows<R> &rows, Via via, qint16 device,
                            const QByteArray &payload, reader::ReplyFrame *reply)
{
    // Each transport has its own row as well as its own channel, so the two must be chosen
    // together.
    if (via == Via::Serial)
        return reader::RunCommand(m_link.serial(), rows.serial, device, payload, reply);
    return reader::RunCommand(m_link.tcp(), rows.tcp, device, payload, reply);
}

template <class Evaluate>
QByteArray ReaderRecordCommands::readBack(const reader::CommandRows<QByteArray> &rows, Via via,
                                          qint16 device, const QByteArray &payload,
                                          Evaluate evaluate)
{
    // Starts without letters, which is how an exchange that read nothing is recognised below; its
    // own result, such as the timeout text, is then passed on unevaluated.
    reader::ReplyFrame reply;
    const QByteArray result = run(rows, via, device, payload, &reply);
    // The exchange hands the reply back only when it read one (or found the transport
    // unreadable); it then carries the request's letters.
    return reply.requestLetters().isEmpty() ? result : evaluate(reply);
}

// The bound is the width of the request field, not MaxUserID: 60001 passes here, 100000 does not.
bool ReaderRecordCommands::fitsUserNumber(qint32 user)
{
    // Five digits: another user could be named by the first five of a longer number.
    return user >= 0 && user <= 99999;
}

bool ReaderRecordCommands::acceptName(const std::optional<QString> &name)
{
    // An absent name passes, since there is no text that could break the frame.
    return !name || reader::IsFrameSafeText(*name);
}

qint16 ReaderRecordCommands::sendUserRecord(Via via, qint16 device, const UserFields &user,
                                            bool entry, bool exit)
{
    // Names are tested before the record is built, so that unsafe text gets its own result code
    // instead of being mixed up with a number that does not fit.
    if (!acceptName(user.firstName) || !acceptName(user.surname))
        return reader::UnsafeText;
    // An empty record is the builder's refusal. It must not reach run, where an empty payload is
    // legitimate for commands such as the group-memory erase.
    const QByteArray record = BuildUserRecord(user, entry, exit);
    if (record.isEmpty())
        return reader::NumberDoesNotFit;
    return qint16(run(rows::SendUserRecord, via, device, record));
}

QByteArray ReaderRecordCommands::readUserRecord(Via via, qint16 device, qint32 user)
{
    // Has to precede readUserPayload, which cuts longer numbers: the reader would then be asked
    // for a different user.
    if (!fitsUserNumber(user))
        return ReplyError;
    // The lambda keeps the requested number, because the reply has to echo it to be accepted.
    return readBack(rows::ReadUserRecord, via, device, readUserPayload(user),
                    [user](const reader::ReplyFrame &r) { return evaluateReadUserReply(r, user); });
}

QByteArray ReaderRecordCommands::receiveGroupRecord(Via via, qint16 device, qint16 group)
{
    // The request carries the group in three digits, never signed or cut.
    if (group < 0 || group > 999)
        return ReplyError;
    return readBack(rows::ReceiveGroupRecord, via, device, readGroupPayload(group),
                    [group](const reader::ReplyFrame &r) { return evaluateReadGroupReply(r, group); });
}

qint16 ReaderRecordCommands::sendGroupRecord(Via via, qint16 device, const GroupFields &group)
{
    const QByteArray record = buildGroupRecord(group);
    // Here too the empty record means refusal, for example for group 1000, whose number needs four
    // digits.
    if (record.isEmpty())
        return reader::NumberDoesNotFit;
    return qint16(run(rows::SendGroupRecord, via, device, record));
}

qint16 ReaderRecordCommands::SendGroupRecordSerial(qint16 device, const GroupFields &group)
{
    return sendGroupRecord(Via::Serial, device, group);
}

qint16 ReaderRecordCommands::SendGroupRecordTcp(qint16 device, const GroupFields &group)
{
    return sendGroupRecord(Via::Tcp, device, group);
}

qint16 ReaderRecordCommands::SendUserRecordSerial(qint16 device, const UserFields &user,
                                                  bool entry, bool exit)
{
    return sendUserRecord(Via::Serial, device, user, entry, exit);
}

qint16 ReaderRecordCommands::SendUserRecordTcp(qint16 device, const UserFields &user,
                                               bool entry, bool exit)
{
    return sendUserRecord(Via::Tcp, device, user, entry, exit);
}

QByteArray ReaderRecordCommands::ReadUserRecordSerial(qint16 device, qint32 user)
{
    return readUserRecord(Via::Serial, device, user);
}

QByteArray ReaderRecordCommands::ReadUserRecordTcp(qint16 device, qint32 user)
{
    return readUserRecord(Via::Tcp, device, user);
}

qint16 ReaderRecordCommands::DeleteUserSerial(qint16 device, qint32 user)
{
    // Matters most for a delete: a cut number would remove another user's record.
    if (!fitsUserNumber(user))
        return reader::NumberDoesNotFit;
    return qint16(run(rows::DeleteUser, Via::Serial, device, deleteUserPayload(user)));
}

qint16 ReaderRecordCommands::DeleteUserTcp(qint16 device, qint32 user)
{
    if (!fitsUserNumber(user))
        return reader::NumberDoesNotFit;
    return qint16(run(rows::DeleteUser, Via::Tcp, device, deleteUserPayload(user)));
}

qint32 ReaderRecordCommands::SendUserCountSerial(qint16 device, qint32 count)
{
    // A count is never refused; the payload function brings it into range, so 0 goes out as
    // "02000" and 70000 as "60000".
    return run(rows::SendUserCount, Via::Serial, device, userCountPayload(count));
}

qint32 ReaderRecordCommands::SendUserCountTcp(qint16 device, qint32 count)
{
    return run(rows::SendUserCount, Via::Tcp, device, userCountPayload(count));
}

QByteArray ReaderRecordCommands::ReceiveGroupRecordSerial(qint16 device, qint16 group)
{
    return receiveGroupRecord(Via::Serial, device, group);
}

QByteArray ReaderRecordCommands::ReceiveGroupRecordTcp(qint16 device, qint16 group)
{
    return receiveGroupRecord(Via::Tcp, device, group);
}

qint16 ReaderRecordCommands::EraseGroupMemorySerial(qint16 device)
{
    // The erase carries no payload, so run's default empty one is used.
    return qint16(run(rows::EraseGroupMemory, Via::Serial, device));
}

qint16 ReaderRecordCommands::EraseGroupMemoryTcp(qint16 device)
{
    return qint16(run(rows::EraseGroupMemory, Via::Tcp, device));
}

} // namespace records
