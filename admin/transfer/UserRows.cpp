/*
 * Turns rows of the users and reader-rights tables into plain value records, so that a transfer
 * works from a snapshot and not from an open recordset. The user list comes from a query naming
 * six columns, with a slower read of whole rows as fallback, and a second pass adds access limits
 * for the personal group. Rights are loaded for one reader at a time into a hash keyed by user ID.
 * A failed read gives no partial result: the functions return no value, and the rights object
 * reports itself unread.
 */
#include "admin/transfer/UserRows.h"

#include "platform/db/Connection.h"
#include "platform/db/PreparedQuery.h"
#include "platform/db/Recordset.h"


using platform::db::Recordset;

namespace UserRows {

namespace {

// Field positions of the user record's columns in one recordset, looked up once.
class UserColumns {
public:
    // A column the recordset lacks gets no entry, so read() later hands out a null value for it
    // instead of failing.
    explicit UserColumns(const Recordset &rs)
    {
        for (const QString &name : records::UserFields::columnNames())
            if (const int index = rs.fieldIndex(name); index >= 0)
                m_index.insert(name, index);
    }

    // rs must have the column order of the recordset given to the constructor, and must stand on a
    // row: only the stored positions are used.
    records::UserFields read(const Recordset &rs) const
    {
        const auto column = [this, &rs](const QString &name) {
            const int index = m_index.value(name, -1);
            return index < 0 ? QVariant() : rs.value(index);
        };
        // The limit columns count only for the personal group.
        records::UserFields user = records::UserFields::withoutLimit(column);
        if (user.groupNumber == records::PersonalGroup)
            user.limit = records::AccessLimitFields::fromColumns(column);
        return user;
    }

private:
    QHash<QString, int> m_index;
};

// Every column of every user, when the narrow query cannot run (a column missing).
std::optional<QList<records::UserFields>> readWholeRows(platform::db::Connection &db,
                                                       platform::db::Reason *why)
{
    Recordset rs;
    const auto failed = [&rs, why]() -> std::optional<QList<records::UserFields>> {
        if (why)
            *why = rs.reason();
        return std::nullopt;
    };
    if (!rs.open(db, QStringLiteral("Select * From Users Order by ID")))
        return failed();
    const UserColumns columns(rs);
    QList<records::UserFields> users;
    users.reserve(rs.recordCount());
    // A user that cannot be read fails the read: he is not left out unseen.
    if (!rs.moveFirst())
        return failed();
    while (!rs.eof()) {
        users.append(columns.read(rs));
        if (!rs.moveNext())
            return failed();
    }
    return users;
}

} // namespace

records::UserFields currentUser(const Recordset &users)
{
    return UserColumns(users).read(users);
}

std::optional<QList<records::UserFields>> readUserList(platform::db::Connection &db,
                                                       platform::db::Reason *why)
{
    // The record's own columns, read in one pass of a query; the limit columns, converted row
    // by row, only for the users of the personal group.
    static const QStringList own = {QStringLiteral("ID"), QStringLiteral("Kart ID"),
                                    QStringLiteral("Sifre"), QStringLiteral("Adi"),
                                    QStringLiteral("Soyadi"), QStringLiteral("Grup No")};
    // The Select list and own must keep the same order, since a value is fetched by the name's
    // position in own: "Sifre" is item 2 in both.
    platform::db::PreparedQuery query(db, QStringLiteral("Select ID, [Kart ID], Sifre, Adi, Soyadi, "
                                                         "[Grup No] From Users Order by ID"));
    // The whole-row read copes with a missing column because it asks for * and looks the names up
    // afterwards.
    if (!query.isValid())
        return readWholeRows(db, why);
    QList<records::UserFields> users;
    // The count only sizes the list beforehand; if it fails, the read goes on without the
    // reservation.
    platform::db::PreparedQuery count(db, QStringLiteral("Select Count(*) From Users"));
    if (count.first())
        users.reserve(count.value(0).toLongLong());
    // first() is false both for no rows and for an error; errorNumber() tells them apart, so an
    // empty table gives an empty list.
    bool more = query.first();
    if (!more && query.errorNumber() != 0)
        return readWholeRows(db, why);
    bool anyPersonal = false;
    for (; more; more = query.next()) {
        records::UserFields user = records::UserFields::withoutLimit(
            [&query](const QString &name) { return query.value(int(own.indexOf(name))); });
        anyPersonal = anyPersonal || user.groupNumber == records::PersonalGroup;
        users.append(std::move(user));
    }
    // next() also ends the loop on an error. The users gathered so far are then dropped and the
    // table is read anew, so a shortened list never passes for the whole one.
    if (query.errorNumber() != 0)
        return readWholeRows(db, why);
    if (anyPersonal) {
        // Matched by ID, not by position, because this recordset holds a subset: with users 1, 2
        // and 5 and only 5 personal, he is the first row here but the third in users. The 0 in the
        // query must select the same users as the PersonalGroup test.
        QHash<qint64, records::AccessLimitFields> limits;
        Recordset personal;
        // Limits that cannot be read fail the read: a user is never sent without his own.
        if (!personal.open(db, QStringLiteral("Select * From Users Where [Grup No] = 0 Order by ID"))
            || !personal.moveFirst()) {
            if (why)
                *why = personal.reason();
            return std::nullopt;
        }
        const UserColumns columns(personal);
        while (!personal.eof()) {
            const records::UserFields user = columns.read(personal);
            limits.insert(user.id.value_or(0), user.limit);
            if (!personal.moveNext()) {
                if (why)
                    *why = personal.reason();
                return std::nullopt;
            }
        }
        for (records::UserFields &user : users)
            if (user.groupNumber == records::PersonalGroup)
                user.limit = limits.value(user.id.value_or(0));
    }
    return users;
}

// Gives an ID, not a number of rows: users 1, 2 and 40 give 40. A negative record count is treated
// as a failed read, and moveLast() is tried only when there is a row.
std::optional<qint64> highestUserId(platform::db::Connection &db, platform::db::Reason &why)
{
    Recordset rs;
    if (!rs.open(db, QStringLiteral("Select ID From Users Order by ID"))) {
        why = rs.reason();
        return std::nullopt;
    }
    const int count = rs.recordCount();
    if (count < 0 || (count > 0 && !rs.moveLast())) {
        why = rs.reason();
        return std::nullopt;
    }
    if (count == 0)
        return 0;
    return rs.value(0).toLongLong();
}

// Check read() before using of(): after a failed read of() still answers, with both rights off,
// just as for a user without a row.
ReaderRights::ReaderRights(platform::db::Connection &db, qint16 device)
{
    Recordset rs;
    if (!rs.open(db,
                 QStringLiteral("Select ID, Giris, Cikis From UsersAccess Where [Cihaz No] = ? "
                                "Order by ID, [Cihaz No]"),
                 Recordset::LockType::ReadOnly, {device})
        || !rs.moveFirst()) {
        m_reason = rs.reason();
        return;
    }
    while (!rs.eof()) {
        // The first row of a user wins, so the sort order matters: if ID 7 has two rows, the
        // second is ignored. Rows without an ID are skipped, and a null right counts as off.
        const QVariant id = rs.value(0);
        if (!id.isNull() && !m_rights.contains(id.toLongLong()))
            m_rights.insert(id.toLongLong(), {!rs.value(1).isNull() && rs.value(1).toBool(),
                                              !rs.value(2).isNull() && rs.value(2).toBool()});
        // Rights gathered before the failure are thrown away, so half a table cannot look like
        // users without rights.
        if (!rs.moveNext()) {
            m_rights.clear();
            m_reason = rs.reason();
            return;
        }
    }
    m_read = true;
}

} // namespace UserRows
