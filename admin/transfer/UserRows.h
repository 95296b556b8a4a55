#pragma once

#include "platform/db/Error.h"
#include "reader/records/UserRecord.h"

#include <QHash>
#include <QList>

namespace platform::db {
class Connection;
class Recordset;
}

// Reading the users and their per-reader rights for the user transfers.
namespace UserRows {

// The columns of the current row of a users recordset that the user record carries; the
// access-limit columns only for the personal group.
records::UserFields currentUser(const platform::db::Recordset &users);

// "Select * From Users Order by ID", read once, in ID order. No value when the table cannot
// be read; why, when asked for.
std::optional<QList<records::UserFields>> readUserList(platform::db::Connection &db,
                                                       platform::db::Reason *why = nullptr);

// The highest user ID: the ID of the last row of the users in ID order; 0 when there is none.
// No value when the users cannot be read, and why.
std::optional<qint64> highestUserId(platform::db::Connection &db, platform::db::Reason &why);

// A user's entry and exit right at one reader; no UsersAccess row means both off.
struct Rights {
    bool entry = false;
    bool exit = false;
};

// The rights of every user at one reader, from the first UsersAccess row of each user in
// (ID, [Cihaz No]) order.
class ReaderRights {
public:
    ReaderRights(platform::db::Connection &db, qint16 device);
    Rights of(qint64 userId) const { return m_rights.value(userId); }
    // The rights were read whole; else none is known, and why not.
    bool read() const { return m_read; }
    platform::db::Reason reason() const { return m_reason; }

private:
    QHash<qint64, Rights> m_rights;
    bool m_read = false;
    platform::db::Reason m_reason = platform::db::Reason::None;
};

} // namespace UserRows
