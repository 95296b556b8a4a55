// A window sized for a grid whose rows overflow it opens with the grid's last column whole, clear
// of the vertical scroll bar: the grid asks for the room the bar takes beside its columns, in
// the style it has (a bar beside the frame, a frame around the contents alone with a space
// before the bar, a bar laid over the contents).

#include "platform/db/Connection.h"
#include "platform/db/PreparedQuery.h"
#include "platform/db/Recordset.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/ui/CaptionWidth.h"
#include "platform/ui/PlacedLayout.h"
#include "platform/ui/WholeColumnsGrid.h"
#include "tests/support/CaseName.h"

#include <QApplication>
#include <QHeaderView>
#include <QLocale>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// How the style lays the vertical bar out beside a grid's contents.
enum class Bar { BesideTheFrame, OutsideTheFrame, OverTheContents };

class BarStyle : public QProxyStyle {
public:
    explicit BarStyle(Bar bar) : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), m_bar(bar) {}
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returned) const override
    {
        if (hint == SH_ScrollView_FrameOnlyAroundContents)
            return m_bar == Bar::OutsideTheFrame;
        if (hint == SH_ScrollBar_Transient)
            return m_bar == Bar::OverTheContents;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_ScrollView_ScrollBarSpacing)
            return m_bar == Bar::OutsideTheFrame ? 6 : 0;
        if (metric == PM_ScrollView_ScrollBarOverlap)
            return m_bar == Bar::OverTheContents ? QProxyStyle::pixelMetric(PM_ScrollBarExtent, option, widget) : 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    Bar m_bar;
};

struct Overflow {
    const char *name;
    Bar bar;
    int rows;
    const char *sql;
    bool rowNumbers; // the grid shows its row header
    bool boundWhenShown; // the rows come to a window already shown (a report run)
};

// Lets the layouts and the grid's own fitting run to their end.
void settle()
{
    for (int round = 0; round < 3; ++round) {
        for (int pass = 0; pass < 8; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
    }
}

using testsupport::PrintTo;

class GridScrollBar : public ::testing::TestWithParam<Overflow> {};

TEST_P(GridScrollBar, OpensWithItsLastColumnClearOfTheVerticalBar)
{
    const Overflow &c = GetParam();
    QTemporaryDir dir;
    db::Connection db;
    ASSERT_TRUE(db.create(dir.filePath(QStringLiteral("test.mdb"))));
    ASSERT_GE(db.execute(QStringLiteral("CREATE TABLE AccessDatas (ID INTEGER, Adi TEXT(50), Tarih DATETIME, "
                                        "Cihaz INTEGER)")),
              0);
    ASSERT_TRUE(db.beginTrans());
    db::PreparedQuery insert(db, QStringLiteral("INSERT INTO AccessDatas VALUES (?, ?, ?, ?)"));
    for (int k = 1; k <= c.rows; ++k)
        ASSERT_TRUE(insert.exec({k, QStringLiteral("Personel %1 Uzun Soyadı Olan Biri").arg(k),
                                 QDateTime(QDate(2026, 5, 6), QTime(k % 24, 57, 3)), k % 9}));
    ASSERT_TRUE(db.commitTrans());
    db::Recordset rs;
    ASSERT_TRUE(rs.open(db, QString::fromUtf8(c.sql)));

    BarStyle style(c.bar);
    QWidget window;
    auto *gridView = new ui::WholeColumnsGrid(&window);
    for (QWidget *styled : {static_cast<QWidget *>(gridView), static_cast<QWidget *>(gridView->verticalScrollBar()),
                            static_cast<QWidget *>(gridView->horizontalScrollBar())})
        styled->setStyle(&style);
    (new QVBoxLayout(&window))->addWidget(gridView);
    gridView->verticalHeader()->setVisible(c.rowNumbers);
    grid::RecordsetModel model;
    model.attachView(gridView);
    if (!c.boundWhenShown)
        model.setRecordset(&rs);
    // As a window opens: sized to what it asks, then shown.
    ui::FitToScreen(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    settle();
    if (c.boundWhenShown) {
        model.setRecordset(&rs);
        settle();
    }

    ASSERT_TRUE(gridView->verticalScrollBar()->isVisible()) << "the rows overflow the grid";
    // In the grid's own places: the last column's right edge, and where the view ends (the
    // viewport's right edge, or the bar's left edge where the bar lies over the contents).
    const QHeaderView *columns = gridView->horizontalHeader();
    const int last = columns->count() - 1;
    const QWidget *viewport = gridView->viewport();
    const int left = viewport->mapTo(gridView, QPoint(0, 0)).x();
    const int right = left + columns->sectionViewportPosition(last) + columns->sectionSize(last);
    const int clear = std::min(left + viewport->width(),
                               gridView->verticalScrollBar()->mapTo(gridView, QPoint(0, 0)).x());
    EXPECT_LE(right, clear) << "the last column reaches under the vertical bar";
    // The window was sized for what the grid asks: no column gives way for the bar's room.
    for (int section = 0; section <= last; ++section)
        EXPECT_GE(columns->sectionSize(section), ui::WantedSectionWidth(columns, section)) << "column " << section;
    EXPECT_FALSE(gridView->horizontalScrollBar()->isVisible());
    EXPECT_EQ(gridView->horizontalScrollBar()->value(), 0);
}

const Overflow kOverflows[] = {
    {"Rows", Bar::BesideTheFrame, 60, "Select * From AccessDatas Order By ID", false, false},
    {"RowNumbers", Bar::BesideTheFrame, 60, "Select * From AccessDatas Order By ID", true, false},
    {"ManyRowNumbers", Bar::BesideTheFrame, 3000, "Select * From AccessDatas Order By ID", true, false},
    {"EndsWithDates", Bar::BesideTheFrame, 60, "Select ID, Adi, Cihaz, Tarih From AccessDatas Order By ID", false, false},
    {"NoDates", Bar::BesideTheFrame, 60, "Select ID, Cihaz, Adi From AccessDatas Order By ID", false, false},
    {"EndsWithText", Bar::BesideTheFrame, 60, "Select ID, Cihaz, Tarih, Adi From AccessDatas Order By ID", false, false},
    {"RowsComeWhenShown", Bar::BesideTheFrame, 60, "Select * From AccessDatas Order By ID", false, true},
    {"ManyRowsComeWhenShown", Bar::BesideTheFrame, 3000, "Select ID, Cihaz, Tarih, Adi From AccessDatas Order By ID",
     true, true},
    {"OutsideTheFrame", Bar::OutsideTheFrame, 60, "Select * From AccessDatas Order By ID", true, false},
    {"OutsideTheFrameRowsComeWhenShown", Bar::OutsideTheFrame, 3000, "Select * From AccessDatas Order By ID", false,
     true},
    {"OutsideTheFrameNoDates", Bar::OutsideTheFrame, 60, "Select ID, Cihaz, Adi From AccessDatas Order By ID", false,
     false},
    {"OverTheContents", Bar::OverTheContents, 60, "Select * From AccessDatas Order By ID", true, false},
    {"OverTheContentsRowsComeWhenShown", Bar::OverTheContents, 3000, "Select * From AccessDatas Order By ID", false,
     true},
};

INSTANTIATE_TEST_SUITE_P(Grids, GridScrollBar, ::testing::ValuesIn(kOverflows), testsupport::caseName);

} // namespace
