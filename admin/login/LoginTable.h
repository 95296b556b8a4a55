#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace platform::db {
class Recordset;
}

// The login table ProgInit: the administrator password and ten slots of name, password and
// user type, read and written through the long-lived ProgInitRecordset (its first row).
//
// Passwords are never stored as the number. Each has a TEXT column beside its INTEGER one,
// "AdminPassword Hash" and "Password Hash 1" ... "Password Hash 10", holding a salted PBKDF2
// hash (PasswordHash); the INTEGER columns stay in the table, as other programs know them, but
// hold Null. A number found in one of them (a table written before the hashes, or by other
// means) counts as that password until the start-up replaces it by its hash.
class LoginTable {
public:
    static constexpr int SlotCount = 10;

    // The passwords of a newly created table, from the settings store (section "Settings",
    // values "DefaultAdminPassword" and "DefaultUserPassword").
    struct Defaults {
        qint32 adminPassword = 5860;
        // One digit, the same for all ten slots.
        qint32 userPassword = 1;
        static Defaults fromSettings();
        // The default row's passwords: the administrator's, then the ten slots'.
        QList<qint32> passwords() const;
    };

    // Works out the hashes of several passwords, in their order (PasswordHash::makeAll, or the
    // same with the windows painting meanwhile).
    using Hasher = std::function<QStringList(const QList<qint32> &passwords)>;

    struct Match {
        bool found = false;
        bool fullRights = false;
        int slot = 0; // 0: the administrator
    };

    static QString createStatement();
    // The password columns: "AdminPassword" and "Password 1" ... "Password 10" (slot 0 is
    // the administrator), and the hash column beside each.
    static QString passwordColumn(int slot);
    static QString hashColumn(int slot);
    // "ALTER TABLE ProgInit ADD COLUMN ..." for the hash column of slot.
    static QString addHashColumnStatement(int slot);

    // Names the login takes as the administrator's.
    static bool isAdminLoginName(const QString &name);
    // Names the account window refuses for a slot.
    static bool isReservedSlotName(const QString &name);

    explicit LoginTable(platform::db::Recordset &progInit);

    // The default row of a newly created table, given the hashes of Defaults::passwords();
    // false when it could not be written.
    bool addDefaultRow(const QStringList &hashes);
    // Replaces every password number in the table by its hash; false when a row could not be
    // written.
    bool hashPlainPasswords(const Hasher &hasher);

    // The administrator under one of the fixed names, else the first slot whose trimmed name
    // equals name (letter case counts) and whose password matches.
    Match login(const QString &name, std::optional<qint32> password) const;
    bool adminMatches(std::optional<qint32> password) const;
    bool slotPasswordMatches(int slot, std::optional<qint32> password) const;
    // The slot's name as stored, blank padding included; empty when it cannot be read.
    QString slotName(int slot) const;
    // The slot's user type, none when it cannot be read.
    std::optional<int> userType(int slot) const;
    // The user type the account window shows: 0 or 1; any other value is written back as 0.
    int shownUserType(int slot);

    // Writes the administrator password or a whole slot, then re-reads the table.
    bool setAdminPassword(qint32 password);
    bool setSlot(int slot, const QString &name, qint32 password, int userType);

private:
    bool passwordMatches(int slot, std::optional<qint32> password) const;
    // Sets the hash of slot's password and empties its number column (edit pending).
    bool setPassword(int slot, qint32 password);
    bool setHash(int slot, const QString &hash);
    bool writeRow();

    platform::db::Recordset &m_rs;
};
