// A grid of dates in a window narrower than its columns keeps its dates whole.

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/text/DisplayDate.h"
#include "platform/ui/CaptionWidth.h"
#include "platform/ui/WholeColumnsGrid.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace platform;

namespace {

const QString Company = QStringLiteral("Anadolu Lojistik ve Dağıtım Hizmetleri Sanayi ve Ticaret");

void settle()
{
    for (int round = 0; round < 3; ++round) {
        for (int pass = 0; pass < 8; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
    }
}

class GridOfDates : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QStringLiteral("sq")));
        ASSERT_TRUE(db.create(dir.filePath(QStringLiteral("test.mdb"))));
        ASSERT_GE(db.execute(QStringLiteral("CREATE TABLE AccessDatas (ID INTEGER, Adi TEXT(50), Sirket TEXT(80), "
                                            "Bolum TEXT(80), Tarih DATETIME)")),
                  0);
        for (int k = 0; k < 30; ++k)
            ASSERT_EQ(db.execute(QStringLiteral("INSERT INTO AccessDatas VALUES (?, 'Ali', ?, ?, ?)"),
                                 {1000 + k, Company, Company.left(20),
                                  QDateTime(QDate(2026, 5, 6), QTime(k % 2 ? 11 : 23, 57, 3))}),
                      1);
        ASSERT_TRUE(rs.open(db, QStringLiteral("Select * From AccessDatas")));
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        model.setRecordset(&rs);
        model.attachView(grid);
        // As laid out: the first name's column wider than its names.
        grid->horizontalHeader()->resizeSection(1, 120);
    }
    void TearDown() override { QLocale::setDefault(locale); }

    // Shows the window at most width pixels wide.
    void showAtMost(int width)
    {
        window.setMaximumWidth(width);
        window.resize(width, 400);
        window.show();
        settle();
    }

    int textWidth(const QString &text) const
    {
        const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
        return QFontMetrics(grid->font()).horizontalAdvance(text) + 2 * margin;
    }

    // The date column's place in the view, and whether every date the language writes fits it.
    bool datesWhole() const
    {
        const QHeaderView *header = grid->horizontalHeader();
        const int at = header->sectionViewportPosition(4);
        if (at < 0 || at + header->sectionSize(4) > grid->viewport()->width())
            return false;
        for (const QString &date : DisplayDateTimeSamples())
            if (textWidth(date) > header->sectionSize(4))
                return false;
        return true;
    }

    const QLocale locale;
    QTemporaryDir dir;
    db::Connection db;
    db::Recordset rs;
    grid::RecordsetModel model;
    QWidget window;
    ui::WholeColumnsGrid *grid = new ui::WholeColumnsGrid(&window);
};

// With room for more than the captions, the text gives way the widest first: the company's
// column is cut, the shorter ones keep their widths; the dates show whole without scrolling.
// Given the room again, the company's column takes back its width.
TEST_F(GridOfDates, TextGivesWayTheWidestFirstAndTakesItsWidthBack)
{
    const QHeaderView *header = grid->horizontalHeader();
    showAtMost(800);
    ASSERT_GT(grid->wholeColumnsWidth(), window.width());
    EXPECT_TRUE(datesWhole());
    EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);
    EXPECT_LT(header->sectionSize(2), textWidth(Company));
    EXPECT_GT(header->sectionSize(2), ui::CaptionWidth(header, 2));
    EXPECT_GE(header->sectionSize(3), textWidth(Company.left(20)));
    EXPECT_EQ(header->sectionSize(1), 120);

    showAtMost(1600);
    EXPECT_TRUE(datesWhole());
    EXPECT_GE(header->sectionSize(2), textWidth(Company));
    EXPECT_GE(header->sectionSize(3), textWidth(Company.left(20)));
    EXPECT_EQ(header->sectionSize(1), 120);
}

// With less room than the captions take, the grid scrolls its dates into view; once the
// operator scrolls back, it stays where he put it.
TEST_F(GridOfDates, ScrollsItsDatesIntoViewWhereTheCaptionsAloneAreTooWide)
{
    QHeaderView *header = grid->horizontalHeader();
    showAtMost(300);
    EXPECT_TRUE(datesWhole());
    for (int c = 1; c < 4; ++c)
        EXPECT_GE(header->sectionSize(c), ui::CaptionWidth(header, c)) << c;

    grid->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    window.resize(301, 400);
    settle();
    EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);
}

} // namespace
