#pragma once

// Writes the users a reader sends back into Users (found by ID, else added) and their
// UsersAccess row for that reader, with statements prepared once for a whole receive: a
// user costs a lookup and a write in each table. A user whose row carries more than the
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

    platform::db::Connection &m_db;
    // By their Jet text: an update and an insert for each set of columns received.
    QHash<QString, std::shared_ptr<platform::db::PreparedQuery>> m_statements;
};
