#pragma once

#include "platform/db/Error.h"

#include <QList>
#include <QVariant>

namespace platform::db {
class Connection;
}

// The rights of every user of one access group at once: replaced by rows for chosen readers,
// or deleted. Each runs in one transaction, so a failure leaves the rights as they were.
namespace GroupRights {

enum class Outcome { Done, NoUsers, Failed };

struct Result {
    Outcome outcome = Outcome::Done;
    platform::db::Reason reason = platform::db::Reason::None; // why, when Failed
};

// Deletes every rights row of the group's users and writes one row per user and reader
// (readers ascending) with the two flags. A group without users changes nothing (NoUsers).
Result grant(platform::db::Connection &db, const QVariant &group, QList<int> devices, bool entry, bool exit);
// Deletes every rights row of the group's users.
Result revokeAll(platform::db::Connection &db, const QVariant &group);

} // namespace GroupRights
