#pragma once

// Writes the users a reader sends back into Users (found by ID, else added) and their
// UsersAccess row for that reader, with statements prepared once for a whole receive: a
// user costs a lookup by ID and a write in Users, and a write in UsersAccess, whose rows of
// the reader are looked up once for the run (the table has no index on the user and reader:
// a lookup for each user would read the whole table each time). A user whose row carries more than the
// record's plain columns (the personal group's limit), or that the plain statements cannot
// take, is written through a recordset, column by column: a value a column cannot take
// leaves that column as it was.

#include "admin/transfer/UserDownload.h"
#include "platform/db/PreparedQuery.h"

#include <QHash>
#include <QStringList>

#include <memory>

class ReceivedUserWriter {
public:
    explicit ReceivedUserWriter(platform::db::Connection &db);

    // The "UC" reply of user n from reader device. writeFailure: why the database refused him.
    UserDownload::Stored store(const QByteArray &reply, qint32 n, qint16 device,
                               platform::db::Reason *writeFailure);

private:
    enum class Plain { Written, Refused, NotTaken };
    // The Users row by the plain statements; NotTaken when they cannot write it.
    Plain writeUser(qint32 n, const QVariantMap &columns, platform::db::Reason *reason);
    bool writeRights(qint32 n, qint64 card, qint16 device, bool entry, bool exit);
    // The same through recordsets.
    UserDownload::Stored writeUserRow(qint32 n, const QVariantMap &columns,
                                      platform::db::Reason *writeFailure);
    bool writeRightsRow(qint32 n, qint64 card, qint16 device, bool entry, bool exit);
    platform::db::PreparedQuery &statement(const QString &jetSql);

    // The key of each user's first UsersAccess row for the reader, read at its first user.
    bool readRightsKeys(qint16 device);

    platform::db::Connection &m_db;
    qint16 m_keysDevice = -1;
    QHash<qint32, QVariant> m_rightsKeys;
    // By their Jet text.
    QHash<QString, std::shared_ptr<platform::db::PreparedQuery>> m_statements;
    // The Users update (1) and insert (0) for each set of the five plain columns received.
    std::shared_ptr<platform::db::PreparedQuery> m_writes[2][32];
};
