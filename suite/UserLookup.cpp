#include "suite/UserLookup.h"

#include "platform/db/Connection.h"
#include "platform/db/PreparedQuery.h"

#include <optional>

using platform::db::Connection;
using platform::db::PreparedQuery;

namespace {

// The shipped database has the card index (unique); the keypad code has none. An index that
// exists already under the name is kept as it is.
const char *const kIndexes[] = {
    "CREATE INDEX UsersKartID ON Users ([Kart ID])",
    "CREATE INDEX UsersSifreKartID ON Users (Sifre, [Kart ID])",
};

// The ID of the query's first row for the card; no value when there is none.
std::optional<qint32> firstId(PreparedQuery &query, qint32 card)
{
    std::optional<qint32> id;
    if (query.isValid() && query.firstStored({qint64(card)}))
        id = qint32(query.integer(0));
    query.reset();
    return id;
}

} // namespace

UserLookup::UserLookup(Connection &connection)
{
    ensureIndexes(connection);
    m_byCard = std::make_unique<PreparedQuery>(
        connection, QStringLiteral("SELECT ID FROM Users WHERE [Kart ID] = ?"));
    m_byPassword = std::make_unique<PreparedQuery>(
        connection, QStringLiteral("SELECT ID FROM Users WHERE Sifre = ? ORDER BY [Kart ID]"));
}

UserLookup::~UserLookup() = default;

void UserLookup::ensureIndexes(Connection &connection)
{
    for (const char *sql : kIndexes) {
        // A database that cannot take the index still answers, only slower.
        (void)connection.execute(QString::fromLatin1(sql));
        connection.clearError();
    }
}

qint32 UserLookup::FindUserID(qint32 TempCardID)
{
    // A row found by card ends the search, whatever its ID.
    if (const std::optional<qint32> id = firstId(*m_byCard, TempCardID))
        return *id;
    return firstId(*m_byPassword, TempCardID).value_or(0);
}
