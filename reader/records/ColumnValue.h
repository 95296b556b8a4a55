#pragma once

// Conversions between database column values (as a recordset hands them over) and the
// record codecs' field values. Internal to reader/records.

#include <QDate>
#include <QTime>
#include <QVariant>

#include <optional>

namespace records::column {

// A whole-number column; Null or a value that is not a number gives no value.
std::optional<qint64> whole(const QVariant &value);

// A date-time column read for its date part, or for its time part; Null or unreadable gives none.
std::optional<QDate> datePart(const QVariant &value);
std::optional<QTime> timePart(const QVariant &value);

// A Yes/No column; Null reads as No.
bool yesNo(const QVariant &value);

// Values to store: a date at midnight, a time of day on the database's zero date.
QVariant dateValue(const QDate &date);
QVariant timeValue(const QTime &time);

} // namespace records::column
