#pragma once

// The single reader commands, each as a serial and a TCP procedure. Every procedure is one
// row of the command exchange on the link's serial or TCP transport; none opens or closes
// the link. Results: see each group.

#include "reader/link/ExchangeRow.h"
#include "reader/link/Payloads.h"

#include <QString>

namespace reader {

class ReaderLink;

class ReaderCommands {
public:
    explicit ReaderCommands(ReaderLink &link) : m_link(link) {}

    // Clock, display message and relays: 1 acknowledged, 0 any other reply, -1 no reply.
    // The clock is sent from one reading of the PC clock; the serial variant counts the
    // weekday from Sunday, the TCP variant from Monday. A clock read that succeeds shows
    // the reader's clock through the link's view. Display text holding frame or control
    // characters is refused with a message and nothing is sent (result 0).
    int SendClockSerial(qint16 device);
    int SendClockTcp(qint16 device);
    int ReadDeviceClockSerial(qint16 device);
    int ReadDeviceClockTcp(qint16 device);
    int SendLcdMessageSerial(qint16 device, const QString &line1, const QString &line2,
                             qint16 seconds);
    int SendLcdMessageTcp(qint16 device, const QString &line1, const QString &line2,
                          qint16 seconds);
    int TriggerRelaySerial(qint16 device);
    int TriggerRelayTcp(qint16 device);
    int TriggerBellSerial(qint16 device);
    int TriggerBellTcp(qint16 device);

    // Stored offline records: the reader's count minus one, or -1.
    int ReadLogCountSerial(qint16 device);
    int ReadLogCountTcp(qint16 device);
    // Erases and counter writes: 1 acknowledged, 0 any other reply, -1 no reply.
    int ClearOfflineMemorySerial(qint16 device);
    int ClearOfflineMemoryTcp(qint16 device);
    int EraseAllAccessCountersSerial(qint16 device);
    int EraseAllAccessCountersTcp(qint16 device);
    int EraseAccessCounterSerial(qint16 device, qint32 user);
    int EraseAccessCounterTcp(qint16 device, qint32 user);
    int WriteAccessCounterSerial(qint16 device, qint32 user, qint16 counter1, qint16 counter2,
                                 qint16 counter3);
    int WriteAccessCounterTcp(qint16 device, qint32 user, qint16 counter1, qint16 counter2,
                              qint16 counter3);
    // The nine counter characters, or "ERROR".
    QString ReadAccessCounterSerial(qint16 device, qint32 user);
    QString ReadAccessCounterTcp(qint16 device, qint32 user);
    // 1 erased ("EC" anywhere in the reply), -1 any other reply, 0 no reply.
    qint16 EraseAllUsersSerial(qint16 device);
    qint16 EraseAllUsersTcp(qint16 device);
    // The erase after a download: 1 only on this reader's "EM" acknowledgement, else -1.
    int EraseOfflineRecordsSerial(qint16 device);
    int EraseOfflineRecordsTcp(qint16 device);

    // The ten card characters, "ERROR" for another reply, "TIMEOUT" for none.
    QString GetLastCardSerial(qint16 device);
    QString GetLastCardTcp(qint16 device);
    // 1 accepted, -1 any other reply, 0 no reply.
    qint16 SendBellSlotSerial(qint16 device, qint16 day, qint16 slot, qint16 active,
                              qint16 duration, qint16 hourBcd, qint16 minuteBcd);
    qint16 SendBellSlotTcp(qint16 device, qint16 day, qint16 slot, qint16 active,
                           qint16 duration, qint16 hourBcd, qint16 minuteBcd);
    // The whole reply as received, "ERROR" for another reply, "TIMEOUT" for none.
    QString ReadBellSlotSerial(qint16 device, qint16 day, qint16 slot);
    QString ReadBellSlotTcp(qint16 device, qint16 day, qint16 slot);

    // Settings block: 1 accepted, -1 any other reply (or the serial port cannot be read:
    // then nothing is sent), 0 no reply. A display line holding frame or control characters
    // is refused with a message and nothing is sent (-1).
    qint16 SendSettingsSerial(const SettingsValues &values);
    qint16 SendSettingsTcp(const SettingsValues &values);
    // On 1, SettingsReply holds the reply from the device number on; every call empties it.
    qint16 ReadSettingsSerial(qint16 device);
    qint16 ReadSettingsTcp(qint16 device);
    const QString &SettingsReply() const { return m_settingsReply; }

    // The message shown when operator text cannot go into a frame (Turkish key).
    static QString unsafeTextMessage();

private:
    enum class Via { Serial, Tcp };

    template <class R>
    R run(const CommandRows<R> &rows, Via via, qint16 device,
          const QByteArray &payload = QByteArray(), ReplyFrame *reply = nullptr);

    int sendClock(Via via, qint16 device);
    int readDeviceClock(Via via, qint16 device);
    int sendLcdMessage(Via via, qint16 device, const QString &line1, const QString &line2,
                       qint16 seconds);
    qint16 sendSettings(Via via, const SettingsValues &values);
    qint16 readSettings(Via via, qint16 device);
    // False, after the message, when a text cannot go into a frame.
    bool acceptText(const QString &text);

    ReaderLink &m_link;
    QString m_settingsReply;
};

} // namespace reader
