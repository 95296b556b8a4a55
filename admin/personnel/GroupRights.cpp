/*
 * Replaces or deletes the UsersAccess rows of a whole access group by way of its users. grant
 * reads the users first, then deletes their old rows and inserts the new ones, while revokeAll
 * stops after the same delete. Once a transaction is open, a database error leaves either function
 * through failed().
 */
#include "admin/personnel/GroupRights.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <algorithm>

using platform::db::Connection;
using platform::db::Recordset;

namespace GroupRights {

namespace {

const QString DeleteGroupRights =
    QStringLiteral("Delete * From UsersAccess Where ID IN ( SELECT ID FROM Users Where [Grup No] = ? )");

// The caller reads the reason before this runs, so an error of the rollback cannot replace it.
Result failed(Connection &db, platform::db::Reason reason)
{
    // The first failure is the one told; nothing of the transaction is committed either way.
    if (db.inTransaction())
        (void)db.rollbackTrans();
    return {Outcome::Failed, reason};
}

} // namespace

Result grant(Connection &db, const QVariant &group, QList<int> devices, bool entry, bool exit)
{
    // The list is a copy, so the caller's order stays. Readers 3 and 1 for users 7 and 9 are
    // written as 7/1, 7/3, 9/1, 9/3.
    std::sort(devices.begin(), devices.end());
    if (!db.beginTrans())
        return {Outcome::Failed, db.reason()};
    Recordset users;
    if (!users.open(db,
                    QStringLiteral("Select Users.ID, Users.[Kart ID] From Users Where Users.[Grup No] = ? "
                                   "Order By Users.ID"),
                    Recordset::LockType::ReadOnly, {group}))
        return failed(db, users.reason());
    if (users.recordCount() < 1) {
        // Nothing was written in the transaction: a rollback refused loses nothing.
        (void)db.rollbackTrans();
        return {Outcome::NoUsers, platform::db::Reason::None};
    }
    if (db.execute(DeleteGroupRights, {group}) < 0)
        return failed(db, db.reason());
    const QString insert = QStringLiteral(
        "INSERT INTO UsersAccess (ID, [Kart ID], [Cihaz No], Giris, Cikis) VALUES (?, ?, ?, ?, ?)");
    // With no readers given the inner loop inserts nothing: the group ends up without rights and
    // the outcome is still Done.
    while (!users.eof()) {
        const QVariant id = users.value(0);
        const QVariant card = users.value(1);
        for (int device : std::as_const(devices))
            if (db.execute(insert, {id, card, device, entry, exit}) < 0)
                return failed(db, db.reason());
        // A user that cannot be read is no end of the group.
        if (!users.moveNext())
            return failed(db, users.reason());
    }
    if (!db.commitTrans())
        return failed(db, db.reason());
    return {};
}

Result revokeAll(Connection &db, const QVariant &group)
{
    if (!db.beginTrans())
        return {Outcome::Failed, db.reason()};
    if (db.execute(DeleteGroupRights, {group}) < 0)
        return failed(db, db.reason());
    if (!db.commitTrans())
        return failed(db, db.reason());
    return {};
}

} // namespace GroupRights
