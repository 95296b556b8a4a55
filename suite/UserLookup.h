#pragma once

#include <QtGlobal>

#include <memory>

namespace platform::db {
class Connection;
class PreparedQuery;
}

// FindUserID: the user of a downloaded card number, looked up once per record. By card
// number first, else by keypad code (Sifre), else 0; among users with the same code the one
// with the lowest card number wins. The two lookups are prepared once and run on indexes
// (made when the database lacks them), so a download of 200,000 records never reads the
// Users table whole. The answer is that of the table at the moment of the call.
class UserLookup {
public:
    // Makes the lookup indexes when missing and prepares the queries. A database that cannot
    // take an index still answers, only slower; one without a Users table answers 0.
    explicit UserLookup(platform::db::Connection &connection);
    ~UserLookup();
    UserLookup(const UserLookup &) = delete;
    UserLookup &operator=(const UserLookup &) = delete;

    // card: the signed 32-bit pattern of the card (CardIdCoding). 0 when no user matches or
    // the lookup fails; never reports.
    qint32 FindUserID(qint32 TempCardID);

    // Creates the indexes the lookups need when the database has none of that name.
    static void ensureIndexes(platform::db::Connection &connection);

private:
    std::unique_ptr<platform::db::PreparedQuery> m_byCard;
    std::unique_ptr<platform::db::PreparedQuery> m_byPassword;
};
