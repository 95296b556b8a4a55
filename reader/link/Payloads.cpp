#include "reader/link/Payloads.h"

#include "reader/link/Formatters.h"
#include "platform/text/Cp1254.h"

namespace reader {

namespace {

QByteArray zero(qint16 value, int width)
{
    return FormatZeroPadded(value, width).toLatin1();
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

} // namespace reader
