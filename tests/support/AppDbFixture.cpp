/*
 * Builds the databases, settings and login step that tests start from, and reads files back as
 * text for comparison. The database builders create a file through the program's own Connection
 * and fill it with runSqlFile, while dump and ExclusiveLock open the file through plain SQLite,
 * apart from that connection. Builders report failure as false and leave what was already written
 * in place, so a caller has to check the result before using the file.
 */
#include "tests/support/AppDbFixture.h"

#include "suite/Language.h"
#include "suite/MainData.h"
#include "admin/login/LoginState.h"
#include "admin/login/PasswordHash.h"
#include "admin/login/frmPassword.h"
#include "platform/db/Connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTextStream>

#include <sqlite3.h>

#ifndef SUITE_SOURCE_DIR
#error SUITE_SOURCE_DIR must name the source tree
#endif

namespace appdb {

// QSettings::setPath affects only QSettings objects made afterwards, so this has to run before the
// code under test opens its settings.
void isolateSettings(const QString &dir)
{
    PasswordHash::setIterations(1000);
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir);
}

void startWithCleanSettings(const QString &dir, const QString &organization, qint32 adminPassword,
                            std::optional<qint32> userPassword)
{
    isolateSettings(dir);
    QCoreApplication::setOrganizationName(organization);
    QCoreApplication::setApplicationName(QStringLiteral("CardAdmin"));
    // The default constructor takes the format, path, organization and application set above. Made
    // any earlier, it would open another store, and clear() would empty that one.
    QSettings settings;
    settings.clear();
    settings.setValue(QStringLiteral("Settings/DefaultAdminPassword"), adminPassword);
    if (userPassword)
        settings.setValue(QStringLiteral("Settings/DefaultUserPassword"), *userPassword);
    settings.sync();
}

LoginStage loginAs(const QString &name, const QString &password)
{
    // Name and password are captured by value because the stage runs after loginAs has returned.
    // The dialog is never shown or executed: its fields are filled and the OK handler is called
    // directly, so no event loop waits for input.
    return [name, password](Language &language, LoginTable &table, LoginState &state, QWidget *parent) {
        state.readLastUser();
        frmPassword dialog(language, table, state, parent);
        dialog.txtUserName->setText(name);
        dialog.txtPassword->setText(password);
        dialog.cmdOK_Click();
        return state.LoggedIn == 1;
    };
}

bool runSqlFile(platform::db::Connection &db, const QString &relativePath)
{
    QFile file(QStringLiteral(SUITE_SOURCE_DIR "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    QString statement;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        statement += line + QLatin1Char('\n');
        // A statement may span lines and ends only where a line ends in ";". "CREATE TABLE t ("
        // followed by "a INTEGER);" runs as one statement, while a ";" in the middle of a line
        // splits nothing.
        if (!line.trimmed().endsWith(QLatin1Char(';')))
            continue;
        statement = statement.trimmed();
        statement.chop(1);
        // Only a negative result is a failure, since a statement such as CREATE TABLE may change
        // no rows. Statements run before the failing one are not undone here.
        if (db.execute(statement) < 0)
            return false;
        statement.clear();
    }
    // Text left without a closing ";" was never run, so it counts as failure; trailing blank lines
    // do not.
    return statement.trimmed().isEmpty();
}

bool createLanguageDb(const QString &folder, const QList<QVariantList> &chls,
                      const QList<QVariantList> &chpo)
{
    platform::db::Connection db;
    if (!db.create(QDir(folder).filePath(Language::fileName()))
        || !runSqlFile(db, QStringLiteral("data/lang/schema.sql")))
        return false;
    auto insert = [&db](const QString &table, int width, QVariantList row) {
        // An invalid QVariant is bound as Null. A ChLS row of two values gets nine of them to
        // reach its 11 columns, matching the 11 question marks built below.
        while (row.size() < width)
            row.append(QVariant());
        QStringList marks;
        for (int i = 0; i < width; ++i)
            marks << QStringLiteral("?");
        return db.execute(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, marks.join(',')),
                          row)
               == 1;
    };
    for (const QVariantList &row : chls)
        if (!insert(QStringLiteral("ChLS"), 11, row))
            return false;
    for (const QVariantList &row : chpo)
        if (!insert(QStringLiteral("ChPO"), 13, row))
            return false;
    return true;
}

bool createShippedMainDb(const testsupport::TempFolder &folder)
{
    // A copy of the built database is preferred; only when there is none is it made from SQL, with
    // the schema first because the rows need its tables.
    if (folder.copyFromProgram(MainData::fileName()))
        return true;
    platform::db::Connection db;
    return db.create(folder.file(MainData::fileName()))
           && runSqlFile(db, QStringLiteral("data/main/schema.sql"))
           && runSqlFile(db, QStringLiteral("data/main/rows.sql"));
}

namespace {
// Returns one string per row with the cells joined by "|". SQL that cannot be prepared gives a
// single "error: ..." entry instead, so the problem appears in the dump's text.
QStringList query(sqlite3 *db, const QString &sql)
{
    QStringList rows;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        return {QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db))};
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList cells;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            // SQLite returns a null pointer for a Null value, which keeps it apart from empty
            // text: the row 1, Null, '' becomes "1|<null>|".
            const unsigned char *text = sqlite3_column_text(st, c);
            cells << (text ? QString::fromUtf8(reinterpret_cast<const char *>(text))
                           : QStringLiteral("<null>"));
        }
        rows << cells.join(QLatin1Char('|'));
    }
    sqlite3_finalize(st);
    return rows;
}
} // namespace

QString dump(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it must be closed too.
        sqlite3_close(db);
        return QStringLiteral("cannot open");
    }
    QStringList out = query(db, QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
    const QStringList tables = query(
        db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    for (const QString &table : tables) {
        QString quoted = table;
        // Doubles quotes inside the name so it stays one quoted identifier: a"b is selected from
        // as "a""b".
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        out << QStringLiteral("-- ") + table;
        out << query(db, QStringLiteral("SELECT * FROM \"%1\"").arg(quoted));
    }
    sqlite3_close(db);
    return out.join(QLatin1Char('\n'));
}

QStringList printableRuns(const QByteArray &bytes, int minLength)
{
    QStringList runs;
    QByteArray current;
    for (char c : bytes) {
        // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it
        // is unsigned, they fail the second. With minLength 4, the bytes "ab", 0, "TQ200", 0 give
        // only "TQ200".
        if (c >= 0x20 && c < 0x7f) {
            current.append(c);
            continue;
        }
        if (current.size() >= minLength)
            runs << QString::fromLatin1(current);
        current.clear();
    }
    // A run that reaches the end of the bytes has no unprintable byte after it to close it.
    if (current.size() >= minLength)
        runs << QString::fromLatin1(current);
    return runs;
}

ExclusiveLock::ExclusiveLock(const QString &path)
{
    // BEGIN EXCLUSIVE takes the lock at once instead of at the first write. If opening fails or
    // another connection is in the way, m_held stays false, so tests should check held() before
    // relying on the lock.
    m_held = sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
             && sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
}

ExclusiveLock::~ExclusiveLock()
{
    // There is a transaction to end only if the lock was obtained; the handle is closed in either
    // case, and closing a null one does nothing.
    if (m_held)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(m_db);
}

} // namespace appdb
