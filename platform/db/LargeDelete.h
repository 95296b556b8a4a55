#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace platform::db {

class Connection;

// A DELETE that may take a large share of a large table whose indexes do not follow the order
// its rows go in (a card's index, a user's: each row's entry is somewhere else). Row by row,
// SQLite rewrites those indexes' pages in scattered order, and a page cache of the default
// size spills and writes the same pages again and again. The delete runs in one transaction of
// its own, by how many rows it takes:
//  - fewer than FewRows: as it stands;
//  - a quarter of the table's rows or more: each index of the table that is not led by one of
//    the ordered columns is dropped first and, once the rows are gone, created again from its
//    own statement in sqlite_master (name, unique flag, columns: exactly as it was), so that the
//    delete touches the table and its ordered indexes only and each other index is built once,
//    sorted, from the rows that stay;
//  - otherwise: with the page cache sized to the work (WorkCache), which then holds the
//    scattered pages it touches.
// A failure anywhere rolls the whole transaction back, indexes included: the table stands as
// it was, and the connection's error says why.
class LargeDelete {
public:
    static constexpr long long FewRows = 10000;

    enum class Plan { AsItStands, IndexesRebuilt, CacheSized };
    struct Result {
        long long deleted = -1; // -1: failed, nothing deleted
        Plan plan = Plan::AsItStands;
        int indexesRebuilt = 0;
    };

    // Deletes the rows of table where the Jet condition holds (its values "?" bound from
    // params); ordered names the columns the rows go in the order of (their indexes stay). Not
    // inside another transaction of the connection.
    [[nodiscard]] static Result run(Connection &connection, const QString &table, const QString &where,
                                    const QVariantList &params, const QStringList &ordered);
};

} // namespace platform::db
