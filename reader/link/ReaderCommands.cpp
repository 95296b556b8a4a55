/*
 * Carries out the reader commands over serial or TCP. Each command has one method taking a Via,
 * which builds the payload and hands it to run with the command's pair of rows; the Serial and Tcp
 * methods only fix the Via. run picks the row and the transport and leaves the exchange to
 * RunCommand. Two reads also use the reply frame: the device clock goes to the link's view, the
 * settings text into m_settingsReply. Results come back to the caller as codes or text, and a
 * refused command looks like any other failure.
 */
#include "reader/link/ReaderCommands.h"

#include "reader/link/CommandExchange.h"
#include "reader/link/CommandRows.h"
#include "reader/link/LinkView.h"
#include "reader/link/ReaderLink.h"
#include "reader/link/ReplyTests.h"
#include "platform/clock/Clock.h"

namespace reader {

// The one way from a command to the exchange. Row and transport are both chosen by via and must
// stay paired, since a command's serial and TCP rows may differ. R is the command's result type, a
// number or a QString, so the value for a refused payload comes from the row and not from a
// constant here. In that case reply is left as the caller made it.
template <class R>
R ReaderCommands::run(const CommandRows<R> &rows, Via via, qint16 device,
                      const std::optional<QByteArray> &payload, ReplyFrame *reply)
{
    const CommandRow<R> &row = via == Via::Serial ? rows.serial : rows.tcp;
    // A number that does not fit its field is not sent: the result of no reply at all.
    if (!payload)
        return row.initial;
    if (via == Via::Serial)
        return RunCommand(m_link.serial(), row, device, *payload, reply);
    return RunCommand(m_link.tcp(), row, device, *payload, reply);
}

int ReaderCommands::SendClock(Via via, qint16 device)
{
    // One reading of the clock serves all fields; separate readings could straddle midnight and
    // join the old date to the new time.
    const QDateTime now = platform::Clock::instance().now();
    // The weekday number depends on the transport: a Sunday goes out as 00 over serial and as 06
    // over TCP.
    const WeekStart week = via == Via::Serial ? WeekStart::Sunday : WeekStart::Monday;
    return run(rows::SendClock, via, device, ClockPayload(now, week));
}

int ReaderCommands::ReadDeviceClock(Via via, qint16 device)
{
    ReplyFrame reply;
    // The empty QByteArray is a payload that holds a value, so the request is sent; only an empty
    // optional stops it in run. The reply is read after a result of 1 alone, because otherwise it
    // may hold no usable frame.
    const int result = run(rows::ReadDeviceClock, via, device, QByteArray(), &reply);
    if (result == 1)
        m_link.view().showDeviceClock(DeviceClockText(reply));
    return result;
}

int ReaderCommands::SendLcdMessage(Via via, qint16 device, const QString &line1,
                                   const QString &line2, qint16 seconds)
{
    // Checked before the payload is built, so the caller can tell bad text (UnsafeText) from a
    // display time outside 0..999, which ends in run with the row's initial result.
    if (!IsFrameSafeText(line1) || !IsFrameSafeText(line2))
        return UnsafeText;
    return run(rows::SendLcdMessage, via, device, LcdMessagePayload(line1, line2, seconds));
}

qint16 ReaderCommands::SendSettings(Via via, qint16 oldId, const QByteArray &block)
{
    // The block goes into the frame as given, so characters that could disturb the framing are
    // refused here. A single "*" is refused too: at the end of the block it would join the closing
    // "**" and move the place where the pair is first found.
    if (block.contains('%') || block.contains('$') || block.contains('*') || block.contains('\r')
        || block.contains('\n'))
        return UnsafeText;
    // oldId takes the place of the device number, so the command is addressed to the number given
    // there, whatever the block itself contains.
    return qint16(run(rows::SendSettings, via, oldId, block));
}

qint16 ReaderCommands::ReadSettings(Via via, qint16 device)
{
    // Cleared before the exchange, so after a failed read the text is empty and cannot be mistaken
    // for the settings of a reader asked earlier.
    m_settingsReply.clear();
    ReplyFrame reply;
    const int result = run(rows::ReadSettings, via, device, QByteArray(), &reply);
    if (result == 1)
        m_settingsReply = SettingsReplyText(reply);
    return qint16(result);
}

int ReaderCommands::SendClockSerial(qint16 device)
{
    return SendClock(Via::Serial, device);
}

int ReaderCommands::SendClockTcp(qint16 device)
{
    return SendClock(Via::Tcp, device);
}

int ReaderCommands::ReadDeviceClockSerial(qint16 device)
{
    return ReadDeviceClock(Via::Serial, device);
}

int ReaderCommands::ReadDeviceClockTcp(qint16 device)
{
    return ReadDeviceClock(Via::Tcp, device);
}

int ReaderCommands::SendLcdMessageSerial(qint16 device, const QString &line1, const QString &line2, qint16 seconds)
{
    return SendLcdMessage(Via::Serial, device, line1, line2, seconds);
}

int ReaderCommands::SendLcdMessageTcp(qint16 device, const QString &line1, const QString &line2, qint16 seconds)
{
    return SendLcdMessage(Via::Tcp, device, line1, line2, seconds);
}

int ReaderCommands::TriggerRelay(Via via, qint16 device)
{
    // No payload is built here, so nothing can be refused for its width; the same holds for the
    // other commands that pass only a device.
    return run(rows::TriggerRelay, via, device);
}

int ReaderCommands::TriggerRelaySerial(qint16 device)
{
    return TriggerRelay(Via::Serial, device);
}

int ReaderCommands::TriggerRelayTcp(qint16 device)
{
    return TriggerRelay(Via::Tcp, device);
}

int ReaderCommands::TriggerBell(Via via, qint16 device)
{
    return run(rows::TriggerBell, via, device);
}

int ReaderCommands::TriggerBellSerial(qint16 device)
{
    return TriggerBell(Via::Serial, device);
}

int ReaderCommands::TriggerBellTcp(qint16 device)
{
    return TriggerBell(Via::Tcp, device);
}

int ReaderCommands::ReadLogCount(Via via, qint16 device)
{
    // The result stays an int: the download limits speak of memories of 200,001 records, far
    // beyond the 32,767 a qint16 can hold.
    return run(rows::ReadLogCount, via, device);
}

int ReaderCommands::ReadLogCountSerial(qint16 device)
{
    return ReadLogCount(Via::Serial, device);
}

int ReaderCommands::ReadLogCountTcp(qint16 device)
{
    return ReadLogCount(Via::Tcp, device);
}

int ReaderCommands::ClearOfflineMemory(Via via, qint16 device)
{
    // Sent without asking whether the records were downloaded; the caller must first have a
    // complete download and have kept its records and unread text.
    return run(rows::ClearOfflineMemory, via, device);
}

int ReaderCommands::ClearOfflineMemorySerial(qint16 device)
{
    return ClearOfflineMemory(Via::Serial, device);
}

int ReaderCommands::ClearOfflineMemoryTcp(qint16 device)
{
    return ClearOfflineMemory(Via::Tcp, device);
}

int ReaderCommands::EraseAllAccessCounters(Via via, qint16 device)
{
    return run(rows::EraseAllAccessCounters, via, device);
}

int ReaderCommands::EraseAllAccessCountersSerial(qint16 device)
{
    return EraseAllAccessCounters(Via::Serial, device);
}

int ReaderCommands::EraseAllAccessCountersTcp(qint16 device)
{
    return EraseAllAccessCounters(Via::Tcp, device);
}

int ReaderCommands::EraseAccessCounter(Via via, qint16 device, qint32 user)
{
    // User 42 goes out as "00042"; a user below 0 or above 99999 is refused in run.
    return run(rows::EraseAccessCounter, via, device, UserNumberPayload(user));
}

int ReaderCommands::EraseAccessCounterSerial(qint16 device, qint32 user)
{
    return EraseAccessCounter(Via::Serial, device, user);
}

int ReaderCommands::EraseAccessCounterTcp(qint16 device, qint32 user)
{
    return EraseAccessCounter(Via::Tcp, device, user);
}

int ReaderCommands::WriteAccessCounter(Via via, qint16 device, qint32 user, qint16 counter1, qint16 counter2, qint16 counter3)
{
    // User 42 with counters 5, 10 and 0 gives "00042005010000". One counter outside 0..999 refuses
    // the whole command, so no part of the record is written.
    return run(rows::WriteAccessCounter, via, device, WriteCounterPayload(user, counter1, counter2, counter3));
}

int ReaderCommands::WriteAccessCounterSerial(qint16 device, qint32 user, qint16 counter1, qint16 counter2, qint16 counter3)
{
    return WriteAccessCounter(Via::Serial, device, user, counter1, counter2, counter3);
}

int ReaderCommands::WriteAccessCounterTcp(qint16 device, qint32 user, qint16 counter1, qint16 counter2, qint16 counter3)
{
    return WriteAccessCounter(Via::Tcp, device, user, counter1, counter2, counter3);
}

QString ReaderCommands::ReadAccessCounter(Via via, qint16 device, qint32 user)
{
    // R is QString here: a refused user number gives the row's initial text, not a number code.
    return run(rows::ReadAccessCounter, via, device, UserNumberPayload(user));
}

QString ReaderCommands::ReadAccessCounterSerial(qint16 device, qint32 user)
{
    return ReadAccessCounter(Via::Serial, device, user);
}

QString ReaderCommands::ReadAccessCounterTcp(qint16 device, qint32 user)
{
    return ReadAccessCounter(Via::Tcp, device, user);
}

qint16 ReaderCommands::EraseAllUsers(Via via, qint16 device)
{
    // The rows work with int and the cast narrows the result to the declared type; codes such as 1
    // or -2 pass unchanged.
    return qint16(run(rows::EraseAllUsers, via, device));
}

qint16 ReaderCommands::EraseAllUsersSerial(qint16 device)
{
    return EraseAllUsers(Via::Serial, device);
}

qint16 ReaderCommands::EraseAllUsersTcp(qint16 device)
{
    return EraseAllUsers(Via::Tcp, device);
}

int ReaderCommands::EraseOfflineRecords(Via via, qint16 device)
{
    // Uses a row of its own, separate from ClearOfflineMemory, and like it relies on the caller to
    // have kept the records first.
    return run(rows::EraseOfflineRecords, via, device);
}

int ReaderCommands::EraseOfflineRecordsSerial(qint16 device)
{
    return EraseOfflineRecords(Via::Serial, device);
}

int ReaderCommands::EraseOfflineRecordsTcp(qint16 device)
{
    return EraseOfflineRecords(Via::Tcp, device);
}

QString ReaderCommands::GetLastCard(Via via, qint16 device)
{
    return run(rows::GetLastCard, via, device);
}

QString ReaderCommands::GetLastCardSerial(qint16 device)
{
    return GetLastCard(Via::Serial, device);
}

QString ReaderCommands::GetLastCardTcp(qint16 device)
{
    return GetLastCard(Via::Tcp, device);
}

qint16 ReaderCommands::SendBellSlot(Via via, qint16 device, qint16 day, qint16 slot, qint16 active, qint16 duration, qint16 hourBcd, qint16 minuteBcd)
{
    // Hour and minute must already be BCD: half past is 0x30, sent as "30", while a plain 30 is
    // 0x1E and would go out as "1E".
    return qint16(run(rows::SendBellSlot, via, device, BellSlotBlock(day, slot, active, duration, hourBcd, minuteBcd)));
}

qint16 ReaderCommands::SendBellSlotSerial(qint16 device, qint16 day, qint16 slot, qint16 active, qint16 duration, qint16 hourBcd, qint16 minuteBcd)
{
    return SendBellSlot(Via::Serial, device, day, slot, active, duration, hourBcd, minuteBcd);
}

qint16 ReaderCommands::SendBellSlotTcp(qint16 device, qint16 day, qint16 slot, qint16 active, qint16 duration, qint16 hourBcd, qint16 minuteBcd)
{
    return SendBellSlot(Via::Tcp, device, day, slot, active, duration, hourBcd, minuteBcd);
}

QString ReaderCommands::ReadBellSlot(Via via, qint16 device, qint16 day, qint16 slot)
{
    // Day 3 and slot 7 are asked for as "307"; a day above 9 or a slot above 99 is refused in run.
    return run(rows::ReadBellSlot, via, device, BellSlotRequestPayload(day, slot));
}

QString ReaderCommands::ReadBellSlotSerial(qint16 device, qint16 day, qint16 slot)
{
    return ReadBellSlot(Via::Serial, device, day, slot);
}

QString ReaderCommands::ReadBellSlotTcp(qint16 device, qint16 day, qint16 slot)
{
    return ReadBellSlot(Via::Tcp, device, day, slot);
}

qint16 ReaderCommands::SendSettingsSerial(qint16 oldId, const QByteArray &block)
{
    return SendSettings(Via::Serial, oldId, block);
}

qint16 ReaderCommands::SendSettingsTcp(qint16 oldId, const QByteArray &block)
{
    return SendSettings(Via::Tcp, oldId, block);
}

qint16 ReaderCommands::ReadSettingsSerial(qint16 device)
{
    // Both transports store into the same m_settingsReply, so a read over either one replaces the
    // text of the last; take it before the next read.
    return ReadSettings(Via::Serial, device);
}

qint16 ReaderCommands::ReadSettingsTcp(qint16 device)
{
    return ReadSettings(Via::Tcp, device);
}

} // namespace reader
