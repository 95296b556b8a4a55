#pragma once

#include "platform/db/Connection.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// A small main database for the report tests: users with their lookup rows (one group
// number held by two rows), and access records around 4 March 2024 that try the edges of
// the filters. See ReportDbFixture.cpp for the rows.
namespace reportdb {

// The day most records fall on.
inline QDate day() { return QDate(2024, 3, 4); }

// Makes TQ200IP_DB10.mdb with the fixture rows in folder.
bool create(const QString &folder);
// Makes a database at path with the same tables and only the given access records
// {ID, card, reader, direction, "yyyy-MM-dd HH:mm:ss"}.
bool createWithRecords(const QString &path, const QList<QVariantList> &records);
// Appends count records of user 10, one a minute from 2024-01-01 00:00:00 on.
bool addRecords(platform::db::Connection &db, int count);
// Records of user 10 as addRecords makes them, from 2020-01-01 00:00:00 on (before the
// fixture's), in one statement for hundreds of thousands (on the database file).
bool addManyRecords(const QString &path, int count);
// Appends count users numbered from 1,000 on, with cards from 100,000 on.
bool addManyUsers(const QString &path, int count);

} // namespace reportdb
