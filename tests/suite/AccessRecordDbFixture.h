#pragma once

// A main database with the shipped tables in a temporary folder, with helpers to add users
// and count access rows, for the lookup and the record store.

#include "platform/db/Connection.h"
#include "tests/support/AppDbFixture.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace suitetest {

class AccessRecordDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.create(path()));
        ASSERT_TRUE(appdb::runSqlFile(db, QStringLiteral("data/main/schema.sql")));
    }

    QString path() const { return folder.file(QStringLiteral("TQ200IP_DB10.mdb")); }

    void addUser(qint32 id, qint32 card, const QVariant &password)
    {
        ASSERT_EQ(db.execute(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Sifre) VALUES (?, ?, ?)"),
                             {id, card, password}),
                  1)
            << db.errorText().toStdString();
    }

    // One value of a query run straight on the file (another connection).
    QVariant scalar(const QString &sql) const
    {
        sqlite3 *raw = nullptr;
        QVariant value;
        if (sqlite3_open_v2(QFile::encodeName(path()).constData(), &raw, SQLITE_OPEN_READONLY,
                            nullptr)
            == SQLITE_OK) {
            sqlite3_stmt *stmt = nullptr;
            if (sqlite3_prepare_v2(raw, sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK
                && sqlite3_step(stmt) == SQLITE_ROW)
                value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
            sqlite3_finalize(stmt);
        }
        sqlite3_close(raw);
        return value;
    }

    qint64 accessRows() const { return scalar(QStringLiteral("SELECT COUNT(*) FROM AccessDatas")).toLongLong(); }

    testsupport::TempFolder folder;
    platform::db::Connection db;
};

} // namespace suitetest
