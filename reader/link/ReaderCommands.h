#pragma once

// The single reader commands. Each is one routine that takes the transport (Via) and runs
// one row of the command exchange on the link's serial or TCP transport; the …Serial and
// …Tcp procedures are one-line entry points onto it. None opens or closes the link or shows
// anything: operator text that cannot go into a frame gives the result UnsafeText
// (Payloads.h) and nothing is sent; the handler shows UnsafeTextMessage. Results: see each
// group.

#include "reader/link/ExchangeRow.h"
#include "reader/link/Payloads.h"

#include <QByteArray>
#include <QString>

namespace reader {

class ReaderLink;

// The transport of a call: the settings page's port type.
enum class Via { Serial, Tcp };

class ReaderCommands {
public:
    explicit ReaderCommands(ReaderLink &link) : m_link(link) {}

    // Clock, display message and relays: 1 acknowledged, 0 any other reply, -1 no reply.
    // The clock is sent from one reading of the PC clock; the serial variant counts the
    // weekday from Sunday, the TCP variant from Monday. A clock read that succeeds (the
    // letters and twelve digits) shows the reader's clock through the link's view.
    [[nodiscard]] int SendClock(Via via, qint16 device);
    [[nodiscard]] int SendClockSerial(qint16 device);
    [[nodiscard]] int SendClockTcp(qint16 device);
    [[nodiscard]] int ReadDeviceClock(Via via, qint16 device);
    [[nodiscard]] int ReadDeviceClockSerial(qint16 device);
    [[nodiscard]] int ReadDeviceClockTcp(qint16 device);
    [[nodiscard]] int SendLcdMessage(Via via, qint16 device, const QString &line1, const QString &line2,
                                     qint16 seconds);
    [[nodiscard]] int SendLcdMessageSerial(qint16 device, const QString &line1, const QString &line2,
                                           qint16 seconds);
    [[nodiscard]] int SendLcdMessageTcp(qint16 device, const QString &line1, const QString &line2,
                                        qint16 seconds);
    [[nodiscard]] int TriggerRelay(Via via, qint16 device);
    [[nodiscard]] int TriggerRelaySerial(qint16 device);
    [[nodiscard]] int TriggerRelayTcp(qint16 device);
    [[nodiscard]] int TriggerBell(Via via, qint16 device);
    [[nodiscard]] int TriggerBellSerial(qint16 device);
    [[nodiscard]] int TriggerBellTcp(qint16 device);

    // Stored offline records: the reader's count minus one, or -1.
    [[nodiscard]] int ReadLogCount(Via via, qint16 device);
    [[nodiscard]] int ReadLogCountSerial(qint16 device);
    [[nodiscard]] int ReadLogCountTcp(qint16 device);
    // Erases and counter writes: 1 acknowledged, 0 any other reply, -1 no reply.
    [[nodiscard]] int ClearOfflineMemory(Via via, qint16 device);
    [[nodiscard]] int ClearOfflineMemorySerial(qint16 device);
    [[nodiscard]] int ClearOfflineMemoryTcp(qint16 device);
    [[nodiscard]] int EraseAllAccessCounters(Via via, qint16 device);
    [[nodiscard]] int EraseAllAccessCountersSerial(qint16 device);
    [[nodiscard]] int EraseAllAccessCountersTcp(qint16 device);
    [[nodiscard]] int EraseAccessCounter(Via via, qint16 device, qint32 user);
    [[nodiscard]] int EraseAccessCounterSerial(qint16 device, qint32 user);
    [[nodiscard]] int EraseAccessCounterTcp(qint16 device, qint32 user);
    [[nodiscard]] int WriteAccessCounter(Via via, qint16 device, qint32 user, qint16 counter1,
                                         qint16 counter2, qint16 counter3);
    [[nodiscard]] int WriteAccessCounterSerial(qint16 device, qint32 user, qint16 counter1, qint16 counter2,
                                               qint16 counter3);
    [[nodiscard]] int WriteAccessCounterTcp(qint16 device, qint32 user, qint16 counter1, qint16 counter2,
                                            qint16 counter3);
    // The nine counter characters, or "ERROR".
    [[nodiscard]] QString ReadAccessCounter(Via via, qint16 device, qint32 user);
    [[nodiscard]] QString ReadAccessCounterSerial(qint16 device, qint32 user);
    [[nodiscard]] QString ReadAccessCounterTcp(qint16 device, qint32 user);
    // 1 erased ("EC" anywhere in the reply), -1 any other reply, 0 no reply.
    [[nodiscard]] qint16 EraseAllUsers(Via via, qint16 device);
    [[nodiscard]] qint16 EraseAllUsersSerial(qint16 device);
    [[nodiscard]] qint16 EraseAllUsersTcp(qint16 device);
    // The erase after a download: 1 only on this reader's "EM" acknowledgement, else -1.
    [[nodiscard]] int EraseOfflineRecords(Via via, qint16 device);
    [[nodiscard]] int EraseOfflineRecordsSerial(qint16 device);
    [[nodiscard]] int EraseOfflineRecordsTcp(qint16 device);

    // The ten card characters, "ERROR" for another reply, "TIMEOUT" for none.
    [[nodiscard]] QString GetLastCard(Via via, qint16 device);
    [[nodiscard]] QString GetLastCardSerial(qint16 device);
    [[nodiscard]] QString GetLastCardTcp(qint16 device);
    // 1 accepted, -1 any other reply, 0 no reply.
    [[nodiscard]] qint16 SendBellSlot(Via via, qint16 device, qint16 day, qint16 slot, qint16 active,
                                      qint16 duration, qint16 hourBcd, qint16 minuteBcd);
    [[nodiscard]] qint16 SendBellSlotSerial(qint16 device, qint16 day, qint16 slot, qint16 active,
                                            qint16 duration, qint16 hourBcd, qint16 minuteBcd);
    [[nodiscard]] qint16 SendBellSlotTcp(qint16 device, qint16 day, qint16 slot, qint16 active,
                                         qint16 duration, qint16 hourBcd, qint16 minuteBcd);
    // The whole reply as received, "ERROR" for another reply, "TIMEOUT" for none.
    [[nodiscard]] QString ReadBellSlot(Via via, qint16 device, qint16 day, qint16 slot);
    [[nodiscard]] QString ReadBellSlotSerial(qint16 device, qint16 day, qint16 slot);
    [[nodiscard]] QString ReadBellSlotTcp(qint16 device, qint16 day, qint16 slot);

    // The 142-character settings block (suite/ReaderSettings) to the reader answering to
    // oldId: 1 that reader acknowledged, -1 a refusal, another reader or any other reply (or
    // the serial port cannot be read: then nothing is sent), 0 no reply; UnsafeText when the
    // block holds a frame character.
    [[nodiscard]] qint16 SendSettings(Via via, qint16 oldId, const QByteArray &block);
    [[nodiscard]] qint16 SendSettingsSerial(qint16 oldId, const QByteArray &block);
    [[nodiscard]] qint16 SendSettingsTcp(qint16 oldId, const QByteArray &block);
    // On 1, SettingsReply holds the reply from the device number on; every call empties it.
    [[nodiscard]] qint16 ReadSettings(Via via, qint16 device);
    [[nodiscard]] qint16 ReadSettingsSerial(qint16 device);
    [[nodiscard]] qint16 ReadSettingsTcp(qint16 device);
    const QString &SettingsReply() const { return m_settingsReply; }

    // The message for the result UnsafeText (Turkish key).
    static QString unsafeTextMessage() { return UnsafeTextMessage(); }

private:
    template <class R>
    [[nodiscard]] R run(const CommandRows<R> &rows, Via via, qint16 device,
                        const std::optional<QByteArray> &payload = QByteArray(), ReplyFrame *reply = nullptr);

    ReaderLink &m_link;
    QString m_settingsReply;
};

} // namespace reader
