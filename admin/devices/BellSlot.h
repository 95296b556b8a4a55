#pragma once

#include <QDateTime>
#include <QString>
#include <QTime>
#include <QtGlobal>

#include <optional>

namespace platform::db {
class Recordset;
}

// The bell calendar table ZilTakvimi and one bell slot of it: the column names of a slot,
// the values a "ZW" request carries for a slot of the current row, and the fields of a "ZR"
// reply. Pure functions over a row or a text.
namespace BellSlot {

constexpr int DayCount = 7;
constexpr int SlotCount = 24;
// A ring duration goes to the reader in two digits.
constexpr int MaxDuration = 99;

// The calendar in weekday order; row position 1..7 is Monday..Sunday.
QString calendarSql();

// "Zaman-N Aktif", "Zaman-N Saat", "Zaman-N Sure".
QString activeColumn(int slot);
QString timeColumn(int slot);
QString durationColumn(int slot);

// A time of day as the time column stores it (on the date 1899-12-30).
QDateTime storedTime(const QTime &time);

// A number 0..99 as its BCD byte: tens in the high nibble, units in the low one.
qint16 toBcd(int value);

// The values of slot N of the current row as "ZW" sends them. An empty flag counts as off,
// an empty time as 00:00, an empty duration as 0. A stored duration that is no whole number
// 0..99 is passed on as -1, which the block refuses: that slot is not sent.
struct SlotValues {
    qint16 active = 0;
    qint16 duration = 0;
    qint16 hourBcd = 0;
    qint16 minuteBcd = 0;
};
SlotValues valuesOf(const platform::db::Recordset &row, int slot);

// The fields of a "ZR" reply, counted from its "$ZR" and the addressed reader's number.
struct SlotReply {
    int day = -1;
    int slot = -1;
    bool active = false;
    int duration = 0;
    QTime time;
};
// No value when the text holds no "$ZR" reply of this reader, or its block is not ten digits
// making a day, a slot, an active flag of 0 or 1, a duration and a time of day.
std::optional<SlotReply> parseReply(const QString &reply, qint16 device);

// The duration a box's text stores: a whole number 0..99, nothing for any other text.
std::optional<qint16> typedDuration(const QString &text);

} // namespace BellSlot
