/*
 * Builds the payload text of the commands that carry fields. Each builder joins fields of fixed
 * width in a set order, without separators, so a changed width shifts every field after it. The
 * clock payload comes straight from a QDateTime; the others go through FrameFields, whose frame()
 * gives an empty optional when a number does not fit.
 */
#include "reader/link/Payloads.h"

#include "reader/link/Formatters.h"
#include "platform/text/Cp1254.h"
#include "platform/text/FixedWidth.h"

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
    // For a Sunday isoDay is 7: 7 % 7 gives 0 when weeks start on Sunday, 7 - 1 gives 6 when they
    // start on Monday.
    const int isoDay = date.dayOfWeek(); // Monday 1 .. Sunday 7
    const int weekday = weekStart == WeekStart::Sunday ? isoDay % 7 : isoDay - 1;
    const QString year = FormatZeroPaddedVar(date.year(), 4);
    return zero(qint16(date.day()), 2) + zero(qint16(date.month()), 2) + year.right(2).toLatin1()
        + zero(qint16(time.hour()), 2) + zero(qint16(time.minute()), 2)
        + zero(qint16(time.second()), 2) + zero(qint16(weekday), 2);
}

std::optional<QByteArray> LcdMessagePayload(const QString &line1, const QString &line2,
                                            qint16 seconds)
{
    // Lines are padded as characters and then encoded; with one byte a character the padding still
    // fills the field.
    return platform::FrameFields()
        .bytes(platform::toCp1254(FormatSpacePadded(line1, 16)))
        .bytes(platform::toCp1254(FormatSpacePadded(line2, 16)))
        .number(seconds, 3)
        .frame();
}

std::optional<QByteArray> UserNumberPayload(qint32 user)
{
    return platform::FrameFields().number(user, 5).frame();
}

std::optional<QByteArray> WriteCounterPayload(qint32 user, qint16 counter1, qint16 counter2,
                                              qint16 counter3)
{
    return platform::FrameFields().number(user, 5).number(counter1, 3).number(counter2, 3).number(counter3, 3).frame();
}

std::optional<QByteArray> BellSlotBlock(qint16 day, qint16 slot, qint16 active, qint16 duration,
                                        qint16 hourBcd, qint16 minuteBcd)
{
    // Day 3, slot 7, active 1, duration 5, 0x08 and 0x30 give "3071050830".
    return platform::FrameFields()
        .number(day, 1)
        .number(slot, 2)
        .number(active, 1)
        .number(duration, 2)
        .bytes(ByteToHex2(hourBcd).toLatin1())
        .bytes(ByteToHex2(minuteBcd).toLatin1())
        .frame();
}

std::optional<QByteArray> BellSlotRequestPayload(qint16 day, qint16 slot)
{
    return platform::FrameFields().number(day, 1).number(slot, 2).frame();
}

} // namespace reader
