#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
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

// The dates and times as written now among which the widest is, in whatever font: each
// month (its name where the locale writes one) with two-digit days, a morning and an
// afternoon hour (their marks differ in width). A column or label that shows dates is made as
// wide as the widest of them in its font.
const QStringList &DisplayDateTimeSamples();

// The sample with the most characters.
QString WidestDisplayDateTime();

} // namespace platform
