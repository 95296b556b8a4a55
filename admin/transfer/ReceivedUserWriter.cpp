#include "admin/transfer/ReceivedUserWriter.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "reader/records/RecordColumns.h"
#include "reader/records/UserRecord.h"

using platform::db::PreparedQuery;
using platform::db::Reason;
using platform::db::Recordset;
using Stored = UserDownload::Stored;

namespace {

// The columns of the record that take its values as they are.
const QStringList &plainColumns()
{
    static const QStringList plain{records::columnNames::kCardId, records::columnNames::kPassword,
                                   records::columnNames::kFirstName, records::columnNames::kSurname,
                                   records::columnNames::kGroupNumber};
    return plain;
}

bool onlyPlain(const QVariantMap &columns)
{
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        if (!plainColumns().contains(it.key()))
            return false;
    return true;
}

QVariant yesNo(bool on)
{
    return on ? qint64(-1) : qint64(0);
}

} // namespace

ReceivedUserWriter::ReceivedUserWriter(platform::db::Connection &db) : m_db(db)
{
}

PreparedQuery &ReceivedUserWriter::statement(const QString &jetSql)
{
    std::shared_ptr<PreparedQuery> &held = m_statements[jetSql];
    if (!held)
        held = std::make_shared<PreparedQuery>(m_db, jetSql);
    return *held;
}

Stored ReceivedUserWriter::store(const QByteArray &reply, qint32 n, qint16 device,
                                 Reason *writeFailure)
{
    const auto received = records::parseUserReply(reply, device);
    if (!received)
        return Stored::Unreadable;
    if (received->isEmptySlot())
        return Stored::EmptySlot;

    const QVariantMap columns = records::receivedColumns(*received);
    const qint64 card = received->fields.cardId.value_or(0);
    Reason reason = Reason::None;
    const Plain plain = onlyPlain(columns) ? writeUser(n, columns, &reason) : Plain::NotTaken;
    if (plain == Plain::Refused && reason == Reason::Duplicate)
        return Stored::CardClash;
    if (plain != Plain::Written) {
        // Column by column: what a column cannot take leaves it as it was.
        const Stored stored = writeUserRow(n, columns, writeFailure);
        if (stored != Stored::Stored)
            return stored;
    }
    if (!writeRights(n, card, device, received->entry, received->exit)
        && !writeRightsRow(n, card, device, received->entry, received->exit))
        return Stored::Unreadable;
    return Stored::Stored;
}

ReceivedUserWriter::Plain ReceivedUserWriter::writeUser(qint32 n, const QVariantMap &columns,
                                                        Reason *reason)
{
    PreparedQuery &find = statement(QStringLiteral("Select ID From Users Where ID = ?"));
    if (!find.isValid())
        return Plain::NotTaken;
    const bool exists = find.first({n});
    if (!exists && find.errorNumber() != 0)
        return Plain::NotTaken;
    find.reset();

    // The statement for this set of columns, made at its first user.
    int set = 0;
    QVariantList values;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        set |= 1 << plainColumns().indexOf(it.key());
        values << it.value();
    }
    std::shared_ptr<PreparedQuery> &held = m_writes[exists ? 1 : 0][set];
    if (!held) {
        QStringList names;
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            names << QLatin1Char('[') + it.key() + QLatin1Char(']');
        QString sql;
        if (exists) {
            // The names are never none: the record always carries the two names.
            sql = QStringLiteral("Update Users Set ") + names.join(QStringLiteral(" = ?, "))
                + QStringLiteral(" = ? Where ID = ?");
        } else {
            names.prepend(QStringLiteral("ID"));
            sql = QStringLiteral("Insert Into Users (") + names.join(QStringLiteral(", "))
                + QStringLiteral(") Values (")
                + QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", "))
                + QStringLiteral(")");
        }
        held = std::make_shared<PreparedQuery>(m_db, sql);
    }
    if (exists)
        values << n;
    else
        values.prepend(n);
    PreparedQuery &write = *held;
    if (!write.isValid())
        return Plain::NotTaken;
    if (write.exec(values))
        return Plain::Written;
    *reason = write.reason();
    return Plain::Refused;
}

bool ReceivedUserWriter::readRightsKeys(qint16 device)
{
    if (m_keysDevice == device)
        return true;
    m_rightsKeys.clear();
    PreparedQuery rows(m_db, QStringLiteral("Select ID, [Kayit No] From UsersAccess Where [Cihaz No] = ? "
                                            "Order by ID, [Cihaz No], [Kayit No]"));
    if (!rows.isValid())
        return false;
    for (bool more = rows.first({device}); more; more = rows.next()) {
        const QVariant id = rows.value(0);
        if (!id.isNull() && !m_rightsKeys.contains(id.toInt()))
            m_rightsKeys.insert(id.toInt(), rows.value(1));
    }
    if (rows.errorNumber() != 0)
        return false;
    m_keysDevice = device;
    return true;
}

bool ReceivedUserWriter::writeRights(qint32 n, qint64 card, qint16 device, bool entry, bool exit)
{
    if (!readRightsKeys(device))
        return false;
    const auto key = m_rightsKeys.constFind(n);
    if (key != m_rightsKeys.cend()) {
        PreparedQuery &update = statement(QStringLiteral(
            "Update UsersAccess Set ID = ?, [Kart ID] = ?, [Cihaz No] = ?, Giris = ?, Cikis = ? "
            "Where [Kayit No] = ?"));
        // A row gone since (none changed) is looked for again row by row.
        return update.isValid() && update.exec({n, card, device, yesNo(entry), yesNo(exit), *key})
            && update.changes() == 1;
    }
    PreparedQuery &add = statement(QStringLiteral(
        "Insert Into UsersAccess (ID, [Kart ID], [Cihaz No], Giris, Cikis) Values (?, ?, ?, ?, ?)"));
    // A user number comes once a run, so the row added needs no key here.
    return add.isValid() && add.exec({n, card, device, yesNo(entry), yesNo(exit)});
}

Stored ReceivedUserWriter::writeUserRow(qint32 n, const QVariantMap &columns, Reason *writeFailure)
{
    Recordset user;
    if (!user.open(m_db, QStringLiteral("Select * From Users Where ID = ?"),
                   Recordset::LockType::Optimistic, {n}))
        return Stored::Unreadable;
    // A new row that could not be started fails at its update, which is said.
    if (user.eof() && user.addNew())
        (void)user.setValue(QStringLiteral("ID"), n); // refused only with the row: said at the update
    // A value the column cannot take leaves that column as it was.
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        (void)user.setValue(it.key(), it.value());
    if (!user.update()) {
        const Reason reason = user.reason();
        (void)user.cancelUpdate(); // drops the refused row; the part it was in is undone anyway
        if (reason == Reason::Duplicate)
            return Stored::CardClash;
        // Nothing of this user is written, his rights neither.
        if (writeFailure)
            *writeFailure = reason;
        return Stored::NotWritten;
    }
    return Stored::Stored;
}

bool ReceivedUserWriter::writeRightsRow(qint32 n, qint64 card, qint16 device, bool entry, bool exit)
{
    Recordset access;
    if (!access.open(m_db,
                     QStringLiteral("Select * From UsersAccess Where ID = ? And [Cihaz No] = ? "
                                    "Order by ID, [Cihaz No]"),
                     Recordset::LockType::Optimistic, {n, device}))
        return false;
    if (access.eof() && !access.addNew())
        return false;
    // The row is written whole or refused at its update: a value refused here fails there.
    (void)access.setValue(QStringLiteral("ID"), n);
    (void)access.setValue(QStringLiteral("Kart ID"), card);
    (void)access.setValue(QStringLiteral("Cihaz No"), device);
    (void)access.setValue(QStringLiteral("Giris"), entry);
    (void)access.setValue(QStringLiteral("Cikis"), exit);
    if (!access.update()) {
        (void)access.cancelUpdate(); // drops the refused row; the part it was in is undone anyway
        return false;
    }
    return true;
}
