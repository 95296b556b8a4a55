#pragma once

// What the download benches share: elapsed milliseconds, SQL run straight on a sqlite3 handle,
// the bare reader line (bench_reader_responder) in its own process and the floor of a download
// (records_floor.py, Python's sqlite3) run against the same database.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <sqlite3.h>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

inline double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Runs sql; a failure is printed to stderr.
inline bool exec(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "%s\n", error);
    sqlite3_free(error);
    return false;
}

// The user of a site's i-th pass: people come in no order, so the passes one after another carry
// cards and user numbers far apart (a fixed scramble of i onto 1..60,000; arrivingUserSql is the
// same in SQL over the column x).
inline int arrivingUser(qint64 i)
{
    const qint64 once = (i * 1103515245 + 12345) % 2147483648;
    return 1 + int((once * 1103515245 + 12345) % 2147483648 / 16 % 60000);
}
inline QByteArray arrivingUserSql()
{
    return "1 + ((((x * 1103515245 + 12345) % 2147483648) * 1103515245 + 12345) % 2147483648) / 16 % 60000";
}

// A site's year: users 1..60,000 with cards 1,000,000 + 7 x ID and keypad codes 1000 + ID,
// and 1,000,000 access records over them (or as many as asked), the users in the order they
// came (arrivingUser), 13 seconds apart. Run inside the caller's transaction.
inline bool fillYear(sqlite3 *db, int records = 1000000)
{
    const QByteArray accessRows =
        "INSERT INTO AccessDatas (ID, \"Kart ID\", \"Cihaz ID\", \"Gecis Tipi\", Tarih) "
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < "
        + QByteArray::number(records)
        + "), came(x, u) AS (SELECT x, " + arrivingUserSql()
        + " FROM n) SELECT u, 1000000 + 7 * u, 1 + x % 9, 1 + x % 2, "
          "datetime('2023-01-01 00:00:00', '+' || (x * 13) || ' seconds') FROM came";
    // The scattered index entries of a year are made with the cache holding the indexes, not
    // spilling them at every row.
    return exec(db, "PRAGMA cache_size = -524288")
        && exec(db, "INSERT INTO Users (ID, \"Kart ID\", Adi, Soyadi, Sifre) WITH RECURSIVE "
                    "n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 60000) "
                    "SELECT x, 1000000 + 7 * x, 'Ad' || x, 'Soyad' || x, 1000 + x FROM n")
        && exec(db, accessRows.constData()) && exec(db, "PRAGMA cache_size = -2000");
}

// Runs sql on the database at path.
inline bool execOn(const QString &path, const char *sql)
{
    sqlite3 *raw = nullptr;
    const bool ok = sqlite3_open(QFile::encodeName(path).constData(), &raw) == SQLITE_OK && exec(raw, sql);
    sqlite3_close(raw);
    return ok;
}

// A copy of the database whose text columns compare with NOCASE instead of JET, so that a
// client that knows nothing of the program (the sqlite3 shell, a bare C API program) runs its
// statements.
inline bool nocaseCopy(const QString &from, const QString &to)
{
    QFile::remove(to);
    if (!QFile::copy(from, to))
        return false;
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(to).constData(), &db) != SQLITE_OK)
        return false;
    const bool ok = exec(db, "PRAGMA writable_schema = ON; "
                             "UPDATE sqlite_master SET sql = replace(sql, 'COLLATE JET', 'COLLATE NOCASE'); "
                             "PRAGMA writable_schema = OFF;");
    sqlite3_close(db);
    if (!ok || sqlite3_open(QFile::encodeName(to).constData(), &db) != SQLITE_OK)
        return false;
    const bool reindexed = exec(db, "REINDEX");
    sqlite3_close(db);
    return reindexed;
}

// Starts program with arguments offscreen, or on the X server xDisplay when one is given,
// with settings of its own (configHome); what it writes to stderr goes to ours.
inline void startOffscreen(QProcess &process, const QString &program, const QStringList &arguments,
                           const QString &configHome, const QString &xDisplay = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), xDisplay.isEmpty() ? QStringLiteral("offscreen")
                                                                     : QStringLiteral("xcb"));
    if (!xDisplay.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), xDisplay);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A bare reader line in its own process (bench_reader_responder): "tcp" or "pty", each
// reader's stream from a file ("<device>=<file>"), "--dump <file>" first to keep the frames of
// the first connection.
class Responder {
public:
    Responder(const QString &kind, const QStringList &readers)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench_reader_responder")),
                        QStringList{kind} + readers);
        if (m_process.waitForReadyRead(10000))
            m_where = QString::fromLocal8Bit(m_process.readLine().trimmed());
    }
    ~Responder()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // The TCP port or the terminal's path; empty when it did not start.
    QString where() const { return m_where; }
    // "frames N sum S" of the connection that closed last.
    QByteArray closed()
    {
        while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) {
        }
        return m_process.readLine().trimmed();
    }
    // The same for the frames since the last report, asked for (a terminal's client closing is
    // not seen on the line).
    QByteArray report()
    {
        ::kill(pid_t(m_process.processId()), SIGUSR1);
        return closed();
    }

private:
    QProcess m_process;
    QString m_where;
};

// The floor's figures.
struct FloorRun {
    int records = 0;
    double stream = 0;
    double rows = 0;
    double files = 0;
    double total() const { return stream + rows + files; }
};

// records_floor.py with the database, a folder of its own for the files and its sources
// ("tcp:<port>:<device>", "pty:<path>:<device>").
inline FloorRun runFloor(const QString &database, const QString &folder, const QStringList &sources)
{
    QDir().mkpath(folder);
    QProcess python;
    python.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    python.start(QStringLiteral("python3"),
                 QStringList{QStringLiteral(SUITE_SOURCE_DIR "/bench/support/records_floor.py"), database,
                             folder} + sources);
    FloorRun f;
    if (!python.waitForFinished(600000))
        return f;
    const QList<QByteArray> figures = python.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() < 4)
        return f;
    f.records = figures[0].toInt();
    f.stream = figures[1].toDouble();
    f.rows = figures[2].toDouble();
    f.files = figures[3].toDouble();
    return f;
}

} // namespace bench
