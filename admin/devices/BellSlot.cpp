#include "admin/devices/BellSlot.h"

#include "suite/NumericText.h"
#include "platform/db/Recordset.h"
#include "reader/link/Formatters.h"

namespace BellSlot {

namespace {

QString column(int slot, const char *part)
{
    return QStringLiteral("Zaman-") + QString::number(slot) + QLatin1Char(' ')
           + QLatin1String(part);
}

// Two decimal digits, nothing else.
std::optional<int> twoDigits(const QString &text)
{
    if (text.size() != 2 || !text.at(0).isDigit() || !text.at(1).isDigit())
        return std::nullopt;
    return text.toInt();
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
    return qint16((value / 10) * 16 + value % 10);
}

SlotValues valuesOf(const platform::db::Recordset &row, int slot)
{
    SlotValues v;
    const QVariant active = row.value(activeColumn(slot));
    v.active = !active.isNull() && active.toInt() != 0 ? 1 : 0;

    const QVariant duration = row.value(durationColumn(slot));
    bool isNumber = false;
    const double number = duration.toDouble(&isNumber);
    if (!duration.isNull() && isNumber)
        v.duration = NumericText::toInt16(number).value_or(0);

    const QTime time = row.value(timeColumn(slot)).toDateTime().time();
    if (time.isValid()) {
        v.hourBcd = toBcd(time.hour());
        v.minuteBcd = toBcd(time.minute());
    }
    return v;
}

std::optional<SlotReply> parseReply(const QString &reply, qint16 device)
{
    const qsizetype p = reply.indexOf(QStringLiteral("$ZR") + reader::FormatDeviceId(device));
    if (p < 0)
        return std::nullopt;
    const auto field = [&](int offset, int width) { return reply.mid(p + offset, width); };

    SlotReply r;
    r.day = twoDigits(QStringLiteral("0") + field(7, 1)).value_or(-1);
    r.slot = twoDigits(field(8, 2)).value_or(-1);
    r.active = field(10, 1) == QLatin1String("1");
    r.duration = NumericText::toInt32(NumericText::leadingValue(field(11, 2))).value_or(0);
    const auto hour = twoDigits(field(13, 2));
    const auto minute = twoDigits(field(15, 2));
    if (hour && minute && *hour <= 23 && *minute <= 59)
        r.time = QTime(*hour, *minute);
    return r;
}

} // namespace BellSlot
