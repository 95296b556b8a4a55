#include "reader/records/AccessLimitBlock.h"

#include "platform/text/Digits.h"
#include "platform/text/FixedWidth.h"
#include "reader/records/ColumnValue.h"
#include "reader/records/FieldText.h"
#include "reader/records/RecordColumns.h"
#include "reader/link/Formatters.h"

#include <cstdlib>

namespace records {

using namespace columnNames;

namespace {

constexpr int kDataWidth = 12;

// Bit of a day in the weekday mask: Sunday is bit 0, Monday..Saturday bits 1..6.
int weekdayBit(int day) { return day == Sunday ? 0 : day + 1; }
constexpr int kDailyHourLimitBit = 7;

// A field holds digits only: a sign would break the record. No value when the number has
// more digits than the field.
std::optional<QByteArray> number16(const std::optional<qint64> &value, int width, const char *nullText)
{
    if (!value || *value < 0 || *value > 32767)
        return QByteArray(nullText);
    return platform::zeroFilledField(*value, width);
}

// A date or time part in two digits.
QByteArray digits2(int part)
{
    return reader::FormatZeroPadded(qint16(part), 2).toLatin1();
}

QByteArray hexByte(int mask)
{
    return reader::ByteToHex2(qint16(mask)).toLatin1();
}

QByteArray dateText(const std::optional<QDate> &date)
{
    if (!date)
        return "000000";
    return digits2(date->day()) + digits2(date->month()) + digits2(std::abs(date->year()) % 100);
}

QByteArray timeText(const std::optional<QTime> &time, bool seconds)
{
    if (!time)
        return seconds ? "000000" : "0000";
    QByteArray text = digits2(time->hour()) + digits2(time->minute());
    if (seconds)
        text += digits2(time->second());
    return text;
}

int maskOf(const bool *flags, int count)
{
    int mask = 0;
    for (int bit = 0; bit < count; ++bit)
        if (flags[bit])
            mask |= 1 << bit;
    return mask;
}

// The weekly plan's byte: Sunday in bit 0, Monday..Saturday in bits 1..6, the daily hour
// limit in bit 7.
int WeekdayMask(const AccessLimitFields &row)
{
    int mask = row.dailyHourLimit ? 1 << kDailyHourLimitBit : 0;
    for (int day = Monday; day <= Sunday; ++day)
        if (row.weekdays[day])
            mask |= 1 << weekdayBit(day);
    return mask;
}

// The monthly plan's four bytes: days 1-8, 9-16, 17-24 and 25-31, the lowest day in bit 0.
std::array<int, 4> MonthDayMask(const AccessLimitFields &row)
{
    std::array<int, 4> masks{};
    for (int i = 0; i < 4; ++i)
        masks[i] = maskOf(&row.monthDays[i * 8], qMin(8, 31 - i * 8));
    return masks;
}

QByteArray limitData(const AccessLimitFields &row)
{
    if (!row.limitType)
        return QByteArray(kDataWidth, '0');
    switch (*row.limitType) {
    case TwoDateAllow:
    case TwoDateDeny:
        return dateText(row.startDate) + dateText(row.endDate);
    case TwoHourAllow:
    case TwoHourDeny:
        return timeText(row.startTime, true) + timeText(row.endTime, true);
    case Weekly:
        return hexByte(WeekdayMask(row)) + timeText(row.mondayStart, false)
            + timeText(row.mondayEnd, false) + "00";
    case Monthly: {
        QByteArray text;
        for (int mask : MonthDayMask(row))
            text += hexByte(mask);
        return text + "0000";
    }
    case MultiHourAllow:
        return timeText(row.startTimes[0], false) + timeText(row.startTimes[1], false)
            + timeText(row.startTimes[2], false);
    default:
        return QByteArray(kDataWidth, '0');
    }
}

std::optional<int> twoDigits(QByteArrayView text, qsizetype index)
{
    const auto value = field::wholeNumber(field::part(text, index, 2));
    if (!value || *value < -99 || *value > 99)
        return std::nullopt;
    return static_cast<int>(*value);
}

std::optional<QDate> readDate(QByteArrayView data, qsizetype index)
{
    const auto day = twoDigits(data, index);
    const auto month = twoDigits(data, index + 2);
    const auto year = twoDigits(data, index + 4);
    if (!day || !month || !year || *year < 0)
        return std::nullopt;
    const QDate date(2000 + *year, *month, *day);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

std::optional<QTime> readTime(QByteArrayView data, qsizetype index, bool seconds)
{
    const auto hour = twoDigits(data, index);
    const auto minute = twoDigits(data, index + 2);
    const auto second = seconds ? twoDigits(data, index + 4) : std::optional<int>(0);
    if (!hour || !minute || !second || *hour < 0 || *minute < 0 || *second < 0)
        return std::nullopt;
    const QTime time(*hour, *minute, *second);
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

void putTime(QVariantMap &columns, const QString &name, const std::optional<QTime> &time)
{
    if (time)
        columns.insert(name, column::timeValue(*time));
}

void putDate(QVariantMap &columns, const QString &name, const std::optional<QDate> &date)
{
    if (date)
        columns.insert(name, column::dateValue(*date));
}

void putNumber(QVariantMap &columns, const QString &name, const std::optional<qint64> &value)
{
    if (value)
        columns.insert(name, *value);
}

} // namespace

AccessLimitFields AccessLimitFields::fromColumns(const QVariantMap &row)
{
    return fromColumns([&row](const QString &name) { return row.value(name); });
}

AccessLimitFields AccessLimitFields::fromColumns(const ColumnLookup &value)
{
    AccessLimitFields f;
    f.limitType = column::whole(value(kLimitType));
    f.extraHours = column::whole(value(kExtraHours));
    f.passCount = column::whole(value(kPassCount));
    f.startDate = column::datePart(value(kStartDate));
    f.endDate = column::datePart(value(kEndDate));
    f.startTime = column::timePart(value(kStartTime));
    f.endTime = column::timePart(value(kEndTime));
    for (int day = Monday; day <= Sunday; ++day)
        f.weekdays[day] = column::yesNo(value(kWeekdayColumns[day]));
    f.dailyHourLimit = column::yesNo(value(kDailyHourLimit));
    f.mondayStart = column::timePart(value(kMondayStart));
    f.mondayEnd = column::timePart(value(kMondayEnd));
    for (int i = 0; i < 31; ++i)
        f.monthDays[i] = column::yesNo(value(monthDayColumn(i)));
    for (int i = 0; i < 3; ++i)
        f.startTimes[i] = column::timePart(value(startTimeColumn(i)));
    return f;
}

QStringList AccessLimitFields::columnNames()
{
    QStringList names = {kLimitType, kExtraHours, kPassCount, kStartDate, kEndDate, kStartTime,
                         kEndTime};
    names += QStringList(kWeekdayColumns.begin(), kWeekdayColumns.end());
    names += {kDailyHourLimit, kMondayStart, kMondayEnd};
    for (int i = 0; i < 31; ++i)
        names += monthDayColumn(i);
    for (int i = 0; i < 3; ++i)
        names += startTimeColumn(i);
    return names;
}

QByteArray BuildAccessLimitBlock(const AccessLimitFields &row)
{
    const auto type = number16(row.limitType, 2, "00");
    const auto extraHours = number16(row.extraHours, 1, "1");
    const auto passCount = number16(row.passCount, 3, "000");
    if (!type || !extraHours || !passCount)
        return {};
    return *type + *extraHours + *passCount + limitData(row);
}

bool IsWellFormedAccessLimitBlock(QByteArrayView block)
{
    if (block.size() != AccessLimitBlockSize || !platform::allDigits(block.first(6)))
        return false;
    int masks = 0;
    switch (block.first(2).toByteArray().toInt()) {
    case Weekly:
        masks = 2;
        break;
    case Monthly:
        masks = 8;
        break;
    default:
        break;
    }
    const QByteArrayView data = block.sliced(6);
    return field::allHexDigits(data.first(masks)) && platform::allDigits(data.sliced(masks));
}

AccessLimitFields parseAccessLimitBlock(QByteArrayView block)
{
    AccessLimitFields f;
    f.limitType = field::wholeNumber(field::part(block, 0, 2));
    f.extraHours = field::wholeNumber(field::part(block, 2, 1));
    f.passCount = field::wholeNumber(field::part(block, 3, 3));
    const QByteArrayView data = field::part(block, 6, kDataWidth);
    switch (f.limitType.value_or(NoLimit)) {
    case TwoDateAllow:
    case TwoDateDeny:
        f.startDate = readDate(data, 0);
        f.endDate = readDate(data, 6);
        break;
    case TwoHourAllow:
    case TwoHourDeny:
        f.startTime = readTime(data, 0, true);
        f.endTime = readTime(data, 6, true);
        break;
    case Weekly: {
        const int mask = field::hexMask(field::part(data, 0, 2));
        for (int day = Monday; day <= Sunday; ++day)
            f.weekdays[day] = mask & (1 << weekdayBit(day));
        f.dailyHourLimit = mask & (1 << kDailyHourLimitBit);
        f.mondayStart = readTime(data, 2, false);
        f.mondayEnd = readTime(data, 6, false);
        break;
    }
    case Monthly:
        for (int day = 0; day < 31; ++day) {
            const int mask = field::hexMask(field::part(data, (day / 8) * 2, 2));
            f.monthDays[day] = mask & (1 << (day % 8));
        }
        break;
    case MultiHourAllow:
        for (int i = 0; i < 3; ++i)
            f.startTimes[i] = readTime(data, i * 4, false);
        break;
    default:
        break;
    }
    return f;
}

QVariantMap receivedColumns(const AccessLimitFields &received)
{
    QVariantMap columns;
    putNumber(columns, kLimitType, received.limitType);
    putNumber(columns, kExtraHours, received.extraHours);
    putNumber(columns, kPassCount, received.passCount);
    switch (received.limitType.value_or(NoLimit)) {
    case TwoDateAllow:
    case TwoDateDeny:
        putDate(columns, kStartDate, received.startDate);
        putDate(columns, kEndDate, received.endDate);
        break;
    case TwoHourAllow:
    case TwoHourDeny:
        putTime(columns, kStartTime, received.startTime);
        putTime(columns, kEndTime, received.endTime);
        break;
    case Weekly:
        for (int day = Monday; day <= Sunday; ++day)
            columns.insert(kWeekdayColumns[day], received.weekdays[day]);
        columns.insert(kDailyHourLimit, received.dailyHourLimit);
        putTime(columns, kMondayStart, received.mondayStart);
        putTime(columns, kMondayEnd, received.mondayEnd);
        break;
    case Monthly:
        for (int day = 0; day < 31; ++day)
            columns.insert(monthDayColumn(day), received.monthDays[day]);
        break;
    case MultiHourAllow:
        for (int i = 0; i < 3; ++i)
            putTime(columns, startTimeColumn(i), received.startTimes[i]);
        break;
    default:
        break;
    }
    return columns;
}

} // namespace records
