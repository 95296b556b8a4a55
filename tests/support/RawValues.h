#pragma once

// A statement run straight on a database file through a handle of its own (another program, as
// it were): the first column of its rows as text, joined by " | ".

#include <QFile>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

namespace testsupport {

inline QString rawValues(const QString &path, const char *sql)
{
    sqlite3 *raw = nullptr;
    QStringList values;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(raw, sql, -1, &stmt, nullptr) == SQLITE_OK)
            while (sqlite3_step(stmt) == SQLITE_ROW)
                values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(raw);
    return values.join(QStringLiteral(" | "));
}

// The indexes of the database as sqlite_master holds them: "name: sql", by name.
inline QString rawIndexes(const QString &path)
{
    return rawValues(path, "SELECT name || ': ' || sql FROM sqlite_master WHERE type = 'index' ORDER BY name");
}

} // namespace testsupport
