/*
 * Builds both datagrams as text, field by field, and turns them into Latin-1 bytes at the end. A
 * box text passes through its leading number, a whole number held in range and zero padding, so
 * the fields sit at fixed places.
 */
#include "passback/PassbackFrames.h"

#include "reader/link/Formatters.h"
#include "suite/NumericText.h"

#include <limits>

namespace passback {

namespace {

QString two(int value)
{
    return reader::FormatZeroPadded(qint16(value), 2);
}

// An empty whole means the value did not fit Int; its sign then picks the end of the range. For
// qint16, 40000 gives 32767 and -40000 gives -32768.
template <typename Int>
Int clampedWhole(double value, std::optional<Int> whole)
{
    if (whole)
        return *whole;
    return value < 0 ? std::numeric_limits<Int>::min() : std::numeric_limits<Int>::max();
}

} // namespace

QString FormatZeroPaddedLong(qint32 value, qint16 width)
{
    return reader::FormatZeroPaddedVar(value, width);
}

QByteArray ClockBroadcastFrame(const QDateTime &localTime)
{
    const QDate date = localTime.date();
    const QTime time = localTime.time();
    // Sunday counts 1 and the field is one lower: 00 Sunday .. 06 Saturday.
    const int weekday = date.dayOfWeek() % 7;
    const QString year = reader::FormatZeroPadded(qint16(date.year()), 4).right(2);
    // Sunday 5 January 2025, 09:07:03 gives %DR00005012509070300** and CR.
    const QString frame = QStringLiteral("%DR000") + two(date.day()) + two(date.month()) + year
                          + two(time.hour()) + two(time.minute()) + two(time.second())
                          + two(weekday) + QStringLiteral("**\r");
    return frame.toLatin1();
}

qint16 boxNumber16(const QString &text)
{
    const double value = NumericText::leadingValue(text);
    return clampedWhole<qint16>(value, NumericText::toInt16(value));
}

qint32 boxNumber32(const QString &text)
{
    const double value = NumericText::leadingValue(text);
    return clampedWhole<qint32>(value, NumericText::toInt32(value));
}

QByteArray PassbackMessageFrame(const PassbackBoxes &boxes)
{
    using reader::FormatZeroPadded;
    // The enum's value is the digit sent, so renumbering PassbackStatus changes the frame.
    const QString status = QString::number(int(boxes.status));
    QString frame = QStringLiteral("%APB0000000");
    if (boxes.longForm) {
        frame += FormatZeroPadded(boxNumber16(boxes.globalZone), 3);
        frame += FormatZeroPaddedLong(boxNumber32(boxes.id), 6);
        frame += FormatZeroPadded(boxNumber16(boxes.accessCount), 3);
        frame += status;
        frame += FormatZeroPadded(boxNumber16(boxes.group), 5);
        frame += FormatZeroPadded(boxNumber16(boxes.maxIn), 5);
        for (const QString &cap : boxes.localCap)
            frame += FormatZeroPadded(boxNumber16(cap), 5);
    } else {
        frame += FormatZeroPadded(boxNumber16(boxes.globalZone), 2);
        // The ID is read as 16 bits here but as 32 in the long form: 40000 is held at 32767 here
        // and becomes 040000 there.
        frame += FormatZeroPadded(boxNumber16(boxes.id), 4);
        frame += status;
    }
    frame += QStringLiteral("**\r");
    return frame.toLatin1();
}

} // namespace passback
