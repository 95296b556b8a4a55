// Grids show their captions whole and dates in the interface language's short form.

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/ui/CaptionWidth.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;
using db::Recordset;
using grid::RecordsetModel;

namespace {

class GridCaptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.create(dir.filePath(QStringLiteral("test.mdb"))));
        ASSERT_GE(db.execute(QStringLiteral("CREATE TABLE AccessDatas ([Gecis Sinirlama Tipi] INTEGER, "
                                            "Departman TEXT(50), Tarih DATETIME)")),
                  0);
        ASSERT_EQ(db.execute(QStringLiteral("INSERT INTO AccessDatas VALUES (1, 'A', ?)"),
                             {QDateTime(QDate(2014, 1, 1), QTime(8, 5))}),
                  1);
        ASSERT_TRUE(rs.open(db, QStringLiteral("Select * From AccessDatas")));
        model.setRecordset(&rs);
        model.attachView(&view);
    }
    void TearDown() override { QLocale::setDefault(locale); }

    const QLocale locale;
    QTemporaryDir dir;
    db::Connection db;
    Recordset rs;
    RecordsetModel model;
    QTableView view;
};

TEST_F(GridCaptions, ColumnSetNarrowerThanItsCaptionShowsTheCaptionWhole)
{
    QHeaderView *header = view.horizontalHeader();
    header->resizeSection(0, 450 / 15); // the layout's width in twips
    EXPECT_GE(header->sectionSize(0), ui::CaptionWidth(header, 0));
    EXPECT_GT(header->sectionSize(0), 450 / 15);

    // A longer caption of another language widens the column again.
    header->resizeSection(1, 900 / 15);
    model.setColumnCaption(QStringLiteral("Departman"), QStringLiteral("Departamento de personal"));
    EXPECT_GE(header->sectionSize(1), ui::CaptionWidth(header, 1));

    // A width above the caption's stays as laid out.
    header->resizeSection(2, 600);
    EXPECT_EQ(header->sectionSize(2), 600);
}

// Values are never cut: a column keeps the width of its widest value, dates in the language
// shown.
TEST_F(GridCaptions, ColumnsAreAsWideAsTheirWidestValue)
{
    ASSERT_EQ(db.execute(QStringLiteral("INSERT INTO AccessDatas VALUES (1234567890, 'Bbbbbbbbbbbbbbbbbbbbbbbbb', ?)"),
                         {QDateTime(QDate(2014, 12, 28), QTime(23, 5))}),
              1);
    QLocale::setDefault(QLocale(QStringLiteral("en")));
    ASSERT_TRUE(rs.requery());
    model.setRecordset(&rs);
    QHeaderView *header = view.horizontalHeader();
    for (int c = 0; c < 3; ++c)
        header->resizeSection(c, 10);
    // Text is measured as it is shown.
    view.resize(600, 300);
    view.show();
    QApplication::processEvents();
    const QFontMetrics metrics(view.font());
    EXPECT_GE(header->sectionSize(0), metrics.horizontalAdvance(QStringLiteral("1234567890")));
    EXPECT_GE(header->sectionSize(2), metrics.horizontalAdvance(model.data(model.index(1, 2)).toString()));
    EXPECT_GE(header->sectionSize(1), metrics.horizontalAdvance(QStringLiteral("Bbbbbbbbbbbbbbbbbbbbbbbbb")));
}

TEST_F(GridCaptions, DatesFollowTheDefaultLocaleWithTheWholeYearAndTheSeconds)
{
    QLocale::setDefault(QLocale(QStringLiteral("tr")));
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("01.01.2014 08:05:00"));
    QLocale::setDefault(QLocale(QStringLiteral("en")));
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("01/01/2014 08:05:00 AM"));
    EXPECT_EQ(model.data(model.index(0, 2), Qt::EditRole).toDateTime().date(), QDate(2014, 1, 1));
}

// A value wider than those of the first rows widens its column when its row comes into view
// (a move of the recordset, a scroll), and only the rows shown are read for it.
TEST(GridShownRows, ValueWiderThanTheFirstPagesWidensItsColumnWhenShown)
{
    QTemporaryDir dir;
    db::Connection db;
    ASSERT_TRUE(db.create(dir.filePath(QStringLiteral("test.mdb"))));
    ASSERT_GE(db.execute(QStringLiteral("CREATE TABLE Users (ID INTEGER, Soyadi TEXT(50))")), 0);
    ASSERT_GE(db.execute(QStringLiteral("INSERT INTO Users WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                                        "FROM n WHERE x < 20000) SELECT x, 'S' || (x % 10) FROM n")),
              0);
    ASSERT_EQ(db.execute(QStringLiteral("UPDATE Users SET ID = 1234567890, Soyadi = 'Soyadı Çok Uzun Bir Aile' "
                                        "WHERE ID = 19990")),
              1);
    Recordset rs;
    ASSERT_TRUE(rs.open(db, QStringLiteral("Select * From Users")));
    RecordsetModel model;
    QTableView view;
    view.resize(600, 400);
    model.setRecordset(&rs);
    model.attachView(&view);
    view.show();
    QApplication::processEvents();
    QHeaderView *header = view.horizontalHeader();
    // The layout's widths: the first rows' values decide.
    header->resizeSection(0, 10);
    header->resizeSection(1, 10);
    const QFontMetrics metrics(view.font());
    const int number = metrics.horizontalAdvance(QStringLiteral("1234567890"));
    const int name = metrics.horizontalAdvance(QStringLiteral("Soyadı Çok Uzun Bir Aile"));
    ASSERT_LT(header->sectionSize(0), number);
    ASSERT_LT(header->sectionSize(1), name);

    const qint64 before = db.readCount().rows;
    ASSERT_TRUE(rs.setAbsolutePosition(19990));
    QApplication::processEvents();
    EXPECT_GE(header->sectionSize(0), number);
    EXPECT_GE(header->sectionSize(1), name);
    EXPECT_LE(db.readCount().rows - before, 2 * 256) << "rows read to show and measure row 19,990";

    // Back to the first rows: nothing is cut, nothing narrows.
    const int wide = header->sectionSize(1);
    view.scrollToTop();
    QApplication::processEvents();
    EXPECT_EQ(header->sectionSize(1), wide);
}

} // namespace
