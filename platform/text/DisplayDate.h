#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// The one way dates and times are written for an operator to read (grids, pickers, clock,
// printed reports): the interface language's locale, which is the default locale, with a
// four-digit year, two-digit days and months and the seconds. Files, frames and the database
// keep their own fixed formats.
namespace platform {

QString DisplayDateFormat();
QString DisplayTimeFormat();
QString DisplayDateTimeFormat();

QString DisplayDate(const QDate &date);
QString DisplayTime(const QTime &time);
QString DisplayDateTime(const QDateTime &dateTime);

// The widest date and time as written now: a column that shows dates is made this wide.
QString WidestDisplayDateTime();

} // namespace platform
