/*
 * Ties a slot number to its columns in a calendar row and converts slot values between the row,
 * the numbers of a send request and the text of a reader's reply. The functions keep no state;
 * those that take a row read the one the recordset stands on, so the caller positions it first.
 */
#include "admin/devices/BellSlot.h"

#include "platform/text/Digits.h"
#include "suite/NumericText.h"
#include "platform/db/Recordset.h"
#include "reader/link/Formatters.h"

namespace BellSlot {

namespace {

QString column(int slot, const char *part)
{
    // The number is not padded: slot 3 with "Saat" gives "Zaman-3 Saat".
    return QStringLiteral("Zaman-") + QString::number(slot) + QLatin1Char(' ')
           + QLatin1String(part);
}

} // namespace

QString calendarSql()
{
    return QStringLiteral("select * from ZilTakvimi Order by [Haftanin Gunu]");
}

QString activeColumn(int slot)
{
    return column(slot, "Aktif");
}

QString timeColumn(int slot)
{
    return column(slot, "Saat");
}

QString durationColumn(int slot)
{
    return column(slot, "Sure");
}

QDateTime storedTime(const QTime &time)
{
    return QDateTime(QDate(1899, 12, 30), time);
}

qint16 toBcd(int value)
{
    // 23 becomes 2 * 16 + 3 = 35, which is 0x23.
    return qint16((value / 10) * 16 + value % 10);
}

SlotValues valuesOf(const platform::db::Recordset &row, int slot)
{
    SlotValues v;
    const QVariant active = row.value(activeColumn(slot));
    v.active = !active.isNull() && active.toInt() != 0 ? 1 : 0;

    const QVariant duration = row.value(durationColumn(slot));
    if (!duration.isNull()) {
        bool isNumber = false;
        const qint64 number = duration.toLongLong(&isNumber);
        // The range is checked on the 64-bit number, before narrowing: 65541 cast first would pass
        // as 5.
        v.duration = isNumber && number >= 0 && number <= MaxDuration ? qint16(number) : qint16(-1);
    }

    const QTime time = row.value(timeColumn(slot)).toDateTime().time();
    if (time.isValid()) {
        v.hourBcd = toBcd(time.hour());
        v.minuteBcd = toBcd(time.minute());
    }
    return v;
}

std::optional<qint16> typedDuration(const QString &text)
{
    const auto value = NumericText::typedWhole(text, 0, MaxDuration);
    return value ? std::optional<qint16>(qint16(*value)) : std::nullopt;
}

std::optional<SlotReply> parseReply(const QString &reply, qint16 device)
{
    // Text before the marker is skipped. The offsets below count from "$" and need a device number
    // of four characters.
    const qsizetype p = reply.indexOf(QStringLiteral("$ZR") + reader::FormatDeviceId(device));
    if (p < 0)
        return std::nullopt;
    const auto field = [&](int offset, int width) { return reply.mid(p + offset, width); };

    // The block is ten digits, then the end marker (as much of it as has arrived): a block
    // with anything else in it is no slot to store.
    const QString block = field(7, 10);
    const QString next = field(17, 1);
    if (block.size() != 10 || !platform::allDigits(block) || !(next.isEmpty() || next == QLatin1String("*")))
        return std::nullopt;
    const QString active = field(10, 1);
    const int hour = field(13, 2).toInt();
    const int minute = field(15, 2).toInt();
    if ((active != QLatin1String("0") && active != QLatin1String("1")) || hour > 23 || minute > 59)
        return std::nullopt;

    SlotReply r;
    // Day and slot are not range-checked here; receiveSlot() compares them with the slot it asked
    // for.
    r.day = field(7, 1).toInt();
    r.slot = field(8, 2).toInt();
    r.active = active == QLatin1String("1");
    r.duration = field(11, 2).toInt();
    r.time = QTime(hour, minute);
    return r;
}

} // namespace BellSlot
