// Grids show their captions whole and dates in the interface language's short form.

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/ui/CaptionWidth.h"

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

// Dates and numbers are never cut: their columns keep the width of their widest value, in
// the language shown; a text column keeps the width it is given.
TEST_F(GridCaptions, DateAndNumberColumnsAreAsWideAsTheirWidestValue)
{
    ASSERT_EQ(db.execute(QStringLiteral("INSERT INTO AccessDatas VALUES (1234567890, 'Bbbbbbbbbbbbbbbbbbbbbbbbb', ?)"),
                         {QDateTime(QDate(2014, 12, 28), QTime(23, 5))}),
              1);
    QLocale::setDefault(QLocale(QStringLiteral("en")));
    rs.requery();
    model.setRecordset(&rs);
    QHeaderView *header = view.horizontalHeader();
    for (int c = 0; c < 3; ++c)
        header->resizeSection(c, 10);
    const QFontMetrics metrics(view.font());
    EXPECT_GE(header->sectionSize(0), metrics.horizontalAdvance(QStringLiteral("1234567890")));
    EXPECT_GE(header->sectionSize(2), metrics.horizontalAdvance(model.data(model.index(1, 2)).toString()));
    EXPECT_LT(header->sectionSize(1), metrics.horizontalAdvance(QStringLiteral("Bbbbbbbbbbbbbbbbbbbbbbbbb")));
}

TEST_F(GridCaptions, DatesFollowTheDefaultLocaleWithTheWholeYearAndTheSeconds)
{
    QLocale::setDefault(QLocale(QStringLiteral("tr")));
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("01.01.2014 08:05:00"));
    QLocale::setDefault(QLocale(QStringLiteral("en")));
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("01/01/2014 08:05:00 AM"));
    EXPECT_EQ(model.data(model.index(0, 2), Qt::EditRole).toDateTime().date(), QDate(2014, 1, 1));
}

} // namespace
