#pragma once

// The record commands of a reader, each as a serial and a TCP procedure over the link's
// transports: group record "TN", user record "NC", user read-back "UC", user delete "DC",
// user count "MU", group read-back "TS" and group-memory erase "TE". Every procedure is one
// row of the command exchange; none opens or closes the link, touches the database or shows
// anything. A name that cannot go into a frame gives reader::UnsafeText and nothing is sent;
// the handler shows reader::UnsafeTextMessage.

#include "reader/link/ExchangeRow.h"
#include "reader/link/ReaderCommands.h"
#include "reader/records/GroupRecord.h"
#include "reader/records/UserRecord.h"

#include <QByteArray>

namespace reader {
class ReaderLink;
}

namespace records {

class ReaderRecordCommands {
public:
    explicit ReaderRecordCommands(reader::ReaderLink &link) : m_link(link) {}

    // The group record of group: 1 accepted, -1 any other reply, 0 no reply.
    [[nodiscard]] qint16 SendGroupRecordSerial(qint16 device, const GroupFields &group);
    [[nodiscard]] qint16 SendGroupRecordTcp(qint16 device, const GroupFields &group);

    // The user record of user with the rights at this reader: 1 accepted, -1 any other
    // reply, 0 no reply, reader::UnsafeText for a name holding frame or control characters
    // (nothing is sent).
    [[nodiscard]] qint16 SendUserRecordSerial(qint16 device, const UserFields &user, bool entry, bool exit);
    [[nodiscard]] qint16 SendUserRecordTcp(qint16 device, const UserFields &user, bool entry, bool exit);

    // The whole reply as received, "ERROR" (another user number, a card field starting
    // with "-", a cut record), "INVALID" (card 0) or "TIMEOUT".
    [[nodiscard]] QByteArray ReadUserRecordSerial(qint16 device, qint32 user);
    [[nodiscard]] QByteArray ReadUserRecordTcp(qint16 device, qint32 user);

    // 1 deleted, -1 any other reply, 0 no reply.
    [[nodiscard]] qint16 DeleteUserSerial(qint16 device, qint32 user);
    [[nodiscard]] qint16 DeleteUserTcp(qint16 device, qint32 user);

    // The count clamped to 1..60000 (below 1 sent as 2000): 1 accepted, -1 otherwise.
    [[nodiscard]] qint32 SendUserCountSerial(qint16 device, qint32 count);
    [[nodiscard]] qint32 SendUserCountTcp(qint16 device, qint32 count);

    // The whole reply as received, "ERROR" (another group number, a cut record) or "TIMEOUT".
    [[nodiscard]] QByteArray ReceiveGroupRecordSerial(qint16 device, qint16 group);
    [[nodiscard]] QByteArray ReceiveGroupRecordTcp(qint16 device, qint16 group);

    // 1 erased ("TE" in the reply), -1 any other reply, 0 no reply.
    [[nodiscard]] qint16 EraseGroupMemorySerial(qint16 device);
    [[nodiscard]] qint16 EraseGroupMemoryTcp(qint16 device);

private:
    using Via = reader::Via;

    template <class R>
    R run(const reader::CommandRows<R> &rows, Via via, qint16 device,
          const QByteArray &payload = QByteArray(), reader::ReplyFrame *reply = nullptr);
    // A read-back: the row's exchange, then evaluate on the reply when one was read.
    template <class Evaluate>
    QByteArray readBack(const reader::CommandRows<QByteArray> &rows, Via via, qint16 device,
                        const QByteArray &payload, Evaluate evaluate);

    qint16 sendUserRecord(Via via, qint16 device, const UserFields &user, bool entry,
                          bool exit);
    qint16 sendGroupRecord(Via via, qint16 device, const GroupFields &group);
    // A user number a request carries in its five digits.
    static bool fitsUserNumber(qint32 user);
    QByteArray readUserRecord(Via via, qint16 device, qint32 user);
    QByteArray receiveGroupRecord(Via via, qint16 device, qint16 group);
    // False when a name cannot go into a frame.
    bool acceptName(const std::optional<QString> &name);

    reader::ReaderLink &m_link;
};

} // namespace records
