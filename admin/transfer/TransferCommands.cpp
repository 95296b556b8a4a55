/*
 * Sends each transfer command by its serial or TCP twin and adds up the time the commands take.
 * Every method hands timed a lambda, which receives the transport choice and returns the twin's
 * result unchanged. Reading a user is the exception: it runs the exchange itself, because it must
 * look into the reply frame to tell an unused slot from a failed read.
 */
#include "admin/transfer/TransferCommands.h"

#include "admin/transfer/ReaderSelection.h"
#include "reader/link/CommandExchange.h"
#include "reader/link/ReaderLink.h"
#include "reader/records/RecordCommandRows.h"
#include "reader/records/RecordCommands.h"

#include <QElapsedTimer>

TransferCommands::TransferCommands(reader::ReaderLink &link, const ReaderSelection &selection)
    : m_link(link), m_selection(selection), m_commands(link), m_records(link)
{
}

// The result type follows the lambda, so one helper serves the number and the byte array commands.
// With a deduced return type, the definition must stand above its first use.
template <class F>
auto TransferCommands::timed(F command)
{
    QElapsedTimer timer;
    timer.start();
    // The selection is asked once for each call and passed on as a flag, so one command cannot mix
    // the two transports.
    auto result = command(m_selection.serialSelected());
    m_commandNs += timer.nsecsElapsed();
    return result;
}

qint16 TransferCommands::SendUserRecord(qint16 device, const records::UserFields &user,
                                        bool entry, bool exit)
{
    return timed([&](bool serial) {
        return serial ? m_records.SendUserRecordSerial(device, user, entry, exit)
                      : m_records.SendUserRecordTcp(device, user, entry, exit);
    });
}

qint32 TransferCommands::SendUserCount(qint16 device, qint32 count)
{
    return timed([&](bool serial) {
        return serial ? m_records.SendUserCountSerial(device, count)
                      : m_records.SendUserCountTcp(device, count);
    });
}

qint16 TransferCommands::EraseAllUsers(qint16 device)
{
    return timed([&](bool serial) {
        return serial ? m_commands.EraseAllUsersSerial(device) : m_commands.EraseAllUsersTcp(device);
    });
}

QByteArray TransferCommands::ReadUserRecord(qint16 device, qint32 user)
{
    return timed([&](bool serial) {
        const auto &row = serial ? records::rows::ReadUserRecord.serial
                                 : records::rows::ReadUserRecord.tcp;
        // Filled by the exchange beside its returned text; the tests below need the frame's
        // fields, which that text alone does not offer them.
        reader::ReplyFrame reply;
        const QByteArray received =
            reader::RunCommand(serial ? m_link.serial() : m_link.tcp(), row, device,
                               records::readUserPayload(user), &reply);
        // Without a reply read, the exchange's own result (a time-out) stands.
        if (reply.requestLetters().isEmpty())
            return received;
        // Only the reader's own frame, "$" and letters found, tells an unused slot.
        if (reply.found() && reply.field(6, 5) == records::readUserPayload(user)
            && reply.field(11, 1) == "-")
            return QByteArray(ReplyVacant);
        // Reached for any reply not marked vacant, including one whose five characters at position
        // 6 name another user.
        return records::evaluateReadUserReply(reply, user);
    });
}

qint16 TransferCommands::DeleteUser(qint16 device, qint32 user)
{
    return timed([&](bool serial) {
        return serial ? m_records.DeleteUserSerial(device, user)
                      : m_records.DeleteUserTcp(device, user);
    });
}

qint16 TransferCommands::SendGroupRecord(qint16 device, const records::GroupFields &group)
{
    return timed([&](bool serial) {
        return serial ? m_records.SendGroupRecordSerial(device, group)
                      : m_records.SendGroupRecordTcp(device, group);
    });
}

QByteArray TransferCommands::ReceiveGroupRecord(qint16 device, qint16 group)
{
    return timed([&](bool serial) {
        return serial ? m_records.ReceiveGroupRecordSerial(device, group)
                      : m_records.ReceiveGroupRecordTcp(device, group);
    });
}

qint16 TransferCommands::EraseGroupMemory(qint16 device)
{
    return timed([&](bool serial) {
        return serial ? m_records.EraseGroupMemorySerial(device)
                      : m_records.EraseGroupMemoryTcp(device);
    });
}

// ReplyVacant does not count as failed, so a caller must test for it separately before using the
// reply as a record.
bool isFailedReadBack(const QByteArray &reply)
{
    return reply.isEmpty() || reply == records::ReplyError || reply == records::ReplyTimeout;
}
