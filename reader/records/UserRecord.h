#pragma once

// The 61-character user record a reader keeps for a user: the payload of "NC" and the data
// of the "UC" reply. Windows-1254, one byte a character, so every field keeps its place
// whatever letters the names hold. Built from a Users row and the user's rights at the
// addressed reader, read back into the row's columns.

#include "reader/records/AccessLimitBlock.h"

#include <QString>

namespace records {

// The columns of a Users row that the record carries. An empty optional is a Null column.
struct UserFields {
    std::optional<qint64> id{};          // ID
    std::optional<qint64> cardId{};      // [Kart ID]: the card number's signed 32-bit coding
    std::optional<qint64> password{};    // Sifre
    std::optional<QString> firstName{};  // Adi
    std::optional<QString> surname{};    // Soyadi
    std::optional<qint64> groupNumber{}; // [Grup No]
    AccessLimitFields limit{};           // the user's own limit, carried for the personal group

    // Reads the columns from a row keyed by column name without brackets ("Kart ID").
    static UserFields fromColumns(const QVariantMap &row);
    static UserFields fromColumns(const ColumnLookup &value);
    // The record's own columns alone, the limit left Null: enough outside the personal group.
    static UserFields withoutLimit(const ColumnLookup &value);
    static QStringList columnNames();

    bool operator==(const UserFields &) const = default;
};

inline constexpr int UserRecordSize = 61;
inline constexpr qint64 PersonalGroup = 0;
// The card field of a reader slot that holds no user.
inline constexpr qint32 EmptySlotCardId = -1;

// User number (5), card number as 10 unsigned digits, password (8), first name (7), a blank,
// surname (7), entry and exit right ("1"/"0"), group number (3), and for the personal group
// the user's access-limit block, else 18 zeros. Names are trimmed and cut or blank-filled;
// numbers zero-filled. A Null column, or a number its column type cannot hold (beyond 32 bits,
// a negative group or one beyond 16 bits), is written as the Null default: every field is its
// digits. A number with more digits than its field is never cut: the record is then empty and
// is not sent.
QByteArray BuildUserRecord(const UserFields &user, bool entry, bool exit);

// A record read back from a reader.
struct ReceivedUser {
    // The card keeps the database's signed coding (4294967295 reads as -1); names lose their
    // padding blanks; the limit is read only for the personal group.
    UserFields fields;
    bool entry = false;
    bool exit = false;

    // The reader's slot holds no user (card 4294967295).
    bool isEmptySlot() const { return fields.cardId == EmptySlotCardId; }
};

// Reads a record back. No value unless it is 61 characters whose numbers (user, card up to
// 4294967295, password, rights, group, access-limit block) are all digits and whose names
// hold no frame character.
std::optional<ReceivedUser> parseUserRecord(QByteArrayView record);

// Reads the record of a "UC" reply: the first "$UC" frame that echoes device, when it is one
// whole frame of the record's length ending in "**".
std::optional<ReceivedUser> parseUserReply(QByteArrayView reply, qint16 device);

// The Users columns a received record writes: [Kart ID], Sifre, Adi, Soyadi, [Grup No] (each
// when it has a value) and, for the personal group, the limit columns. ID is the caller's.
QVariantMap receivedColumns(const ReceivedUser &received);

} // namespace records
