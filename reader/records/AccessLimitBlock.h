#pragma once

// The 18-character access limit of an access group, or of a user of the personal group 0:
// built from the limit columns of a Groups or Users row (both tables name them alike) and
// read back from a record a reader returns. It travels in the group and the user record.

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QStringList>
#include <QTime>
#include <QVariantMap>

#include <array>
#include <functional>
#include <optional>

namespace records {

// A column's value by its name without brackets ("Ek Saat"); Null for a column not there.
using ColumnLookup = std::function<QVariant(const QString &name)>;

// The values of [Gecis Sinirlama Tipi].
enum AccessLimitType {
    NoLimit = 0,
    TwoDateAllow = 1,
    TwoDateDeny = 2,
    TwoHourAllow = 3,
    TwoHourDeny = 4,
    Weekly = 5,
    Monthly = 6,
    AlwaysDeny = 7,
    MultiHourAllow = 8,
};

// Index into AccessLimitFields::weekdays, in the order of the table's day columns.
enum Weekday { Monday, Tuesday, Wednesday, Thursday, Friday, Saturday, Sunday };

// The limit columns of one row. An empty optional is a Null column; a Null Yes/No column is
// false. Only the date part of a date column and the time part of a time column are used.
struct AccessLimitFields {
    std::optional<qint64> limitType{};   // [Gecis Sinirlama Tipi]
    std::optional<qint64> extraHours{};  // [Ek Saat]
    std::optional<qint64> passCount{};   // [Gecis Sayisi]
    std::optional<QDate> startDate{};    // [Baslangic Tarihi]
    std::optional<QDate> endDate{};      // [Bitis Tarihi]
    std::optional<QTime> startTime{};    // [Baslangic Saati]
    std::optional<QTime> endTime{};      // [Bitis Saati]
    std::array<bool, 7> weekdays{};      // Pazartesi, Sali, Carsamba, Persembe, Cuma, Cumartesi, Pazar
    bool dailyHourLimit = false;         // [Gunluk Saat Siniri]
    std::optional<QTime> mondayStart{};  // [Pazartesi Baslangic Saati]
    std::optional<QTime> mondayEnd{};    // [Pazartesi Bitis Saati]
    std::array<bool, 31> monthDays{};    // Gun1 .. Gun31
    std::array<std::optional<QTime>, 3> startTimes{}; // [Baslangic Saati 1] .. [Baslangic Saati 3]

    // Reads the columns from a row keyed by column name without brackets ("Ek Saat"); a
    // missing key, Null or a value that does not convert counts as Null.
    static AccessLimitFields fromColumns(const QVariantMap &row);
    // The same through a lookup, so a recordset's row is read without copying it into a map.
    static AccessLimitFields fromColumns(const ColumnLookup &value);
    // The names fromColumns reads.
    static QStringList columnNames();

    bool operator==(const AccessLimitFields &) const = default;
};

// The block: type (2), extra hours (1), pass count (3), then 12 characters of limit data by
// type. Numbers are zero-filled; Null columns take fixed defaults, and so does a negative
// number or one beyond 16 bits: every field is its digits, the block 18 characters. A number
// with more digits than its field is never cut: the block is then empty and is not sent.
QByteArray BuildAccessLimitBlock(const AccessLimitFields &row);

inline constexpr int AccessLimitBlockSize = 18;

// A block as a reader sends it: 18 characters, every number its digits, the masks of the
// weekly and the monthly plan hexadecimal digits.
bool IsWellFormedAccessLimitBlock(QByteArrayView block);

// Reads a block back. The three numbers are set when they read as numbers; of the limit data
// only the fields of the block's type are set: dates and times when they form a real date or
// time, the day flags of types 5 and 6 all of them, weekday bits in the order the block
// writes them.
AccessLimitFields parseAccessLimitBlock(QByteArrayView block);

// The columns a received block writes into its row: the three numbers and the columns of its
// type, each only when it has a value; dates at midnight, times of day on 1899-12-30.
QVariantMap receivedColumns(const AccessLimitFields &received);

} // namespace records
