#include "reader/link/Payloads.h"

#include "reader/link/Formatters.h"
#include "platform/text/Cp1254.h"

namespace reader {

namespace {

QByteArray zero(qint16 value, int width)
{
    return FormatZeroPadded(value, width).toLatin1();
}

QByteArray octets(const std::array<qint16, 4> &address)
{
    QByteArray bytes;
    for (qint16 octet : address)
        bytes += zero(octet, 3);
    return bytes;
}

} // namespace

QByteArray ClockPayload(const QDateTime &now, WeekStart weekStart)
{
    const QDate date = now.date();
    const QTime time = now.time();
    const int isoDay = date.dayOfWeek(); // Monday 1 .. Sunday 7
    const int weekday = weekStart == WeekStart::Sunday ? isoDay % 7 : isoDay - 1;
    const QString year = FormatZeroPaddedVar(date.year(), 4);
    return zero(qint16(date.day()), 2) + zero(qint16(date.month()), 2) + year.right(2).toLatin1()
        + zero(qint16(time.hour()), 2) + zero(qint16(time.minute()), 2)
        + zero(qint16(time.second()), 2) + zero(qint16(weekday), 2);
}

bool IsFrameSafeText(const QString &text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '%' || u == '$' || u == '*' || u < 0x20 || u == 0x7F
            || (u >= 0x80 && u < 0xA0))
            return false;
    }
    return true;
}

QByteArray LcdMessagePayload(const QString &line1, const QString &line2, qint16 seconds)
{
    return platform::toCp1254(FormatSpacePadded(line1, 16))
        + platform::toCp1254(FormatSpacePadded(line2, 16)) + zero(seconds, 3);
}

QByteArray UserNumberPayload(qint32 user)
{
    return FormatUnsignedPadded(user, 5).toLatin1();
}

QByteArray WriteCounterPayload(qint32 user, qint16 counter1, qint16 counter2, qint16 counter3)
{
    return UserNumberPayload(user) + zero(counter1, 3) + zero(counter2, 3) + zero(counter3, 3);
}

QByteArray BellSlotBlock(qint16 day, qint16 slot, qint16 active, qint16 duration,
                         qint16 hourBcd, qint16 minuteBcd)
{
    return zero(day, 1) + zero(slot, 2) + zero(active, 1) + zero(duration, 2)
        + ByteToHex2(hourBcd).toLatin1() + ByteToHex2(minuteBcd).toLatin1();
}

QByteArray BellSlotRequestPayload(qint16 day, qint16 slot)
{
    return zero(day, 1) + zero(slot, 2);
}

QByteArray SettingsBlock(const SettingsValues &v)
{
    return zero(v.RelayTime, 2) + zero(v.OfflineRecordType, 1)
        + FormatDeviceId(v.NewID).toLatin1() + zero(v.AllCardsMode, 1) + zero(v.RunMode, 1)
        + zero(v.UserCount, 4) + zero(v.AccessMode, 1) + zero(v.SameUserBlock, 2)
        + zero(v.SubReaderType, 1) + platform::toCp1254(FormatSpacePadded(v.LCDLine1, 16))
        + octets(v.GateWayAddress) + octets(v.LocalIPAddress) + octets(v.LocalSubnetMask)
        + zero(v.LocalTCPPort, 5) + zero(v.KeypadActive, 1)
        + FormatUnsignedPadded(v.MenuPassword, 8).toLatin1() + zero(v.RS485SubReaderActive, 1)
        + zero(v.WiegandSubReaderActive, 1) + zero(v.WIGReaderType, 1)
        + zero(v.MIFARESubReaderActive, 1) + zero(v.MIFAREReaderType, 1)
        + zero(v.UDPGlobalUpdate, 1) + zero(v.UseSingleCounter, 1)
        + zero(v.CancelAccessCounterClear, 1) + zero(v.SameUserBlockType, 1)
        + zero(v.CancelAccessCount, 1) + QByteArray(50, '0');
}

} // namespace reader
