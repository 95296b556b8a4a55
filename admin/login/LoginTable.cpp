/*
 * Checks logins against the current row of the recordset and writes password changes back to it.
 * Slot 0 stands for the administrator and 1 to 10 for the users, and the columns of a slot are
 * found by building their names from that number. The setters only fill the pending edit; the row
 * reaches the table through update or updateBatch, and a failed step is followed by cancelUpdate
 * so that half a change does not stay pending. A password check looks at the number column first
 * and turns to the hash only when that column is Null.
 */
#include "admin/login/LoginTable.h"

#include "suite/NumericText.h"
#include "admin/login/PasswordHash.h"
#include "platform/db/Recordset.h"

#include <QSettings>

#include <limits>

using platform::db::Recordset;

namespace {
QString userNameColumn(int slot)
{
    return QStringLiteral("User Name ") + QString::number(slot);
}

QString userTypeColumn(int slot)
{
    return QStringLiteral("User Type ") + QString::number(slot);
}

// An absent key, a text that is no integer and a value outside low to high all give fallback. With
// the bounds 0 and 9 a stored 12 is therefore replaced by the default and not clipped to 9. The
// range is tested in 64 bits, before the narrowing to T could change the value.
template <class T>
T settingOr(const QSettings &settings, const QString &key, T fallback, T low, T high)
{
    bool ok = false;
    const qlonglong v = settings.value(key).toLongLong(&ok);
    return ok && v >= low && v <= high ? T(v) : fallback;
}
} // namespace

LoginTable::Defaults LoginTable::Defaults::fromSettings()
{
    const QSettings settings;
    Defaults d;
    d.adminPassword = settingOr<qint32>(settings, QStringLiteral("Settings/DefaultAdminPassword"),
                                        d.adminPassword, 0, std::numeric_limits<qint32>::max());
    d.userPassword = settingOr<qint32>(settings, QStringLiteral("Settings/DefaultUserPassword"),
                                       d.userPassword, 0, 9);
    return d;
}

QString LoginTable::createStatement()
{
    return QStringLiteral(
        "CREATE TABLE ProgInit ([Kayit No] COUNTER CONSTRAINT MyFieldConstraint PRIMARY KEY, "
        "AdminPassword INTEGER, [User Name 1] CHAR(100), [Password 1] INTEGER, [User Type 1] "
        "INTEGER, [User Name 2] CHAR(100), [Password 2] INTEGER, [User Type 2] INTEGER, [User "
        "Name 3] CHAR(100), [Password 3] INTEGER, [User Type 3] INTEGER, [User Name 4] "
        "CHAR(100), [Password 4] INTEGER, [User Type 4] INTEGER, [User Name 5] CHAR(100), "
        "[Password 5] INTEGER, [User Type 5] INTEGER, [User Name 6] CHAR(100), [Password 6] "
        "INTEGER, [User Type 6] INTEGER, [User Name 7] CHAR(100), [Password 7] INTEGER, [User "
        "Type 7] INTEGER, [User Name 8] CHAR(100), [Password 8] INTEGER, [User Type 8] INTEGER, "
        "[User Name 9] CHAR(100), [Password 9] INTEGER, [User Type 9] INTEGER, [User Name 10] "
        "CHAR(100), [Password 10] INTEGER, [User Type 10] INTEGER)");
}

QString LoginTable::passwordColumn(int slot)
{
    return slot == 0 ? QStringLiteral("AdminPassword")
                     : QStringLiteral("Password ") + QString::number(slot);
}

QString LoginTable::hashColumn(int slot)
{
    return slot == 0 ? QStringLiteral("AdminPassword Hash")
                     : QStringLiteral("Password Hash ") + QString::number(slot);
}

QString LoginTable::addHashColumnStatement(int slot)
{
    return QStringLiteral("ALTER TABLE ProgInit ADD COLUMN [") + hashColumn(slot)
           + QStringLiteral("] TEXT(255)");
}

bool LoginTable::isAdminLoginName(const QString &name)
{
    return name == QLatin1String("admin") || name == QLatin1String("Admin")
           || name == QLatin1String("ADMIN");
}

// Wider than the login's own list by the spelling with the Turkish dotted capital İ, which
// isAdminLoginName does not accept.
bool LoginTable::isReservedSlotName(const QString &name)
{
    return isAdminLoginName(name) || name == QStringLiteral("ADMİN");
}

LoginTable::LoginTable(Recordset &progInit) : m_rs(progInit) {}

// The index in the list is the slot number, with the administrator at 0, which is the order
// addDefaultRow expects of the hashes.
QList<qint32> LoginTable::Defaults::passwords() const
{
    QList<qint32> all{adminPassword};
    for (int slot = 1; slot <= SlotCount; ++slot)
        all << userPassword;
    return all;
}

// The list must hold SlotCount + 1 = 11 hashes; any other size is refused before a row is begun.
bool LoginTable::addDefaultRow(const QStringList &hashes)
{
    if (hashes.size() != SlotCount + 1)
        return false;
    if (!m_rs.addNew() || !setHash(0, hashes[0])) {
        m_rs.cancelUpdate();
        return false;
    }
    // Each setter stands before "&& ok", so the later columns are still set after one has failed.
    // A single failure then gives up the whole row.
    bool ok = true;
    for (int slot = 1; slot <= SlotCount; ++slot)
        ok = m_rs.setValue(userNameColumn(slot), QStringLiteral("Kullanıcı%1").arg(slot)) && ok;
    for (int slot = 1; slot <= SlotCount; ++slot)
        ok = setHash(slot, hashes[slot]) && ok;
    for (int slot = 1; slot <= SlotCount; ++slot)
        ok = m_rs.setValue(userTypeColumn(slot), 0) && ok;
    if (!ok) {
        m_rs.cancelUpdate();
        return false;
    }
    return m_rs.updateBatch();
}

// In each row, collects the slots whose number column still holds a usable password, has them
// hashed in one call and writes the row once. A row with nothing to replace is not written, so
// running this again on a converted table does no hashing. The closing requery runs even after a
// failure, and false reports a failure of either.
bool LoginTable::hashPlainPasswords(const Hasher &hasher)
{
    if (m_rs.state() != 1)
        return false;
    // A row that cannot be read ends the walk (a failed move leaves no current row) and fails it.
    bool ok = m_rs.moveFirst();
    // The move stands before "&& ok" so that the walk goes on past a row that failed, while ok
    // remembers the failure.
    for (; !m_rs.eof(); ok = m_rs.moveNext() && ok) {
        QList<int> plainSlots;
        QList<qint32> passwords;
        for (int slot = 0; slot <= SlotCount; ++slot) {
            const QVariant plain = m_rs.value(passwordColumn(slot));
            if (plain.isNull())
                continue;
            bool isNumber = false;
            // A number that asPassword turns down stays in its column, and passwordMatches goes on
            // comparing with it.
            const auto password = NumericText::asPassword(plain.toDouble(&isNumber));
            if (isNumber && password) {
                plainSlots << slot;
                passwords << *password;
            }
        }
        if (plainSlots.isEmpty())
            continue;
        const QStringList hashes = hasher(passwords);
        // Hashes and slots belong together by position alone, so a list of another length cannot
        // be assigned and the row keeps its numbers.
        if (hashes.size() != plainSlots.size()) {
            ok = false;
            continue;
        }
        // setHash refuses an empty hash, so a slot whose hashing failed keeps its number while the
        // others in the row are still converted.
        bool changed = false;
        for (qsizetype i = 0; i < plainSlots.size(); ++i)
            if (setHash(plainSlots[i], hashes[i]))
                changed = true;
        if (changed && !m_rs.update()) {
            m_rs.cancelUpdate();
            ok = false;
        }
    }
    return m_rs.requery() && ok;
}

bool LoginTable::setPassword(int slot, qint32 password)
{
    return setHash(slot, PasswordHash::make(password));
}

// The hash is set before the number is emptied, so a hash that is refused leaves the old number in
// place. The two belong together, since passwordMatches would go on using a number left beside a
// new hash. Only the pending edit changes here; the caller has to write the row or cancel it.
bool LoginTable::setHash(int slot, const QString &hash)
{
    return !hash.isEmpty() && m_rs.setValue(hashColumn(slot), hash)
           && m_rs.setValue(passwordColumn(slot), QVariant());
}

// An absent password matches nothing. A number in the table decides alone: with 12 stored, only 12
// matches, whatever the hash column holds. When both columns are Null no password fits the slot.
bool LoginTable::passwordMatches(int slot, std::optional<qint32> password) const
{
    if (!password)
        return false;
    // A number still in the table (it could not be replaced at start-up) is the password.
    const QVariant plain = m_rs.value(passwordColumn(slot));
    if (!plain.isNull()) {
        bool ok = false;
        const double stored = plain.toDouble(&ok);
        return ok && stored == *password;
    }
    const QVariant hash = m_rs.value(hashColumn(slot));
    return !hash.isNull() && PasswordHash::matches(hash.toString(), *password);
}

// The stored names are trimmed but name is not, so the caller has to trim it. When the
// administrator's password does not fit, the slots are still searched under the same name. Slots
// may share a name: if 2 and 5 do and the password fits only 5, the result is slot 5. A user type
// that cannot be read is not equal to 1 and gives view only.
LoginTable::Match LoginTable::login(const QString &name, std::optional<qint32> password) const
{
    if (isAdminLoginName(name) && adminMatches(password))
        return {true, true, 0};
    for (int slot = 1; slot <= SlotCount; ++slot) {
        const QVariant stored = m_rs.value(userNameColumn(slot));
        if (stored.isNull() || stored.toString().trimmed() != name)
            continue;
        if (slotPasswordMatches(slot, password))
            return {true, userType(slot) == 1, slot};
    }
    return {};
}

bool LoginTable::adminMatches(std::optional<qint32> password) const
{
    return passwordMatches(0, password);
}

// The range test keeps slot 0, the administrator, from being checked as if it were a user slot.
bool LoginTable::slotPasswordMatches(int slot, std::optional<qint32> password) const
{
    return slot >= 1 && slot <= SlotCount && passwordMatches(slot, password);
}

QString LoginTable::slotName(int slot) const
{
    return m_rs.value(userNameColumn(slot)).toString();
}

std::optional<int> LoginTable::userType(int slot) const
{
    const QVariant v = m_rs.value(userTypeColumn(slot));
    bool ok = false;
    const int type = v.toInt(&ok);
    if (v.isNull() || !ok)
        return std::nullopt;
    return type;
}

// This read may also write. A type that is missing, unreadable or neither 0 nor 1 is set to 0 in
// the table, and 0 is returned even when that write is refused. frmSetPassword uses the result as
// an index into its two radio buttons, so it has to stay 0 or 1.
int LoginTable::shownUserType(int slot)
{
    const auto type = userType(slot);
    if (type == 0 || type == 1)
        return *type;
    if (m_rs.setValue(userTypeColumn(slot), 0) && !m_rs.update())
        m_rs.cancelUpdate();
    return 0;
}

bool LoginTable::setAdminPassword(qint32 password)
{
    if (!setPassword(0, password)) {
        m_rs.cancelUpdate();
        return false;
    }
    return writeRow();
}

// The chain stops at the first column that fails, and cancelUpdate drops those already set, so
// name, password and type change together or not at all.
bool LoginTable::setSlot(int slot, const QString &name, qint32 password, int userType)
{
    if (slot < 1 || slot > SlotCount || !m_rs.setValue(userNameColumn(slot), name)
        || !setPassword(slot, password) || !m_rs.setValue(userTypeColumn(slot), userType)) {
        m_rs.cancelUpdate();
        return false;
    }
    return writeRow();
}

bool LoginTable::writeRow()
{
    if (!m_rs.update()) {
        m_rs.cancelUpdate();
        // The refusal is what is told; a re-read that fails too is tried again at the next write.
        (void)m_rs.requery();
        return false;
    }
    // A row written that cannot be read back fails too: the login reads the table.
    return m_rs.requery();
}
