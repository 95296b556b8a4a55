// The access and presence statements against the fixture database: each filter setting
// gives exactly its rows (the access report in its order, the presence report as a set).

#include "admin/records/reports/ReportDatabase.h"
#include "admin/records/reports/ReportQueries.h"
#include "platform/db/Recordset.h"
#include "suite/MainData.h"
#include "tests/admin/records/reports/ReportDbFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <set>

using platform::db::Connection;
using platform::db::Recordset;
using namespace ReportQueries;

namespace {

// "ID@dd HH:mm:ss" of every row, in order.
QStringList accessRows(Recordset &rs)
{
    QStringList rows;
    // A result that did not open gives one row holding the error text. An empty list would pass in
    // the cases that expect no rows and hide the failure.
    if (rs.state() != 1)
        return {QStringLiteral("<not open: %1>").arg(rs.errorText())};
    // The loop ends at eof, and moved keeps the answer of the last move. That tells a walk that
    // reached the end from one cut short by a failed read. A result without rows must answer true
    // to moveFirst as well, or the cases expecting nothing would fail here.
    bool moved = rs.moveFirst();
    for (; !rs.eof(); moved = rs.moveNext())
        rows << rs.value(QStringLiteral("ID")).toString() + QLatin1Char('@')
                    + rs.value(QStringLiteral("Tarih")).toDateTime().toString(QStringLiteral("dd HH:mm:ss"));
    EXPECT_TRUE(moved) << qPrintable(rs.errorText());
    return rows;
}

// The IDs of the rows without their order. A set also swallows repeated users, so a caller that
// must know each user shows once compares recordCount with the set's size.
std::set<int> ids(Recordset &rs)
{
    std::set<int> set;
    bool moved = rs.moveFirst();
    for (; !rs.eof(); moved = rs.moveNext())
        set.insert(rs.value(QStringLiteral("ID")).toInt());
    EXPECT_TRUE(moved) << qPrintable(rs.errorText());
    return set;
}

// Each test gets its own folder and a freshly made database, so tests may insert records without
// changing what the others see.
class ReportDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file has to be made before it is opened, and MainData::fileName() has to be the name
        // create gives it. A failed ASSERT here keeps the test body from running.
        ASSERT_TRUE(reportdb::create(folder.path()));
        ASSERT_TRUE(db.open(folder.file(MainData::fileName())));
    }
    // Members are destroyed in reverse order, so the connection goes before the folder that holds
    // its file. Keep db declared after folder.
    testsupport::TempFolder folder;
    Connection db;
};

// One filter setting and the rows it must give, written as accessRows writes them and in the
// report's order.
struct AccessCase {
    const char *name;
    AccessFilter filter;
    QStringList rows;
};

// A filter with only its dates set; the other fields keep their defaults, which put no condition
// on the records.
AccessFilter dates(const DateRange &range)
{
    AccessFilter f;
    f.dates = range;
    return f;
}

// Every distinct record of the fixture, newest first. The first and last lie one second outside 4
// March on either side, which is what the day filters are tried against.
const QStringList AllRows = {
    "20@05 00:00:00", "20@04 18:30:00", "10@04 17:30:00", "0@04 12:00:00", "99@04 11:00:00",
    "30@04 10:00:00", "20@04 09:15:00", "10@04 08:00:00", "30@03 23:59:59"};

std::vector<AccessCase> accessCases()
{
    std::vector<AccessCase> cases;
    cases.push_back({"EveryBoxTicked_AllRowsNewestFirstDuplicatesOnce", {}, AllRows});
    {
        AccessFilter f;
        f.passType = PassType::Exit;
        cases.push_back({"DirectionOnly", f, {"20@04 18:30:00", "10@04 17:30:00", "30@04 10:00:00"}});
    }
    // The last two arguments of accessDateRange switch on the second date and the two hours. With
    // both off, 9 March, 08:15 and 18:00 are ignored and the range is the whole of 4 March: 20 at
    // midnight on the 5th and 30 at 23:59:59 on the 3rd fall just outside.
    cases.push_back({"DayOfStartDate_MidnightToLastSecond",
                     dates(accessDateRange(QDate(2024, 3, 4), QDate(2024, 3, 9), QTime(8, 15), QTime(18, 0), false, false)),
                     {"20@04 18:30:00", "10@04 17:30:00", "0@04 12:00:00", "99@04 11:00:00",
                      "30@04 10:00:00", "20@04 09:15:00", "10@04 08:00:00"}});
    // With only the hours on, the range is 4 March 08:15 to 18:00. It drops 10 at 08:00 and 20 at
    // 18:30, and the second date still plays no part.
    cases.push_back({"TwoHoursOnStartDate",
                     dates(accessDateRange(QDate(2024, 3, 4), QDate(2024, 3, 9), QTime(8, 15), QTime(18, 0), false, true)),
                     {"10@04 17:30:00", "0@04 12:00:00", "99@04 11:00:00", "30@04 10:00:00", "20@04 09:15:00"}});
    // Reversed hours are neither swapped nor carried over into the next day; the range is simply
    // empty.
    cases.push_back({"EndHourBeforeStartHour_NoRows",
                     dates(accessDateRange(QDate(2024, 3, 4), QDate(2024, 3, 4), QTime(18, 0), QTime(8, 15), false, true)),
                     {}});
    // With two dates and no hours the range runs from the first second of 3 March to the last of 4
    // March, so 23:59:59 on the 3rd comes in and midnight of the 5th stays out.
    cases.push_back({"TwoDatesWholeDays",
                     dates(accessDateRange(QDate(2024, 3, 3), QDate(2024, 3, 4), QTime(8, 15), QTime(18, 0), true, false)),
                     {"20@04 18:30:00", "10@04 17:30:00", "0@04 12:00:00", "99@04 11:00:00",
                      "30@04 10:00:00", "20@04 09:15:00", "10@04 08:00:00", "30@03 23:59:59"}});
    // The hours belong to the ends of one continuous span, 4 March 09:15 to 5 March 00:00, and are
    // not a window repeated each day. A record stands exactly on each bound, and both are
    // expected.
    cases.push_back({"TwoDatesTwoHours_BothBoundsInclusive",
                     dates(accessDateRange(QDate(2024, 3, 4), QDate(2024, 3, 5), QTime(9, 15), QTime(0, 0), true, true)),
                     {"20@05 00:00:00", "20@04 18:30:00", "10@04 17:30:00", "0@04 12:00:00",
                      "99@04 11:00:00", "30@04 10:00:00", "20@04 09:15:00"}});
    cases.push_back({"StartAfterEnd_NoRows",
                     dates(accessDateRange(QDate(2024, 3, 5), QDate(2024, 3, 3), QTime(8, 15), QTime(18, 0), true, false)),
                     {}});
    {
        AccessFilter f;
        f.device = 1;
        cases.push_back({"ReaderOne", f, {"20@04 18:30:00", "10@04 17:30:00", "99@04 11:00:00", "10@04 08:00:00", "30@03 23:59:59"}});
    }
    {
        AccessFilter f;
        f.person = 20;
        cases.push_back({"Person", f, {"20@05 00:00:00", "20@04 18:30:00", "20@04 09:15:00"}});
    }
    {
        // Persons 0 and 99 have records but no row in Users, so the joined group number is null
        // and a condition on the group cannot hold for them.
        AccessFilter f;
        f.group = 2;
        cases.push_back({"GroupLeavesOutRecordsWithoutUser", f,
                         {"20@05 00:00:00", "20@04 18:30:00", "30@04 10:00:00", "20@04 09:15:00", "30@03 23:59:59"}});
    }
    {
        AccessFilter f;
        f.company = 2;
        f.cardType = 2;
        f.section = 2;
        f.department = 2;
        cases.push_back({"CompanySectionDepartmentCardType", f, {"30@04 10:00:00", "30@03 23:59:59"}});
    }
    {
        AccessFilter f;
        // A null value assigned to a filter differs from a filter left alone: the condition is on
        // but equals nothing, so the report is empty instead of unfiltered.
        f.group = QVariant();
        cases.push_back({"FilterOnWithoutListRow_MatchesNothing", f, {}});
    }
    {
        // Person 10 has two records on that day, both at reader 1: 08:00 and 17:30. The later is
        // an exit, so the direction decides between them.
        AccessFilter f = dates(wholeDay(QDate(2024, 3, 4)));
        f.person = 10;
        f.passType = PassType::Entry;
        f.device = 1;
        cases.push_back({"PersonDayEntryReader", f, {"10@04 08:00:00"}});
    }
    return cases;
}

// The parameter comes from WithParamInterface because ReportDb already derives from
// ::testing::Test; TestWithParam would bring in a second Test base.
class AccessReportRows : public ReportDb, public ::testing::WithParamInterface<AccessCase> {};

TEST_P(AccessReportRows, GivesExactlyItsRows)
{
    const ReportStatement s = accessReport(GetParam().filter);
    Recordset rs;
    ASSERT_TRUE(rs.open(db, s.sql(), Recordset::LockType::ReadOnly, s.params));
    EXPECT_EQ(accessRows(rs), GetParam().rows);
    if (rs.state() == 1) {
        // The count the recordset reports has to agree with the rows just walked.
        EXPECT_EQ(rs.recordCount(), GetParam().rows.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Filters, AccessReportRows, ::testing::ValuesIn(accessCases()),
                         testsupport::caseName);

TEST_F(ReportDb, AccessReportColumnsInOrderWithLookupNames)
{
    // Person 30 has one exit record, so the filter leaves a single row to compare value by value.
    AccessFilter f;
    f.person = 30;
    f.passType = PassType::Exit;
    const ReportStatement s = accessReport(f);
    Recordset rs;
    ASSERT_TRUE(rs.open(db, s.sql(), Recordset::LockType::ReadOnly, s.params)) << rs.errorText().toStdString();
    QStringList names;
    for (int i = 0; i < rs.fieldCount(); ++i)
        names << rs.fieldName(i);
    EXPECT_EQ(names, QStringList({"ID", "Kart ID", "Adi", "Soyadi", "Grup Adi", "Sirket", "Bolum",
                                  "Departman", "Kart Tipi", "Cihaz ID", "Gecis Tipi", "Tarih"}));
    ASSERT_EQ(rs.recordCount(), 1);
    QStringList values;
    // The last column, Tarih, is left out here; accessRows checks the times in the other tests.
    // The card expected is 9999, the number stored with the record, not the card the user holds
    // now.
    for (int i = 0; i < rs.fieldCount() - 1; ++i)
        values << rs.value(i).toString().trimmed();
    // The group number held by two rows names the first of them.
    EXPECT_EQ(values, QStringList({"30", "9999", "Can", "Demir", "Üretim", "Beta", "Depo", "Teknik",
                                   "Ziyaretçi", "2", "2"}));
}

TEST_F(ReportDb, EveryColumnSortsTheResultKeepingItsRows)
{
    const ReportStatement s = accessReport({});
    Recordset rs;
    ASSERT_TRUE(rs.open(db, s.sql(), Recordset::LockType::ReadOnly, s.params));
    // Each sort replaces the one before it on the same open result, so this also shows that
    // sorting again and again neither loses nor repeats rows.
    for (int i = 0; i < rs.fieldCount(); ++i) {
        const QString name = rs.fieldName(i);
        EXPECT_TRUE(rs.setSort(name)) << name.toStdString() << ": " << rs.errorText().toStdString();
        EXPECT_EQ(rs.recordCount(), 9) << name.toStdString();
        QList<QVariant> values;
        // The walk starts again from the first row after every sort, since the previous column's
        // loop left the recordset at its end.
        bool moved = rs.moveFirst();
        for (; !rs.eof(); moved = rs.moveNext())
            values << rs.value(i);
        EXPECT_TRUE(moved) << qPrintable(rs.errorText());
        EXPECT_EQ(values.size(), 9) << name.toStdString();
        for (int r = 1; r < values.size(); ++r) {
            // Only neighbours that are both non-null, the first of them an integer, are compared,
            // and equal values may follow each other. For the other columns the test checks that
            // the sort is accepted and keeps its nine rows.
            const bool numbers = !values[r - 1].isNull() && !values[r].isNull()
                                 && values[r - 1].typeId() == QMetaType::Int;
            EXPECT_TRUE(!numbers || values[r - 1].toInt() <= values[r].toInt()) << name.toStdString();
        }
    }
    // A name that is no column of the result is refused.
    EXPECT_FALSE(rs.setSort(QStringLiteral("Sifre")));
}

// A column to sort by and the rows that must then come first. Only the beginning of the result is
// compared, so a case lists just enough rows to tell its order from the others.
struct SortCase {
    const char *name;
    const char *column;
    QStringList firstRows;
};

class PrintSort : public ReportDb, public ::testing::WithParamInterface<SortCase> {};

// The result printed as the grid shows it is sorted by a column it has, then in the
// statement's order; a name that is no column keeps the statement's order.
TEST_P(PrintSort, OrdersByTheColumnThenNewestFirst)
{
    const ReportStatement s = accessReport({});
    Recordset rs;
    // Set before open, because open is where the statement runs.
    rs.setCopiedWhenRun(true);
    ASSERT_TRUE(rs.open(db, s.sql(), Recordset::LockType::ReadOnly, s.params)) << rs.errorText().toStdString();
    // A name that is no column is refused, keeping the statement's order, which the rows show.
    const bool sorted = rs.setSort(QString::fromUtf8(GetParam().column));
    // The end of the case's name is part of the test: "_StatementOrder" marks the columns setSort
    // must refuse. An empty column has no such ending, because it is accepted and leaves the
    // statement's order. A new case for a refused name needs the ending too.
    EXPECT_EQ(sorted, !QString::fromUtf8(GetParam().name).endsWith(QLatin1String("_StatementOrder")));
    const QStringList keys = accessRows(rs);
    // Sorted or refused, all nine rows must still be there.
    EXPECT_EQ(keys.size(), 9);
    EXPECT_EQ(keys.mid(0, GetParam().firstRows.size()), GetParam().firstRows);
}

// Persons 0 and 99 have no user, so their names are null and sort first, the newer of the two
// ahead. The lower-case "adi" shows that names match whatever their case and that the user's name
// is meant, not a lookup table's. Reader 1 holds five records, of which the three newest lead.
INSTANTIATE_TEST_SUITE_P(
    Columns, PrintSort,
    ::testing::Values(
        SortCase{"NoSort", "", {"20@05 00:00:00", "20@04 18:30:00"}},
        SortCase{"Surname", "Soyadi", {"0@04 12:00:00", "99@04 11:00:00", "30@04 10:00:00"}},
        SortCase{"NameSharedByJoinedTables", "adi", {"0@04 12:00:00", "99@04 11:00:00", "10@04 17:30:00"}},
        SortCase{"Reader", "Cihaz ID", {"20@04 18:30:00", "10@04 17:30:00", "99@04 11:00:00"}},
        SortCase{"NoSuchColumn_StatementOrder", "Sifre", {"20@05 00:00:00", "20@04 18:30:00"}},
        SortCase{"TextThatIsNoName_StatementOrder", "Adi]; DELETE FROM AccessDatas; --",
                 {"20@05 00:00:00", "20@04 18:30:00"}}),
    testsupport::caseName);

TEST_F(ReportDb, ValuesTravelAsParametersNotAsText)
{
    AccessFilter f;
    // As part of the statement's text this value would match every record. As a parameter it is
    // one value that equals no ID.
    f.person = QStringLiteral("10 OR 1=1");
    f.dates = wholeDay(QDate(2024, 3, 4));
    const ReportStatement s = accessReport(f);
    // Neither the person nor the year of the date may appear in the statement; both have to be in
    // s.params.
    EXPECT_FALSE(s.sql().contains(QStringLiteral("1=1")));
    EXPECT_FALSE(s.sql().contains(QStringLiteral("2024")));
    Recordset rs;
    ASSERT_TRUE(rs.open(db, s.sql(), Recordset::LockType::ReadOnly, s.params));
    // An empty list means the statement ran and found nothing, since accessRows would return its
    // error row for a result that is not open.
    EXPECT_EQ(accessRows(rs), QStringList());
}

// Every column of every row, as text, in order.
QStringList wholeRows(Connection &db, const QString &sql, const QVariantList &params = {})
{
    // There is no moveFirst here: the loop relies on open leaving the recordset on its first row,
    // so moved starts as true for a result without rows.
    Recordset rows;
    EXPECT_TRUE(rows.open(db, sql, Recordset::LockType::ReadOnly, params));
    QStringList out;
    bool moved = true;
    for (; !rows.eof(); moved = rows.moveNext()) {
        QStringList cells;
        // Both statements compared through this function select twelve columns, in the same order.
        for (int i = 0; i < 12; ++i)
            cells << rows.value(i).toString();
        out << cells.join(QLatin1Char('|'));
    }
    EXPECT_TRUE(moved) << qPrintable(rows.errorText());
    return out;
}

// Records of one second: a later stored one comes first; equal records show once, in the place
// of the last stored of them.
TEST_F(ReportDb, RecordsOfTheSameSecondLaterStoredFirstEqualOnesOnce)
{
    // The fixture has no record on 6 March, so the day's filter gives only the four added here.
    const QString moment = QStringLiteral("2024-03-06 07:00:00");
    for (const QVariantList &r : {QVariantList{10, 1000, 1, 1}, QVariantList{20, 2000, 2, 1},
                                  QVariantList{30, 9999, 3, 2}, QVariantList{10, 1000, 1, 1}})
        ASSERT_GE(db.execute(QStringLiteral("INSERT INTO AccessDatas (ID, [Kart ID], [Cihaz ID], "
                                            "[Gecis Tipi], Tarih) VALUES (?, ?, ?, ?, ?)"),
                             r + QVariantList{moment}),
                  0);
    // The records are stored as 10, 20, 30, 10. Read from the last stored back, that is 10, 30,
    // 20, 10, and the first stored 10 equals the last in every column, so it is dropped: 10, 30,
    // 20.
    AccessFilter f = dates(wholeDay(QDate(2024, 3, 6)));
    const ReportStatement s = accessReport(f);
    Recordset rs;
    ASSERT_TRUE(rs.open(db, s.sql(), Recordset::LockType::ReadOnly, s.params));
    EXPECT_EQ(accessRows(rs), QStringList({"10@06 07:00:00", "30@06 07:00:00", "20@06 07:00:00"}));
}

// The rows are those of DISTINCT over all twelve columns after the joins.
TEST_F(ReportDb, AccessReportRowsAreThoseOfDistinctOverEveryColumn)
{
    // The second record differs from the fixture's only in its card, 2001 instead of 2000. It must
    // show as a row of its own although person, reader, direction and time are the same, which
    // makes nine rows ten.
    for (const QVariantList &r : {QVariantList{20, 2000, 1, 2, QStringLiteral("2024-03-04 18:30:00")},
                                  QVariantList{20, 2001, 1, 2, QStringLiteral("2024-03-04 18:30:00")},
                                  QVariantList{99, 5000, 1, 1, QStringLiteral("2024-03-04 11:00:00")}})
        ASSERT_GE(db.execute(QStringLiteral("INSERT INTO AccessDatas (ID, [Kart ID], [Cihaz ID], "
                                            "[Gecis Tipi], Tarih) VALUES (?, ?, ?, ?, ?)"),
                             r),
                  0);
    // The plain form of the report, to measure accessReport against. Left joins keep the records
    // of persons without a user. The groups are joined through groupsOncePerNumber, because a
    // number held by two rows would otherwise give a record twice under different group names.
    // Access SQL needs the parentheses around chained joins.
    const QString everyColumn = QStringLiteral(
        "SELECT DISTINCT AccessDatas.ID, AccessDatas.[Kart ID], Users.Adi, Users.Soyadi, "
        "Groups.[Grup Adi], Sirketler.Adi AS Sirket, Bolumler.Adi AS Bolum, "
        "Departmanlar.Adi AS Departman, KartTipleri.Adi AS [Kart Tipi], AccessDatas.[Cihaz ID], "
        "AccessDatas.[Gecis Tipi], AccessDatas.Tarih "
        "FROM (((((AccessDatas LEFT JOIN Users ON AccessDatas.ID = Users.ID) "
        "LEFT JOIN Sirketler ON Users.[Sirket No] = Sirketler.[Sirket No]) "
        "LEFT JOIN Bolumler ON Users.[Bolum No] = Bolumler.[Bolum No]) "
        "LEFT JOIN Departmanlar ON Users.[Departman No] = Departmanlar.[Departman No]) "
        "LEFT JOIN ") + MainData::groupsOncePerNumber() + QStringLiteral(
        " ON Users.[Grup No] = Groups.[Grup No]) "
        "LEFT JOIN KartTipleri ON Users.[Kart Tipi No] = KartTipleri.[Kart Tipi No]");
    const ReportStatement s = accessReport({});
    QStringList shown = wholeRows(db, s.sql(), s.params);
    QStringList expected = wholeRows(db, everyColumn);
    EXPECT_EQ(shown.size(), 10); // two of the three were there already
    // The reference statement has no ORDER BY, so both lists are sorted and only their content is
    // compared.
    std::sort(shown.begin(), shown.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected);
}

// The users are a set because the presence report is compared without regard to its order.
struct PresenceCase {
    const char *name;
    PresenceFilter filter;
    std::set<int> users;
};

PresenceFilter presence(Presence p, QDate day)
{
    PresenceFilter f;
    f.presence = p;
    f.day = day;
    return f;
}

std::vector<PresenceCase> presenceCases()
{
    const QDate d = reportdb::day();
    std::vector<PresenceCase> cases;
    // 10 and 20 passed; 5's card was stored with another person number; 30 passed with an old
    // card only; 40 holds no card.
    cases.push_back({"CameByCurrentCard", presence(Presence::Came, d), {5, 10, 20}});
    // 40 is in neither list for this day: without a card there is no number to look for among the
    // day's records.
    cases.push_back({"DidNotCome", presence(Presence::DidNotCome, d), {30}});
    // 30 at 23:59:59 on 3 March is the only passage of that day.
    cases.push_back({"LastSecondCountsForTheDay", presence(Presence::Came, QDate(2024, 3, 3)), {30}});
    // The record of 20 at 00:00:00 on 5 March opens that day.
    cases.push_back({"MidnightCountsForTheNextDay", presence(Presence::Came, QDate(2024, 3, 5)), {20}});
    cases.push_back({"DayWithoutRecords_NobodyCame", presence(Presence::Came, QDate(2024, 3, 10)), {}});
    // On a day without records even 40, who holds no card, is listed as missing, unlike on 4
    // March. SQL's NOT IN behaves this way for a null: unknown against a list with values, true
    // against an empty one.
    cases.push_back({"DayWithoutRecords_EverybodyMissing", presence(Presence::DidNotCome, QDate(2024, 3, 10)),
                     {5, 10, 20, 30, 40}});
    {
        PresenceFilter f = presence(Presence::DidNotCome, d);
        f.group = 2;
        cases.push_back({"DidNotComeInGroup", f, {30}});
    }
    {
        // Together with the case above this splits group 2 on 4 March: 20 came and 30 did not,
        // while 5 and 10 came but are left out by the group.
        PresenceFilter f = presence(Presence::Came, d);
        f.group = 2;
        cases.push_back({"CameInGroup", f, {20}});
    }
    {
        // Of the three who came, only 10 has number 1 in all four lookups.
        PresenceFilter f = presence(Presence::Came, d);
        f.company = 1;
        f.department = 1;
        f.section = 1;
        f.cardType = 1;
        cases.push_back({"CameCompanyDepartmentSectionCardType", f, {10}});
    }
    {
        PresenceFilter f = presence(Presence::Came, d);
        // As in the access report, a filter that is on with a null value matches nobody; it does
        // not fall back to all users.
        f.cardType = QVariant();
        cases.push_back({"FilterOnWithoutListRow_MatchesNothing", f, {}});
    }
    return cases;
}

class PresenceReportRows : public ReportDb, public ::testing::WithParamInterface<PresenceCase> {};

TEST_P(PresenceReportRows, ListsExactlyTheseUsersOnce)
{
    const ReportStatement s = presenceReport(GetParam().filter);
    Recordset rs;
    ASSERT_TRUE(rs.open(db, s.sql(), Recordset::LockType::ReadOnly, s.params)) << rs.errorText().toStdString();
    EXPECT_EQ(ids(rs), GetParam().users);
    // 10 and 20 each passed more than once on 4 March. The set in ids would hide a user listed
    // once per passage, and the count does not.
    EXPECT_EQ(rs.recordCount(), int(GetParam().users.size()));
}

INSTANTIATE_TEST_SUITE_P(Filters, PresenceReportRows, ::testing::ValuesIn(presenceCases()),
                         testsupport::caseName);

TEST_F(ReportDb, PersonnelListEveryUserOnceById)
{
    const ReportStatement s = personnelList();
    Recordset rs;
    ASSERT_TRUE(rs.open(db, s.sql(), Recordset::LockType::ReadOnly, s.params));
    // A list, not a set, so that both the order by ID and a user shown twice would be noticed. 40
    // belongs here even without a card.
    QList<int> order;
    bool moved = rs.moveFirst();
    for (; !rs.eof(); moved = rs.moveNext())
        order << rs.value(QStringLiteral("ID")).toInt();
    EXPECT_TRUE(moved) << qPrintable(rs.errorText());
    EXPECT_EQ(order, QList<int>({5, 10, 20, 30, 40}));
}

// ---- The database of a run ----

TEST_F(ReportDb, BackupIsReadButNeverWritten)
{
    const QString backup = folder.file(QStringLiteral("backup.mdb"));
    // The backup's one record is from 2023, a time the main database does not have, so the rows
    // show which file was read.
    ASSERT_TRUE(reportdb::createWithRecords(backup, {{10, 1000, 1, 1, QStringLiteral("2023-01-02 03:04:05")}}));
    // The bytes are taken before choose opens the file, so the comparison at the end also covers
    // changes made by merely opening it.
    const QByteArray before = [&] { QFile f(backup); f.open(QIODevice::ReadOnly); return f.readAll(); }();

    // The blanks around the path must be dropped: path() is expected to equal the bare file name.
    const ReportConnectionChoice source = ReportConnectionChoice::choose(db, folder.file(MainData::fileName()), true, QStringLiteral("  ") + backup + QStringLiteral("  "));
    EXPECT_FALSE(source.backupFailed());
    EXPECT_EQ(source.path(), backup);
    const ReportStatement s = accessReport({});
    Recordset rs;
    ASSERT_TRUE(rs.open(source.connection(), s.sql(), Recordset::LockType::ReadOnly, s.params));
    EXPECT_EQ(accessRows(rs), QStringList({"10@02 03:04:05"}));
    // -1 is the answer of a statement that failed: the connection to a backup refuses to write.
    EXPECT_EQ(source.connection().execute(QStringLiteral("DELETE FROM AccessDatas")), -1);
    // The result is closed before the file is read again for the comparison.
    rs.close();
    QFile f(backup);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// What the user chose and what must come of it. readsBackup and failed are separate because the
// main database is read both when no backup was asked for and when the one asked for could not be
// opened.
struct ChoiceCase {
    const char *name;
    bool backupChosen;
    const char *label; // "<backup>" for the backup file, "<broken>" for a file that is no database
    bool readsBackup;
    bool failed;
};

class SourceChoice : public ReportDb, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(SourceChoice, PicksTheDatabase)
{
    const ChoiceCase &c = GetParam();
    const QString backup = folder.file(QStringLiteral("backup.mdb"));
    ASSERT_TRUE(reportdb::createWithRecords(backup, {}));
    // A file that exists but holds no database, so that the failure comes from opening it and not
    // from a missing path.
    const QString broken = folder.file(QStringLiteral("broken.mdb"));
    QFile junk(broken);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    QString label = QString::fromUtf8(c.label);
    // The folder's path is known only when the test runs, so the cases name the files by marks
    // that are replaced here.
    label.replace(QStringLiteral("<backup>"), backup).replace(QStringLiteral("<broken>"), broken);
    const QString mainPath = folder.file(MainData::fileName());

    const ReportConnectionChoice source = ReportConnectionChoice::choose(db, mainPath, c.backupChosen, label);
    EXPECT_EQ(source.backupFailed(), c.failed);
    EXPECT_EQ(source.path(), c.readsBackup ? backup : mainPath);
    // Compared by address: for the main database the caller's open connection itself is handed
    // back, not a second one to the same file, while a backup gets a connection of its own.
    EXPECT_EQ(&source.connection() == &db, !c.readsBackup);
}

// MainChosen gives a usable backup path that must be ignored. A blank label counts as no backup
// given and is no failure. A missing file and one that is no database both fall back to the main
// database with backupFailed set, so the caller can tell the user.
INSTANTIATE_TEST_SUITE_P(
    Cases, SourceChoice,
    ::testing::Values(ChoiceCase{"MainChosen", false, "<backup>", false, false},
                      ChoiceCase{"BackupWithBlankLabel", true, "   ", false, false},
                      ChoiceCase{"BackupFile", true, "<backup>", true, false},
                      ChoiceCase{"MissingFile", true, "/nonexistent/x.mdb", false, true},
                      ChoiceCase{"NotADatabase", true, "<broken>", false, true}),
    testsupport::caseName);

} // namespace
