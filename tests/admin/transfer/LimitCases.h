/*
 * Builds column-name-to-value maps for access-limit test data. The type-specific helpers gather
 * their own columns and pass them through limit(), which adds the three columns common to all
 * cases; limitCases() then collects the results in a fixed order. Nothing here touches a database
 * or keeps state, so each call returns fresh maps.
 */
#pragma once

// Access limits of every type, the weekly plan once for each weekday and once with every day
// and the daily hour limit: the columns a Users row of group 0 or a Groups row carries.

#include <QDateTime>
#include <QList>
#include <QVariantMap>

namespace transfertest {

inline QVariant day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }
// A time without a date sits on 30 December 1899, the zero day of Access date values, so hour(7,
// 15) is 1899-12-30 07:15:00.
inline QVariant hour(int h, int m, int s = 0) { return QDateTime(QDate(1899, 12, 30), QTime(h, m, s)); }

inline QVariantMap limit(int type, int extra, int passes, const QVariantMap &more = {})
{
    // Works on a copy; the inserts below replace equal keys, so the arguments win over anything in
    // more.
    QVariantMap columns = more;
    columns.insert(QStringLiteral("Gecis Sinirlama Tipi"), type);
    columns.insert(QStringLiteral("Ek Saat"), extra);
    columns.insert(QStringLiteral("Gecis Sayisi"), passes);
    return columns;
}

// onlyDay counts from 0 for Pazartesi to 6 for Pazar; a negative value ticks all seven.
inline QVariantMap weekly(int onlyDay, bool daily)
{
    static const char *const days[] = {"Pazartesi", "Sali", "Carsamba", "Persembe", "Cuma",
                                       "Cumartesi", "Pazar"};
    QVariantMap columns;
    // Unticked days are stored as false, not left out.
    for (int d = 0; d < 7; ++d)
        columns.insert(QString::fromLatin1(days[d]), onlyDay < 0 || onlyDay == d);
    columns.insert(QStringLiteral("Gunluk Saat Siniri"), daily);
    columns.insert(QStringLiteral("Pazartesi Baslangic Saati"), hour(7, 15));
    columns.insert(QStringLiteral("Pazartesi Bitis Saati"), hour(19, 40));
    return limit(5, 3, 12, columns);
}

inline QVariantMap monthly()
{
    QVariantMap columns;
    // Ticks days 1, 8, 9, 16, 17, 24, 25 and 31: both ends of the month and both sides of each
    // multiple of eight.
    for (int d = 1; d <= 31; ++d)
        columns.insert(QStringLiteral("Gun%1").arg(d), d % 8 == 0 || d % 8 == 1 || d == 31);
    return limit(6, 0, 999, columns);
}

inline QList<QVariantMap> limitCases()
{
    QList<QVariantMap> cases = {
        limit(0, 2, 5),
        limit(1, 4, 100, {{QStringLiteral("Baslangic Tarihi"), day(2024, 3, 5)},
                          {QStringLiteral("Bitis Tarihi"), day(2025, 12, 31)}}),
        limit(2, 1, 0, {{QStringLiteral("Baslangic Tarihi"), day(2013, 2, 28)},
                        {QStringLiteral("Bitis Tarihi"), day(2099, 1, 1)}}),
        limit(3, 8, 7, {{QStringLiteral("Baslangic Saati"), hour(8, 30, 15)},
                        {QStringLiteral("Bitis Saati"), hour(17, 45, 59)}}),
        limit(4, 0, 1, {{QStringLiteral("Baslangic Saati"), hour(0, 0, 0)},
                        {QStringLiteral("Bitis Saati"), hour(23, 59, 59)}}),
        monthly(),
        limit(7, 5, 3),
        limit(8, 6, 2, {{QStringLiteral("Baslangic Saati 1"), hour(6, 5)},
                        {QStringLiteral("Baslangic Saati 2"), hour(12, 30)},
                        {QStringLiteral("Baslangic Saati 3"), hour(23, 59)}}),
        weekly(-1, true),
    };
    // Adds seven single-day plans after the nine cases above, sixteen in all; weekly(2, false)
    // ticks only Carsamba.
    for (int d = 0; d < 7; ++d)
        cases << weekly(d, false);
    return cases;
}

} // namespace transfertest
