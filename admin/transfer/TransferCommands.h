#pragma once

#include "reader/link/ReaderCommands.h"
#include "reader/records/GroupRecord.h"
#include "reader/records/ReaderRecordCommands.h"
#include "reader/records/UserRecord.h"

#include <QByteArray>

class ReaderSelection;

namespace reader {
class ReaderLink;
}

// The reader commands of the transfers, each sent over the transport the settings page
// selects at the moment of the call (serial or TCP twin). Keeps the time spent in the
// exchanges, so that a long transfer can tell the link's share from its own.
class TransferCommands {
public:
    TransferCommands(reader::ReaderLink &link, const ReaderSelection &selection);

    [[nodiscard]] qint16 SendUserRecord(qint16 device, const records::UserFields &user, bool entry, bool exit);
    [[nodiscard]] qint32 SendUserCount(qint16 device, qint32 count);
    [[nodiscard]] qint16 EraseAllUsers(qint16 device);
    // The read-back of ReadUserRecordSerial/Tcp, with the reader's mark of an unused slot (the
    // user's reply with "-" at the start of its card field) told apart as ReplyVacant.
    [[nodiscard]] QByteArray ReadUserRecord(qint16 device, qint32 user);
    [[nodiscard]] qint16 DeleteUser(qint16 device, qint32 user);
    [[nodiscard]] qint16 SendGroupRecord(qint16 device, const records::GroupFields &group);
    [[nodiscard]] QByteArray ReceiveGroupRecord(qint16 device, qint16 group);
    [[nodiscard]] qint16 EraseGroupMemory(qint16 device);

    // Nanoseconds spent in the commands since the last reset.
    qint64 commandNanoseconds() const { return m_commandNs; }
    void resetCommandTime() { m_commandNs = 0; }

private:
    template <class F>
    auto timed(F command);

    reader::ReaderLink &m_link;
    const ReaderSelection &m_selection;
    reader::ReaderCommands m_commands;
    records::ReaderRecordCommands m_records;
    qint64 m_commandNs = 0;
};

// A user slot the reader marks as unused.
inline constexpr char ReplyVacant[] = "VACANT";

// The read-back texts that mean no usable record came: "ERROR", "TIMEOUT" or nothing.
bool isFailedReadBack(const QByteArray &reply);
