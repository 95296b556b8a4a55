#include "reader/link/ReaderCommands.h"

#include "reader/link/CommandExchange.h"
#include "reader/link/CommandRows.h"
#include "reader/link/LinkView.h"
#include "reader/link/ReaderLink.h"
#include "reader/link/ReplyTests.h"
#include "platform/clock/Clock.h"
#include "platform/ui/Prompt.h"

namespace reader {

template <class R>
R ReaderCommands::run(const CommandRows<R> &rows, Via via, qint16 device,
                      const QByteArray &payload, ReplyFrame *reply)
{
    if (via == Via::Serial)
        return RunCommand(m_link.serial(), rows.serial, device, payload, reply);
    return RunCommand(m_link.tcp(), rows.tcp, device, payload, reply);
}

QString ReaderCommands::unsafeTextMessage()
{
    return QStringLiteral("Metin %, $, *, satır sonu veya kontrol karakteri içeremez");
}

bool ReaderCommands::acceptText(const QString &text)
{
    if (IsFrameSafeText(text))
        return true;
    platform::showMessage(m_link.view().translate(unsafeTextMessage()),
                          platform::PromptIcon::Warning);
    return false;
}

// Clock, display message, relays.

int ReaderCommands::sendClock(Via via, qint16 device)
{
    const QDateTime now = platform::Clock::instance().now();
    const WeekStart week = via == Via::Serial ? WeekStart::Sunday : WeekStart::Monday;
    return run(rows::SendClock, via, device, ClockPayload(now, week));
}

int ReaderCommands::readDeviceClock(Via via, qint16 device)
{
    ReplyFrame reply;
    const int result = run(rows::ReadDeviceClock, via, device, QByteArray(), &reply);
    if (result == 1)
        m_link.view().showDeviceClock(DeviceClockText(reply));
    return result;
}

int ReaderCommands::sendLcdMessage(Via via, qint16 device, const QString &line1,
                                   const QString &line2, qint16 seconds)
{
    if (!acceptText(line1) || !acceptText(line2))
        return 0;
    return run(rows::SendLcdMessage, via, device, LcdMessagePayload(line1, line2, seconds));
}

int ReaderCommands::SendClockSerial(qint16 device) { return sendClock(Via::Serial, device); }
int ReaderCommands::SendClockTcp(qint16 device) { return sendClock(Via::Tcp, device); }
int ReaderCommands::ReadDeviceClockSerial(qint16 device)
{
    return readDeviceClock(Via::Serial, device);
}

int ReaderCommands::ReadDeviceClockTcp(qint16 device) { return readDeviceClock(Via::Tcp, device); }

int ReaderCommands::SendLcdMessageSerial(qint16 device, const QString &line1,
                                         const QString &line2, qint16 seconds)
{
    return sendLcdMessage(Via::Serial, device, line1, line2, seconds);
}

int ReaderCommands::SendLcdMessageTcp(qint16 device, const QString &line1, const QString &line2,
                                      qint16 seconds)
{
    return sendLcdMessage(Via::Tcp, device, line1, line2, seconds);
}

int ReaderCommands::TriggerRelaySerial(qint16 device)
{
    return run(rows::TriggerRelay, Via::Serial, device);
}

int ReaderCommands::TriggerRelayTcp(qint16 device)
{
    return run(rows::TriggerRelay, Via::Tcp, device);
}

int ReaderCommands::TriggerBellSerial(qint16 device)
{
    return run(rows::TriggerBell, Via::Serial, device);
}

int ReaderCommands::TriggerBellTcp(qint16 device)
{
    return run(rows::TriggerBell, Via::Tcp, device);
}

// Record count, erases, pass counters.

int ReaderCommands::ReadLogCountSerial(qint16 device)
{
    return run(rows::ReadLogCount, Via::Serial, device);
}

int ReaderCommands::ReadLogCountTcp(qint16 device)
{
    return run(rows::ReadLogCount, Via::Tcp, device);
}

int ReaderCommands::ClearOfflineMemorySerial(qint16 device)
{
    return run(rows::ClearOfflineMemory, Via::Serial, device);
}

int ReaderCommands::ClearOfflineMemoryTcp(qint16 device)
{
    return run(rows::ClearOfflineMemory, Via::Tcp, device);
}

int ReaderCommands::EraseAllAccessCountersSerial(qint16 device)
{
    return run(rows::EraseAllAccessCounters, Via::Serial, device);
}

int ReaderCommands::EraseAllAccessCountersTcp(qint16 device)
{
    return run(rows::EraseAllAccessCounters, Via::Tcp, device);
}

int ReaderCommands::EraseAccessCounterSerial(qint16 device, qint32 user)
{
    return run(rows::EraseAccessCounter, Via::Serial, device, UserNumberPayload(user));
}

int ReaderCommands::EraseAccessCounterTcp(qint16 device, qint32 user)
{
    return run(rows::EraseAccessCounter, Via::Tcp, device, UserNumberPayload(user));
}

int ReaderCommands::WriteAccessCounterSerial(qint16 device, qint32 user, qint16 counter1,
                                             qint16 counter2, qint16 counter3)
{
    return run(rows::WriteAccessCounter, Via::Serial, device,
               WriteCounterPayload(user, counter1, counter2, counter3));
}

int ReaderCommands::WriteAccessCounterTcp(qint16 device, qint32 user, qint16 counter1,
                                          qint16 counter2, qint16 counter3)
{
    return run(rows::WriteAccessCounter, Via::Tcp, device,
               WriteCounterPayload(user, counter1, counter2, counter3));
}

QString ReaderCommands::ReadAccessCounterSerial(qint16 device, qint32 user)
{
    return run(rows::ReadAccessCounter, Via::Serial, device, UserNumberPayload(user));
}

QString ReaderCommands::ReadAccessCounterTcp(qint16 device, qint32 user)
{
    return run(rows::ReadAccessCounter, Via::Tcp, device, UserNumberPayload(user));
}

qint16 ReaderCommands::EraseAllUsersSerial(qint16 device)
{
    return qint16(run(rows::EraseAllUsers, Via::Serial, device));
}

qint16 ReaderCommands::EraseAllUsersTcp(qint16 device)
{
    return qint16(run(rows::EraseAllUsers, Via::Tcp, device));
}

int ReaderCommands::EraseOfflineRecordsSerial(qint16 device)
{
    return run(rows::EraseOfflineRecords, Via::Serial, device);
}

int ReaderCommands::EraseOfflineRecordsTcp(qint16 device)
{
    return run(rows::EraseOfflineRecords, Via::Tcp, device);
}

// Last card and bell slots.

QString ReaderCommands::GetLastCardSerial(qint16 device)
{
    return run(rows::GetLastCard, Via::Serial, device);
}

QString ReaderCommands::GetLastCardTcp(qint16 device)
{
    return run(rows::GetLastCard, Via::Tcp, device);
}

qint16 ReaderCommands::SendBellSlotSerial(qint16 device, qint16 day, qint16 slot, qint16 active,
                                          qint16 duration, qint16 hourBcd, qint16 minuteBcd)
{
    return qint16(run(rows::SendBellSlot, Via::Serial, device,
                      BellSlotBlock(day, slot, active, duration, hourBcd, minuteBcd)));
}

qint16 ReaderCommands::SendBellSlotTcp(qint16 device, qint16 day, qint16 slot, qint16 active,
                                       qint16 duration, qint16 hourBcd, qint16 minuteBcd)
{
    return qint16(run(rows::SendBellSlot, Via::Tcp, device,
                      BellSlotBlock(day, slot, active, duration, hourBcd, minuteBcd)));
}

QString ReaderCommands::ReadBellSlotSerial(qint16 device, qint16 day, qint16 slot)
{
    return run(rows::ReadBellSlot, Via::Serial, device, BellSlotRequestPayload(day, slot));
}

QString ReaderCommands::ReadBellSlotTcp(qint16 device, qint16 day, qint16 slot)
{
    return run(rows::ReadBellSlot, Via::Tcp, device, BellSlotRequestPayload(day, slot));
}

// Settings block.

qint16 ReaderCommands::sendSettings(Via via, const SettingsValues &values)
{
    if (!acceptText(values.LCDLine1))
        return -1;
    return qint16(run(rows::SendSettings, via, values.OldID, SettingsBlock(values)));
}

qint16 ReaderCommands::readSettings(Via via, qint16 device)
{
    m_settingsReply.clear();
    ReplyFrame reply;
    const int result = run(rows::ReadSettings, via, device, QByteArray(), &reply);
    if (result == 1)
        m_settingsReply = SettingsReplyText(reply);
    return qint16(result);
}

qint16 ReaderCommands::SendSettingsSerial(const SettingsValues &values)
{
    return sendSettings(Via::Serial, values);
}

qint16 ReaderCommands::SendSettingsTcp(const SettingsValues &values)
{
    return sendSettings(Via::Tcp, values);
}

qint16 ReaderCommands::ReadSettingsSerial(qint16 device)
{
    return readSettings(Via::Serial, device);
}

qint16 ReaderCommands::ReadSettingsTcp(qint16 device) { return readSettings(Via::Tcp, device); }

} // namespace reader
