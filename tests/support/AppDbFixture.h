#pragma once

#include "tests/support/TempFolder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>

struct sqlite3;
class Language;
class LoginTable;
struct LoginState;
class QWidget;

namespace platform::db {
class Connection;
}

// Databases for the start-up, language and login tests, built in a temporary program folder.
namespace appdb {

// Keeps the settings store of a test in dir and makes password hashes quick to compute.
void isolateSettings(const QString &dir);

// isolateSettings for a window test run as organization's CardAdmin: the store starts empty but
// for the default administrator password and, when given, the default user password.
void startWithCleanSettings(const QString &dir, const QString &organization, qint32 adminPassword,
                            std::optional<qint32> userPassword = std::nullopt);

// A main window's login stage: the login window filled in and confirmed as an operator would,
// the last login name read first as the program does.
using LoginStage = std::function<bool(Language &, LoginTable &, LoginState &, QWidget *)>;
LoginStage loginAs(const QString &name, const QString &password);

// Runs the statements of an SQL file of data/ (one statement a line, ";" at its end).
bool runSqlFile(platform::db::Connection &db, const QString &relativePath);

// TQ-200_Lang.mdb in folder with the shipped table layout and the given rows: ChLS rows are
// {Turkce, English, ..., Bahasa Melayu}, ChPO rows {FName, OName, Turkce, ...}; missing
// trailing values are Null.
bool createLanguageDb(const QString &folder, const QList<QVariantList> &chls,
                      const QList<QVariantList> &chpo);

// TQ200IP_DB10.mdb in folder holding only the tables that ship in it: the built one when the
// build has laid it out, else made from data/main/schema.sql and rows.sql.
bool createShippedMainDb(const testsupport::TempFolder &folder);

// Schema and every row of every table, as text, to compare two states of a database.
QString dump(const QString &path);

// The runs of at least minLength printable bytes of a file, as `strings` finds them.
QStringList printableRuns(const QByteArray &bytes, int minLength = 4);

// Another program holding the database file under an exclusive transaction while alive:
// every read and write of the program's connections fails meanwhile.
class ExclusiveLock {
public:
    explicit ExclusiveLock(const QString &path);
    ~ExclusiveLock();
    bool held() const { return m_held; }

private:
    ::sqlite3 *m_db = nullptr;
    bool m_held = false;
};

} // namespace appdb
