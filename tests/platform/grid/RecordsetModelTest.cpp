/*
 * Drives one model between a recordset and a table view and checks that each side follows the
 * other. Moves, edits, additions, deletions and requeries made on the recordset must reach the
 * model as signals and, where a view is attached, move its current index; a selection made in the
 * view must move the recordset. The fixture gives these tests five known rows, with the view
 * attached only by the tests that need it. A second, parameterised suite builds its own database
 * and compares the text shown in a cell with the value the recordset reads.
 */
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/Recordset.h"
#include "platform/grid/RecordsetModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;
using db::Recordset;
using grid::RecordsetModel;

namespace {

// Members are destroyed in reverse order of declaration, so the view, tester and model go before
// the recordset they use, then the connection, and the folder with the database file last. Keep
// that order when adding members.
class RecordsetModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.create(m_dir.filePath(QStringLiteral("test.mdb"))));
        // The unique index on [Cihaz No] is what later makes a duplicate device number fail when
        // it is written.
        const QStringList statements = {
            QStringLiteral("CREATE TABLE UsersAccess ([Kayit No] COUNTER CONSTRAINT MyFieldConstraint PRIMARY KEY, "
                           "[ID] INTEGER, [Kart ID] INTEGER, [Cihaz No] INTEGER, [Giris] YESNO DEFAULT NO,[Cikis] "
                           "YESNO DEFAULT NO)"),
            QStringLiteral("CREATE UNIQUE INDEX Cihaz ON UsersAccess ([Cihaz No])"),
        };
        for (const QString &sql : statements)
            ASSERT_GE(db.execute(sql), 0) << qPrintable(db.errorText());
        // Devices 1 to 5 share one ID, so the query's order falls to [Cihaz No] and model row r
        // holds device r + 1. Giris is yes for the odd devices: rows 0, 2 and 4.
        for (int device = 1; device <= 5; ++device)
            ASSERT_EQ(db.execute(QStringLiteral("INSERT INTO UsersAccess (ID, [Kart ID], [Cihaz No], Giris) "
                                                "VALUES (1, 100, ?, ?)"),
                                 {device, device % 2 == 1}),
                      1);
        ASSERT_TRUE(rs.open(db, QStringLiteral("Select * From UsersAccess Order By ID, [Cihaz No]"),
                            Recordset::LockType::Optimistic));
        model.setRecordset(&rs);
        view.resize(400, 300);
    }

    QTemporaryDir m_dir;
    db::Connection db;
    Recordset rs;
    RecordsetModel model;
    // Checks the model's consistency whenever it signals a change, and in Fatal mode aborts the
    // run on a broken rule, so every test here also covers the begin and end calls around inserts,
    // removals and resets.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    QTableView view;
};

TEST_F(RecordsetModelTest, ShowsFieldsWithCaptionsAndYesNoTexts)
{
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.columnCount(), 6);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Kart ID"));
    model.setColumnCaption(QStringLiteral("Cihaz No"), QStringLiteral("Cihaz"));
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Cihaz"));
    // Column 4 is Giris. Until texts are set, a yes shows as its raw value, -1.
    EXPECT_EQ(model.data(model.index(0, 4)), QVariant(-1));
    model.setYesNoTexts(QStringLiteral("Evet"), QStringLiteral("Hayır"));
    EXPECT_EQ(model.data(model.index(0, 4)), QVariant("Evet"));
    EXPECT_EQ(model.data(model.index(1, 4)), QVariant("Hayır"));
    // The texts apply to display only; the edit role still gives the stored number.
    EXPECT_EQ(model.data(model.index(1, 4), Qt::EditRole), QVariant(0));
    EXPECT_EQ(model.data(model.index(4, 3)), QVariant(5));
    // A caption survives a requery.
    ASSERT_TRUE(rs.requery());
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Cihaz"));
}

TEST_F(RecordsetModelTest, ViewAndRecordsetShareTheCurrentRow)
{
    model.attachView(&view);
    EXPECT_EQ(view.currentIndex().row(), 0);
    QSignalSpy moves(&rs, &Recordset::moveComplete);
    QSignalSpy rows(&model, &RecordsetModel::currentRowChanged);

    // Model rows count from 0 and absolutePosition from 1, so row 2 is position 3. One signal on
    // each side shows that the move isn't echoed back as a second one.
    view.setCurrentIndex(model.index(2, 1));
    EXPECT_EQ(rs.absolutePosition(), 3);
    EXPECT_EQ(rs.value(QStringLiteral("Cihaz No")), QVariant(3));
    EXPECT_EQ(moves.count(), 1);
    ASSERT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.last().at(0).toInt(), 2);

    ASSERT_TRUE(rs.moveLast());
    EXPECT_EQ(view.currentIndex().row(), 4);
    EXPECT_EQ(model.currentRow(), 4);

    // No current row: the view has none either.
    ASSERT_TRUE(rs.find(QStringLiteral("[Cihaz No]=99"), Recordset::FindStart::FirstRow));
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(model.currentRow(), -1);
    EXPECT_FALSE(view.currentIndex().isValid());
    EXPECT_EQ(rows.last().at(0).toInt(), -1);
}

TEST_F(RecordsetModelTest, RequeryResetsTheModelAndReturnsToTheFirstRow)
{
    model.attachView(&view);
    ASSERT_TRUE(rs.moveLast());
    ASSERT_EQ(db.execute(QStringLiteral("INSERT INTO UsersAccess (ID, [Kart ID], [Cihaz No]) VALUES (2, 200, 9)")), 1);
    // The spies start after moveLast, so they count only what the requery sends: one reset and one
    // change of row, from the last row to row 0.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy rows(&model, &RecordsetModel::currentRowChanged);
    ASSERT_TRUE(rs.requery());
    EXPECT_EQ(resets.count(), 1);
    ASSERT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.last().at(0).toInt(), 0);
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(view.currentIndex().row(), 0);
}

TEST_F(RecordsetModelTest, RowsFollowAddEditAndDelete)
{
    model.attachView(&view);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    ASSERT_TRUE(rs.addNew());
    // The new row is in the model as soon as addNew runs, before anything is written, and becomes
    // the current one.
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(view.currentIndex().row(), 5);
    ASSERT_TRUE(rs.setValue(QStringLiteral("Cihaz No"), 6));
    EXPECT_EQ(model.data(model.index(5, 3)), QVariant(6));
    EXPECT_GE(changed.count(), 1);
    ASSERT_TRUE(rs.update());
    EXPECT_EQ(model.data(model.index(5, 0)), QVariant(6)); // the counter read back

    ASSERT_TRUE(rs.addNew());
    ASSERT_TRUE(rs.cancelUpdate());
    // Cancelling takes the unsaved row out again and returns to the row that was current before,
    // here row 5.
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(view.currentIndex().row(), 5);

    ASSERT_TRUE(rs.setAbsolutePosition(1));
    ASSERT_TRUE(rs.deleteCurrent());
    EXPECT_EQ(removed.count(), 2);
    EXPECT_EQ(model.rowCount(), 5);
    // Position 1 was device 1; with it deleted, device 2 moves up to row 0.
    EXPECT_EQ(model.data(model.index(0, 3)), QVariant(2));
}

TEST_F(RecordsetModelTest, ViewGoesBackWhenTheRecordsetCannotLeaveItsRow)
{
    model.attachView(&view);
    ASSERT_TRUE(rs.setValue(QStringLiteral("Cihaz No"), 2)); // a duplicate, refused when written
    // Leaving the row makes the recordset write the pending edit first. The unique index refuses
    // it, so the recordset stays at position 1 and the view, already asked for row 3, is put back
    // on row 0.
    view.setCurrentIndex(model.index(3, 0));
    EXPECT_EQ(rs.errorNumber(), db::Error::DuplicateKey);
    EXPECT_EQ(rs.absolutePosition(), 1);
    EXPECT_EQ(view.currentIndex().row(), 0);
}

TEST_F(RecordsetModelTest, RebindingShowsTheNewRecordset)
{
    Recordset other;
    ASSERT_TRUE(other.open(db, QStringLiteral("Select ID, [Cihaz No] From UsersAccess Where [Cihaz No] > 3")));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.setRecordset(&other);
    EXPECT_EQ(resets.count(), 1);
    // Only devices 4 and 5 pass the filter.
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 2);
    ASSERT_TRUE(rs.moveLast()); // the first recordset no longer drives the model
    EXPECT_EQ(model.currentRow(), 0);
    other.close();
    // Closing a bound recordset empties the model without a call to setRecordset.
    EXPECT_EQ(model.rowCount(), 0);
}

// Names kept in fixed-width columns: the grid and the lists show them without the blanks the
// column pads them with, on their own and through a join; what is read and stored stays.
struct NameCase {
    const char *name;
    const char *sql;
    // Counts from 0 in the query's result, and serves both the model's index and the recordset's
    // value.
    int column;
    const char *shown;
    int readLength; // what the recordset reads: the padded width, or the text itself
};

class PaddedNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(PaddedNames, AreShownWithoutTheirTrailingBlanks)
{
    QTemporaryDir dir;
    db::Connection db;
    ASSERT_TRUE(db.create(dir.filePath(QStringLiteral("names.mdb"))));
    // The order matters: the user row refers to company 1, the counter value given to the only
    // company inserted before it.
    for (const char *sql :
         {"CREATE TABLE Sirketler ([Sirket No] COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, Adi CHAR(200))",
          "CREATE TABLE Users ([Kayit No] COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, Adi TEXT(50), "
          "[Sirket No] INTEGER)",
          "INSERT INTO Sirketler (Adi) VALUES ('Şirket 1')",
          "INSERT INTO Users (Adi, [Sirket No]) VALUES ('Ali  ', 1)"})
        ASSERT_GE(db.execute(QString::fromUtf8(sql)), 0) << qPrintable(db.errorText());
    Recordset rs;
    ASSERT_TRUE(rs.open(db, QString::fromUtf8(GetParam().sql), Recordset::LockType::ReadOnly));
    RecordsetModel model;
    model.setRecordset(&rs);
    const QModelIndex cell = model.index(0, GetParam().column);
    EXPECT_EQ(model.data(cell).toString(), QString::fromUtf8(GetParam().shown));
    // Length tells padding apart from text: the 8 characters of the company name read as 200 from
    // CHAR(200), while the TEXT value keeps its own 5, two typed blanks included.
    EXPECT_EQ(rs.value(GetParam().column).toString().size(), GetParam().readLength);
    // Trimming must not reach the edit role, or an editor would start from a value that differs
    // from the stored one.
    EXPECT_EQ(model.data(cell, Qt::EditRole), rs.value(GetParam().column));
}

INSTANTIATE_TEST_SUITE_P(
    Columns, PaddedNames,
    ::testing::Values(
        NameCase{"LookupName", "Select * From Sirketler", 1, "Şirket 1", 200},
        NameCase{"JoinedLookupName",
                 "SELECT Users.Adi, Sirketler.Adi AS Sirket FROM Users LEFT JOIN Sirketler ON "
                 "Users.[Sirket No] = Sirketler.[Sirket No]",
                 1, "Şirket 1", 200},
        // A text column is shown as it holds its value.
        NameCase{"TextColumn", "Select Adi From Users", 0, "Ali  ", 5}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
