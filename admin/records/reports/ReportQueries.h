#pragma once

#include "admin/records/reports/ReportStatement.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QVariant>

#include <optional>

// The statements of the access report, the presence report and the personnel list. Every
// value the operator chose (a list's key, a reader, a direction, a date) is a bound
// parameter; the texts themselves are fixed. A filter that is off is an empty optional; a
// filter that is on but whose list has no current row carries a null key and matches nothing.
namespace ReportQueries {

struct DateRange {
    QDateTime start;
    QDateTime end;
};

// The moments the access report's date filter compares with, both inclusive: the range
// from the start date to the end date (twoDates) or the start date alone, between the two
// hours (twoHours) or over the whole day.
DateRange accessDateRange(const QDate &startDate, const QDate &endDate, const QTime &startHour,
                          const QTime &endHour, bool twoDates, bool twoHours);
// 00:00:00 to 23:59:59 of one day.
DateRange wholeDay(const QDate &day);

enum class PassType { Entry = 1, Exit = 2 };

struct AccessFilter {
    std::optional<QVariant> person;
    std::optional<QVariant> group;
    std::optional<QVariant> company;
    std::optional<QVariant> section;
    std::optional<QVariant> department;
    std::optional<QVariant> cardType;
    std::optional<int> device;
    std::optional<DateRange> dates;
    std::optional<PassType> passType;
};

enum class Presence { Came, DidNotCome };

struct PresenceFilter {
    Presence presence = Presence::DidNotCome;
    QDate day;
    std::optional<QVariant> group;
    std::optional<QVariant> company;
    std::optional<QVariant> department;
    std::optional<QVariant> section;
    std::optional<QVariant> cardType;
};

// Columns ID, Kart ID, Adi, Soyadi, Grup Adi, Sirket, Bolum, Departman, Kart Tipi, Cihaz ID,
// Gecis Tipi, Tarih; distinct rows, newest first.
ReportStatement accessReport(const AccessFilter &filter);
// Columns ID to Kart Tipi of the users who came (or did not come) on the day, judged by
// their current card number.
ReportStatement presenceReport(const PresenceFilter &filter);
// Every user once, ordered by ID, with the presence report's columns.
ReportStatement personnelList();

} // namespace ReportQueries
