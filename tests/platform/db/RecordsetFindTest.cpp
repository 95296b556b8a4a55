// Find lands where a walk through the rows would, in every order a recordset can have (ties,
// Nulls, descending, by place, by alias, sorted, a join), with rows written, deleted and added
// here; and on a large table it asks the database instead of reading the rows before the match.

#include "tests/platform/db/DbFixture.h"

#include "platform/db/JetText.h"

#include <QRandomGenerator>

#include <optional>

using namespace platform::db;
using namespace dbtest;

namespace {

using Lock = Recordset::LockType;

// One way to order the people. A "?" in the statement is bound to 20.0 by the test, and the rounds
// that write rows run only where the recordset opened with this lock is updatable.
struct OrderCase {
    const char *name;
    const char *sql;
    Lock lock;
    const char *sortField; // set with setSort, descending; nullptr: none
};

// GoogleTest finds this overload through the type's namespace and prints the case's name in place
// of the raw bytes of the struct.
void PrintTo(const OrderCase &c, std::ostream *os)
{
    *os << c.name;
}

// A criterion and what it means, to check find against a walk of the rows.
struct Search {
    const char *field;
    const char *op;
    // Its type picks the comparison in both methods: a string is quoted and compared as Jet text,
    // anything else is compared as a number.
    QVariant literal;
    QString criterion() const
    {
        // A quote inside the text is doubled, so O'Neil gives [Adi] = 'O''Neil'; left single, it
        // would end the literal after the O.
        const QString value = literal.typeId() == QMetaType::QString
                                  ? QLatin1Char('\'') + literal.toString().replace(QLatin1Char('\''), QStringLiteral("''"))
                                        + QLatin1Char('\'')
                                  : literal.toString();
        return QStringLiteral("[%1] %2 %3").arg(QLatin1String(field), QLatin1String(op), value);
    }
    bool meets(const QVariant &value) const
    {
        // A Null meets no operator, not even <>, so a person without a name is not a match for
        // [Adi] <> 'ali'.
        if (value.isNull())
            return false;
        // The sign of c tells how the row's value stands to the literal: 22.5 against 21.5 gives
        // 1, which meets >=. The chain below takes whatever operator it does not name as >=, so a
        // new operator needs its own branch.
        const int c = literal.typeId() == QMetaType::QString
                          ? JetText::compare(value.toString(), literal.toString())
                          : (value.toDouble() < literal.toDouble() ? -1 : value.toDouble() > literal.toDouble() ? 1 : 0);
        const QByteArray o(op);
        return o == "=" ? c == 0 : o == "<>" ? c != 0 : o == "<" ? c < 0 : o == ">" ? c > 0 : o == "<=" ? c <= 0 : c >= 0;
    }
};

// The last search asks for group 99, which neither the fill nor the writes give to anyone, so it
// takes the path of a find without a match. The highest Puan filled in is 16 * 1.5 = 24, so >=
// 21.5 is met by 22.5 and 24 alone until a write adds a 30.
const Search searches[] = {
    {"Grup", "=", 5},
    {"Grup", ">", 9},
    {"Grup", "<=", 2},
    {"Adi", "=", QStringLiteral("şükrü")},
    {"Adi", "=", QStringLiteral("IŞIK ")},
    {"Adi", "<>", QStringLiteral("ali")},
    {"Adi", ">", QStringLiteral("Çiğdem")},
    {"Adi", "=", QStringLiteral("O'Neil")},
    {"Puan", ">=", 21.5},
    {"Grup", "=", 99},
};

// People in groups with Nulls and names that Jet compares as equal (letter case, trailing
// blanks, Turkish letters): orders with many ties; more rows than a page.
class FindOrderTest : public DbTest, public ::testing::WithParamInterface<OrderCase> {
protected:
    static constexpr int Rows = 1200;

    void SetUp() override
    {
        DbTest::SetUp();
        run(QStringLiteral("CREATE TABLE Kisiler ([Kayit No] COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, "
                           "Grup INTEGER, Adi TEXT(20), Puan DOUBLE)"));
        run(QStringLiteral("CREATE TABLE Gruplar ([Grup No] COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, Adi TEXT(20))"));
        // The counter numbers these groups 1 to 13 while the people below are in 0 to 12, so those
        // in group 0 have no partner and the left join gives them a Null Takim.
        for (int g = 0; g < 13; ++g)
            run(QStringLiteral("INSERT INTO Gruplar (Adi) VALUES (?)"), {QStringLiteral("Grup %1").arg(g)});
        const QVariant names[] = {QStringLiteral("Şükrü"), QStringLiteral("ŞÜKRÜ "), QStringLiteral("ali"),
                                  QStringLiteral("Ali  "), QStringLiteral("Çiğdem"), QStringLiteral("ışık"),
                                  QStringLiteral("O'Neil"), QStringLiteral("Zeki"), QVariant()};
        ASSERT_TRUE(db.beginTrans());
        // The remainders 50, 13, 9 and 17 run out of step, so Nulls, groups, names and points mix.
        // Row 50 has a Null group, row 8 a Null name, and row 2 is in group 14 % 13 = 1 with 3
        // points.
        for (int i = 1; i <= Rows; ++i)
            run(QStringLiteral("INSERT INTO Kisiler (Grup, Adi, Puan) VALUES (?, ?, ?)"),
                {i % 50 == 0 ? QVariant() : QVariant(i * 7 % 13), names[i % 9], (i % 17) * 1.5});
        ASSERT_TRUE(db.commitTrans());
    }

    // The first row from start that meets the search, as a walk of the rows finds it; 0 for none.
    static int walked(Recordset &rs, const Search &s, int start)
    {
        const int field = rs.fieldIndex(QLatin1String(s.field));
        // Rows count from 0 here and positions from 1, hence the row + 1. The start row itself is
        // tested, as a find from the current row must also do.
        for (int row = start; row < rs.recordCount(); ++row)
            if (s.meets(rs.valueAt(row, field)))
                return row + 1;
        return 0;
    }

    // Changes, deletes or adds one row through the recordset, picked at random. It returns void
    // because the ASSERT macros return from the function they stand in. The recordset must hold a
    // row; at most 25 writes on many hundreds of rows cannot empty it.
    static void write(Recordset &rs, QRandomGenerator &random, int step)
    {
        const int position = 1 + int(random.bounded(rs.recordCount()));
        switch (random.bounded(3)) {
        case 0:
            ASSERT_TRUE(rs.setAbsolutePosition(position));
            // Groups 0 to 13 can come up, and 13 is one the fill never gives. A row changed here
            // may no longer fit its place in the order, which is what the next finds have to cope
            // with.
            ASSERT_TRUE(rs.setValue(QStringLiteral("Grup"), int(random.bounded(14))));
            ASSERT_TRUE(rs.setValue(QStringLiteral("Adi"), step % 2 ? QStringLiteral("şÜkrÜ") : QStringLiteral("Ali")));
            ASSERT_TRUE(rs.update()) << qPrintable(rs.errorText());
            break;
        case 1:
            ASSERT_TRUE(rs.setAbsolutePosition(position));
            ASSERT_TRUE(rs.deleteCurrent()) << qPrintable(rs.errorText());
            break;
        default:
            ASSERT_TRUE(rs.addNew());
            ASSERT_TRUE(rs.setValue(QStringLiteral("Grup"), 5));
            ASSERT_TRUE(rs.setValue(QStringLiteral("Adi"), QStringLiteral("IŞIK")));
            ASSERT_TRUE(rs.setValue(QStringLiteral("Puan"), 30));
            ASSERT_TRUE(rs.update()) << qPrintable(rs.errorText());
            break;
        }
    }
};

TEST_P(FindOrderTest, LandsWhereAWalkOfTheRowsWould)
{
    const OrderCase &c = GetParam();
    Recordset rs;
    const QString sql = QString::fromUtf8(c.sql);
    ASSERT_TRUE(rs.open(db, sql, c.lock, sql.contains(QLatin1Char('?')) ? QVariantList{20.0} : QVariantList()))
        << qPrintable(rs.errorText());
    if (c.sortField)
        ASSERT_TRUE(rs.setSort(QString::fromUtf8(c.sortField), Qt::DescendingOrder));
    // A fixed seed gives the same writes and start rows in each run, so a failure comes back.
    QRandomGenerator random(20260518);
    for (int round = 0; round < 6; ++round) {
        // The first round searches the rows as the query gave them. Each later one first writes
        // five rows, so the finds also meet rows changed in the rounds before it.
        if (round > 0 && rs.isUpdatable())
            for (int w = 0; w < 5; ++w)
                write(rs, random, round * 10 + w);
        for (const Search &s : searches) {
            // A query may not return the column under this name; ByAlias, for one, shows Grup as
            // Takim.
            if (rs.fieldIndex(QLatin1String(s.field)) < 0)
                continue;
            // From the first row, then on from a row part way.
            const int middle = int(random.bounded(rs.recordCount()));
            // If middle comes out as 0, both passes search from the first row.
            for (const int start : {0, middle}) {
                if (start > 0)
                    ASSERT_TRUE(rs.setAbsolutePosition(start + 1));
                // The walk must come before find, as it takes its start from the argument and
                // leaves the answer find is held to, where 0 means that find has to end at eof.
                const int expected = walked(rs, s, start);
                ASSERT_TRUE(rs.find(s.criterion(), start == 0 ? Recordset::FindStart::FirstRow
                                                              : Recordset::FindStart::CurrentRow))
                    << qPrintable(rs.errorText());
                if (expected == 0)
                    EXPECT_TRUE(rs.eof()) << qPrintable(s.criterion()) << " from " << start << " round " << round
                                          << " found " << rs.absolutePosition();
                else
                    EXPECT_EQ(rs.absolutePosition(), expected)
                        << qPrintable(s.criterion()) << " from " << start << " round " << round;
            }
        }
        // This comparison holds only before the first write, since a recordset opened afresh would
        // sort the written rows by their new values. It goes cell by cell, so rows that tie in the
        // order must come in the same sequence in both.
        if (round == 0) {
            // The rows read around the rows found are the query's, in its order.
            Recordset fresh;
            ASSERT_TRUE(fresh.open(db, sql, c.lock, sql.contains(QLatin1Char('?')) ? QVariantList{20.0} : QVariantList()));
            if (c.sortField)
                ASSERT_TRUE(fresh.setSort(QString::fromUtf8(c.sortField), Qt::DescendingOrder));
            ASSERT_EQ(rs.recordCount(), fresh.recordCount());
            for (int row = 0; row < rs.recordCount(); ++row)
                for (int field = 0; field < rs.fieldCount(); ++field)
                    ASSERT_EQ(rs.valueAt(row, field), fresh.valueAt(row, field)) << "row " << row << " field " << field;
        }
    }
}

// An order by place counts the selected columns: 3 DESC, 1 is Grup descending and then the record
// number, and 4, 2 is Puan and then Adi. ByNameOnly leaves many ties with nothing to settle them.
// WithParameter keeps the people below 20 points, the highest being 13 * 1.5 = 19.5.
const OrderCase orders[] = {
    {"ByNumber", "Select * From Kisiler Order By [Kayit No]", Lock::Optimistic, nullptr},
    {"ByGroupThenName", "Select * From Kisiler Order By Grup, Adi", Lock::Optimistic, nullptr},
    {"ByGroupDescending", "Select * From Kisiler Order By Grup DESC, [Kayit No]", Lock::Optimistic, nullptr},
    {"ByNameOnly", "Select * From Kisiler Order By Adi", Lock::Optimistic, nullptr},
    {"ByPlace", "Select [Kayit No], Adi, Grup, Puan From Kisiler Order By 3 DESC, 1", Lock::ReadOnly, nullptr},
    {"ByPlaceWithRowid", "Select [Kayit No], Adi, Grup, Puan From Kisiler Order By 4, 2", Lock::Optimistic, nullptr},
    {"ByAlias", "Select [Kayit No] AS Sira, Adi, Grup AS Takim, Puan From Kisiler Order By Takim, Sira", Lock::ReadOnly,
     nullptr},
    {"SortedByName", "Select * From Kisiler Order By [Kayit No]", Lock::Optimistic, "Adi"},
    {"Unordered", "Select * From Kisiler", Lock::Optimistic, nullptr},
    {"Join", "Select Kisiler.[Kayit No], Kisiler.Adi, Gruplar.Adi AS Takim, Kisiler.Grup, Kisiler.Puan From Kisiler "
             "LEFT JOIN Gruplar ON Kisiler.Grup = Gruplar.[Grup No] Order By Kisiler.[Kayit No] DESC",
     Lock::ReadOnly, nullptr},
    {"WithParameter", "Select * From Kisiler Where Puan < ? Order By Puan, [Kayit No]", Lock::Optimistic, nullptr},
};

// GoogleTest builds the test names from these, so each must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Orders, FindOrderTest, ::testing::ValuesIn(orders),
                         [](const auto &info) { return std::string(info.param.name); });

// 60,000 users: finding one reads the rows of its page (and what the database counts), never
// the rows before it, whatever the order, after rows were written here too.
struct ScaleCase {
    const char *name;
    const char *sql;
    Lock lock;
    const char *sortField; // set with setSort, descending; nullptr: none
    const char *criterion;
    int position;          // where the user is found
};

void PrintTo(const ScaleCase &c, std::ostream *os)
{
    *os << c.name;
}

class FindScaleTest : public DbTest, public ::testing::WithParamInterface<ScaleCase> {
protected:
    static constexpr int Users = 60000;
    // A page of rows on each side of the one found, and the small tables.
    static constexpr qint64 RowsBound = 1000;

    void SetUp() override
    {
        DbTest::SetUp();
        run(usersTable);
        run(QStringLiteral("ALTER TABLE Users ADD COLUMN [Sirket No] INTEGER"));
        run(sirketlerTable);
        run(QStringLiteral("INSERT INTO Sirketler (Adi) VALUES ('Beta')"));
        run(QStringLiteral("INSERT INTO Sirketler (Adi) VALUES ('Alfa')"));
        // One recursive statement fills the table. User x has card 1000000 + 7 * x, so each card
        // and surname belongs to one user. The blank in x % 2 keeps arg() from taking it for a
        // marker.
        run(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Sirket No]) WITH RECURSIVE n(x) AS "
                           "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) SELECT x, 1000000 + 7 * x, "
                           "'Ad' || x, 'Soyad' || x, 1 + x % 2 FROM n")
                .arg(Users));
    }
    // Gives the rows read since the last call and starts a new span. A call whose result is
    // dropped leaves the work done so far out of the next measure.
    qint64 rowsRead()
    {
        const qint64 now = db.readCount().rows;
        const qint64 read = now - m_read;
        m_read = now;
        return read;
    }
    qint64 m_read = 0;
};

TEST_P(FindScaleTest, ReadsThePageOfTheRowFoundNotTheRowsBeforeIt)
{
    const ScaleCase &c = GetParam();
    Recordset rs;
    ASSERT_TRUE(rs.open(db, QString::fromUtf8(c.sql), c.lock)) << qPrintable(rs.errorText());
    if (c.sortField)
        ASSERT_TRUE(rs.setSort(QString::fromUtf8(c.sortField), Qt::DescendingOrder));
    ASSERT_EQ(rs.recordCount(), Users);
    const QString criterion = QString::fromUtf8(c.criterion);
    const int idField = rs.fieldIndex(QStringLiteral("ID"));
    rowsRead();

    ASSERT_TRUE(rs.find(criterion, Recordset::FindStart::FirstRow)) << qPrintable(rs.errorText());
    EXPECT_EQ(rs.absolutePosition(), c.position);
    // The rows shown around it are its neighbours in the order.
    const int row = c.position - 1;
    // IDs run without gaps, so a neighbour differs by one, with the sign turned by a descending
    // sort. For 59990 the row before holds 59989 in ID order and 59991 when sorted.
    const int step = c.sortField ? -1 : 1;
    EXPECT_EQ(rs.valueAt(row - 1, idField).toInt() + step, rs.valueAt(row, idField).toInt());
    EXPECT_EQ(rs.valueAt(row + 1, idField).toInt() - step, rs.valueAt(row, idField).toInt());
    EXPECT_LE(rowsRead(), RowsBound) << "from the first row";

    // From the row after it: no other, past the last row.
    ASSERT_TRUE(rs.setAbsolutePosition(c.position + 1));
    rowsRead();
    ASSERT_TRUE(rs.find(criterion, Recordset::FindStart::CurrentRow));
    EXPECT_TRUE(rs.eof());
    // A miss must not turn into a walk either: in the descending case 59,989 rows follow the one
    // found.
    EXPECT_LE(rowsRead(), RowsBound) << "from the row after it";

    if (!rs.isUpdatable())
        return;
    // A user written here (a new one at the end) is found where the recordset shows him.
    ASSERT_TRUE(rs.setAbsolutePosition(3));
    ASSERT_TRUE(rs.setValue(QStringLiteral("Adi"), QStringLiteral("Yeni Ad")));
    ASSERT_TRUE(rs.update()) << qPrintable(rs.errorText());
    // The new user takes the last place even under the descending sort, where ID 60001 would come
    // first. That is why the first user's position stays as it was and this one is expected at
    // Users + 1.
    ASSERT_TRUE(rs.addNew());
    ASSERT_TRUE(rs.setValue(QStringLiteral("ID"), Users + 1));
    ASSERT_TRUE(rs.setValue(QStringLiteral("Kart ID"), 5));
    ASSERT_TRUE(rs.update()) << qPrintable(rs.errorText());
    rowsRead();
    ASSERT_TRUE(rs.find(criterion, Recordset::FindStart::FirstRow));
    EXPECT_EQ(rs.absolutePosition(), c.position);
    // The capitals and the dotted İ differ from the stored Yeni Ad, so the match needs Jet's text
    // comparison on a row written here.
    ASSERT_TRUE(rs.find(QStringLiteral("[Adi] = 'YENİ AD'"), Recordset::FindStart::FirstRow));
    EXPECT_EQ(rs.absolutePosition(), 3);
    ASSERT_TRUE(rs.find(QStringLiteral("[ID] = %1").arg(Users + 1), Recordset::FindStart::FirstRow));
    EXPECT_EQ(rs.absolutePosition(), Users + 1);
    EXPECT_LE(rowsRead(), 3 * RowsBound) << "with rows written here";
}

// Card 1419930 is 1000000 + 7 * 59990, the same user as in the other cases. Sorted descending, ID
// 60000 has position 1 and so 59990 has position 11.
const ScaleCase scales[] = {
    {"Users", "SELECT * FROM Users ORDER BY ID", Lock::Optimistic, nullptr, "[ID] = 59990", 59990},
    {"ByCard", "SELECT * FROM Users ORDER BY ID", Lock::Optimistic, nullptr, "[Kart ID] = 1419930", 59990},
    {"BySurname", "SELECT * FROM Users ORDER BY ID", Lock::Optimistic, nullptr, "[Soyadi] = 'soyad59990'", 59990},
    {"SortedDescending", "SELECT * FROM Users ORDER BY ID", Lock::Optimistic, "ID", "[ID] = 59990", 11},
    {"View", "SELECT Users.ID, Users.[Kart ID], Users.Adi, Users.Soyadi, Sirketler.Adi AS Sirket FROM Users "
             "LEFT JOIN Sirketler ON Users.[Sirket No] = Sirketler.[Sirket No] ORDER BY Users.ID",
     Lock::ReadOnly, nullptr, "[ID]=59990", 59990},
};

INSTANTIATE_TEST_SUITE_P(Finds, FindScaleTest, ::testing::ValuesIn(scales),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
