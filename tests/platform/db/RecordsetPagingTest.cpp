/*
 * Drives a recordset over 40000 rows through 400 random edits, deletes, inserts and reads, and
 * repeats each write in an in-memory list once the recordset has accepted it. The row counts must
 * agree after each step, and a final walk compares every row with the list. Both key orders go
 * through the same sequence of steps.
 */
#include "tests/platform/db/DbFixture.h"

#include <QRandomGenerator>

#include <algorithm>

using namespace platform::db;
using namespace dbtest;

namespace {

// A table larger than the rows a recordset holds at once, so that pages are fetched, dropped
// and fetched again while the recordset writes rows.
constexpr int Rows = 40000;

struct PagingCase {
    const char *name;
    const char *order;
};

void PrintTo(const PagingCase &c, std::ostream *os)
{
    *os << c.name;
}

class PagingTest : public DbTest, public ::testing::WithParamInterface<PagingCase> {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        run(QStringLiteral("CREATE TABLE Big ([Kayit No] COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, Adi TEXT(20))"));
        run(QStringLiteral("INSERT INTO Big (Adi) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n "
                           "WHERE x < %1) SELECT 'r' || x FROM n")
                .arg(Rows));
    }
    QString sql() const { return QStringLiteral("Select * From Big Order By [Kayit No] ") + QString::fromUtf8(GetParam().order); }

    // What the recordset must show: each row's number and name, in order.
    struct Expected {
        int id;
        QString name;
    };
    // Takes a zero-based place in the model, while the recordset counts from 1: model entry 0 is
    // absolute position 1. A failed ASSERT ends only this helper, not the test that called it.
    void expectRow(Recordset &rs, const QList<Expected> &model, int position)
    {
        ASSERT_TRUE(rs.setAbsolutePosition(position + 1)) << qPrintable(rs.errorText());
        EXPECT_EQ(rs.value(0).toInt(), model[position].id) << "at " << position;
        EXPECT_EQ(rs.value(1).toString(), model[position].name) << "at " << position;
    }
};

TEST_P(PagingTest, KeepsOrderAndCountThroughWritesAndRefetches)
{
    QList<Expected> model;
    for (int i = 1; i <= Rows; ++i)
        model.append({i, QStringLiteral("r%1").arg(i)});
    if (QByteArray(GetParam().order) == "DESC")
        std::reverse(model.begin(), model.end());

    Recordset rs;
    ASSERT_TRUE(rs.open(db, sql(), Recordset::LockType::Optimistic));
    // The fixed seed repeats the same steps in each run, so a failing step can be reproduced.
    QRandomGenerator random(20240601);
    int nextId = Rows + 1;
    for (int step = 0; step < 400; ++step) {
        // At most 400 of the 40000 rows can go, so the bound stays above zero.
        const int position = int(random.bounded(model.size()));
        switch (random.bounded(4)) {
        case 0: {
            const QString name = QStringLiteral("u%1").arg(step);
            ASSERT_TRUE(rs.setAbsolutePosition(position + 1));
            ASSERT_TRUE(rs.setValue(1, name));
            ASSERT_TRUE(rs.update()) << qPrintable(rs.errorText());
            model[position].name = name;
            break;
        }
        case 1:
            ASSERT_TRUE(rs.setAbsolutePosition(position + 1));
            ASSERT_TRUE(rs.deleteCurrent()) << qPrintable(rs.errorText());
            model.removeAt(position);
            break;
        case 2: {
            const QString name = QStringLiteral("a%1").arg(step);
            ASSERT_TRUE(rs.addNew());
            ASSERT_TRUE(rs.setValue(1, name));
            ASSERT_TRUE(rs.update()) << qPrintable(rs.errorText());
            // A new row shows at the end in both orders until a requery, though its number is the
            // highest. nextId only grows, so the number of a deleted row must not be given out
            // again.
            model.append({nextId++, name});
            break;
        }
        default:
            expectRow(rs, model, position);
            break;
        }
        ASSERT_EQ(rs.recordCount(), model.size()) << "after step " << step;
    }
    // Every row, in a walk from the first.
    ASSERT_TRUE(rs.moveFirst());
    int position = 0;
    // Keeps the result of the last move, so that a failed fetch that ends the walk is not taken
    // for a normal finish.
    bool moved = true;
    for (; !rs.eof(); moved = rs.moveNext(), ++position) {
        ASSERT_LT(position, model.size());
        ASSERT_EQ(rs.value(0).toInt(), model[position].id) << "at " << position;
        ASSERT_EQ(rs.value(1).toString(), model[position].name) << "at " << position;
    }
    EXPECT_TRUE(moved) << qPrintable(rs.errorText());
    EXPECT_EQ(position, model.size());
    // The table holds what the recordset shows, in the query's order once requeried.
    ASSERT_TRUE(rs.requery());
    // Only the count is compared: under DESC the requery brings the added rows to the front, where
    // the model has them last.
    EXPECT_EQ(rs.recordCount(), model.size());
}

INSTANTIATE_TEST_SUITE_P(Order, PagingTest,
                         ::testing::Values(PagingCase{"Ascending", "ASC"}, PagingCase{"Descending", "DESC"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
