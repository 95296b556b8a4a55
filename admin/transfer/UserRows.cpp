#include "admin/transfer/UserRows.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QVariantMap>

using platform::db::Recordset;

namespace UserRows {

namespace {

const QString kGroupNumber = QStringLiteral("Grup No");

// Field positions of the user record's columns in one recordset, looked up once.
class UserColumns {
public:
    explicit UserColumns(const Recordset &rs)
    {
        for (const QString &name : records::UserFields::columnNames())
            if (const int index = rs.fieldIndex(name); index >= 0)
                m_columns.append({name, index});
        m_group = rs.fieldIndex(kGroupNumber);
    }

    records::UserFields read(const Recordset &rs) const
    {
        // The limit columns count only for the personal group.
        const bool personal = m_group >= 0
            && records::UserFields::fromColumns({{kGroupNumber, rs.value(m_group)}}).groupNumber
                == records::PersonalGroup;
        static const QStringList limitColumns = records::AccessLimitFields::columnNames();
        QVariantMap row;
        for (const auto &[name, index] : m_columns)
            if (personal || !limitColumns.contains(name))
                row.insert(name, rs.value(index));
        return records::UserFields::fromColumns(row);
    }

private:
    QList<std::pair<QString, int>> m_columns;
    int m_group = -1;
};

} // namespace

records::UserFields currentUser(const Recordset &users)
{
    return UserColumns(users).read(users);
}

std::optional<QList<records::UserFields>> readUserList(platform::db::Connection &db)
{
    // The record's own columns first; the limit columns, converted row by row, are read only
    // for the users of the personal group.
    Recordset rs;
    const bool narrow = rs.open(db, QStringLiteral("Select ID, [Kart ID], Sifre, Adi, Soyadi, [Grup No] "
                                                   "From Users Order by ID"));
    if (!narrow && !rs.open(db, QStringLiteral("Select * From Users Order by ID")))
        return std::nullopt;
    QHash<qint64, records::AccessLimitFields> limits;
    if (narrow) {
        Recordset personal;
        if (personal.open(db, QStringLiteral("Select * From Users Where [Grup No] = 0 Order by ID"))) {
            const UserColumns columns(personal);
            for (personal.moveFirst(); !personal.eof(); personal.moveNext()) {
                const records::UserFields user = columns.read(personal);
                limits.insert(user.id.value_or(0), user.limit);
            }
        }
    }
    const UserColumns columns(rs);
    QList<records::UserFields> users;
    users.reserve(rs.recordCount());
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        records::UserFields user = columns.read(rs);
        if (narrow && user.groupNumber == records::PersonalGroup)
            user.limit = limits.value(user.id.value_or(0));
        users.append(user);
    }
    return users;
}

qint64 highestUserId(platform::db::Connection &db)
{
    Recordset rs;
    if (!rs.open(db, QStringLiteral("Select ID From Users Order by ID")) || rs.recordCount() < 1)
        return 0;
    rs.moveLast();
    return rs.value(0).toLongLong();
}

ReaderRights::ReaderRights(platform::db::Connection &db, qint16 device)
{
    Recordset rs;
    if (!rs.open(db,
                 QStringLiteral("Select ID, Giris, Cikis From UsersAccess Where [Cihaz No] = ? "
                                "Order by ID, [Cihaz No]"),
                 Recordset::LockType::ReadOnly, {device}))
        return;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QVariant id = rs.value(0);
        if (id.isNull() || m_rights.contains(id.toLongLong()))
            continue;
        m_rights.insert(id.toLongLong(), {!rs.value(1).isNull() && rs.value(1).toBool(),
                                          !rs.value(2).isNull() && rs.value(2).toBool()});
    }
}

} // namespace UserRows
