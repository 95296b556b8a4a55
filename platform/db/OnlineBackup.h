#pragma once

#include "platform/db/Error.h"

#include <QString>

namespace platform::db {

class Connection;

// A consistent copy of an open database in a new file, made with SQLite's online backup while
// the connection stays open (the stand-in for copying the .mdb file). An existing file is
// never overwritten: the copy is written beside it under a temporary name and renamed only
// when whole. The new file is readable by its owner only.
class OnlineBackup {
public:
    struct Result {
        bool ok = false;
        Reason reason = Reason::None;
        QString text; // the details, for a log
    };
    // Fails when the target exists, its folder is missing or the copy fails; nothing is left
    // behind then (no partial copy, no journal beside it).
    [[nodiscard]] static Result copy(Connection &source, const QString &targetPath);
};

} // namespace platform::db
