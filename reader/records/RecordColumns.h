/*
 * Keeps the database column names as shared string constants, plus two functions that turn an
 * index into the name of a numbered column. Rows are maps keyed by these strings, so the same
 * constant has to serve both reading and writing. The names are stored without the brackets used
 * around them in SQL.
 */
#pragma once

// The column names of the Users and Groups tables that the record codecs read and write, in
// one place for the three codecs.

#include <QString>

#include <array>

namespace records::columnNames {

// Capitals and spaces are part of the key. A misspelt name raises no error: QVariantMap::value
// returns an invalid QVariant for it.
inline const QString kId = QStringLiteral("ID");
inline const QString kCardId = QStringLiteral("Kart ID");
inline const QString kPassword = QStringLiteral("Sifre");
inline const QString kFirstName = QStringLiteral("Adi");
inline const QString kSurname = QStringLiteral("Soyadi");
inline const QString kGroupNumber = QStringLiteral("Grup No");

// The access-limit block's columns.
inline const QString kLimitType = QStringLiteral("Gecis Sinirlama Tipi");
inline const QString kExtraHours = QStringLiteral("Ek Saat");
inline const QString kPassCount = QStringLiteral("Gecis Sayisi");
inline const QString kStartDate = QStringLiteral("Baslangic Tarihi");
inline const QString kEndDate = QStringLiteral("Bitis Tarihi");
inline const QString kStartTime = QStringLiteral("Baslangic Saati");
inline const QString kEndTime = QStringLiteral("Bitis Saati");
inline const QString kDailyHourLimit = QStringLiteral("Gunluk Saat Siniri");
inline const QString kMondayStart = QStringLiteral("Pazartesi Baslangic Saati");
inline const QString kMondayEnd = QStringLiteral("Pazartesi Bitis Saati");
// The position gives the day: index 0 is "Pazartesi" and index 6 is "Pazar", so the order must not
// change.
inline const std::array<QString, 7> kWeekdayColumns = {
    QStringLiteral("Pazartesi"), QStringLiteral("Sali"), QStringLiteral("Carsamba"),
    QStringLiteral("Persembe"), QStringLiteral("Cuma"), QStringLiteral("Cumartesi"),
    QStringLiteral("Pazar")};

// Names made once: rows are read by them over and over.
inline QString monthDayColumn(int index)
{
    // Filled on the first call and kept. The index counts from 0 but the names from 1: 0 gives
    // "Gun1" and 30 gives "Gun31".
    static const std::array<QString, 31> names = [] {
        std::array<QString, 31> n;
        for (int i = 0; i < 31; ++i)
            n[i] = QStringLiteral("Gun%1").arg(i + 1);
        return n;
    }();
    // at() throws for an index past the end, and a negative index turns into a huge one and throws
    // too.
    return names.at(std::size_t(index));
}
inline QString startTimeColumn(int index)
{
    // These are separate from kStartTime, which has no number at its end.
    static const std::array<QString, 3> names = {QStringLiteral("Baslangic Saati 1"),
                                                 QStringLiteral("Baslangic Saati 2"),
                                                 QStringLiteral("Baslangic Saati 3")};
    return names.at(std::size_t(index));
}

} // namespace records::columnNames
