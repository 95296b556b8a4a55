// A grid over a recordset whose reads meet another program's lock twice, the lock going in
// between: each time the grid paints the rows it holds, its reads are put off, and once the
// lock has gone it shows the rows it could not read, as painted, without the test reading them.

#include "platform/db/Connection.h"
#include "platform/db/LockWait.h"
#include "platform/db/PreparedQuery.h"
#include "platform/db/Recordset.h"
#include "platform/grid/RecordsetModel.h"
#include "tests/support/CaseName.h"
#include "tests/support/HeldDatabase.h"

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace platform;
using db::LockWait;
using db::Recordset;
using grid::RecordsetModel;

namespace {

constexpr int Rows = 3000;
constexpr int WaitMs = 5000;

// What the grid painted last in each cell of the first column, as it read it.
class PaintedCells : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.column() == 0)
            painted[index.row()] = index.data().toString();
        QStyledItemDelegate::paint(painter, option, index);
    }
    mutable QHash<int, QString> painted;
};

// How each lock is met: by the grid alone (rows scrolled into view, or the count of a requery
// when the grid is bound to it again), or inside the painted wait of the program's own
// statement.
enum class Met { ScrolledRows, CountWhenBound, PaintedWait };

struct Episodes {
    const char *name;
    Met first;
    Met second;
};

using testsupport::PrintTo;

class LockEpisodes : public ::testing::TestWithParam<Episodes> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.create(dir.filePath(QStringLiteral("test.mdb"))));
        ASSERT_GE(db.execute(QStringLiteral("CREATE TABLE Kisiler (ID INTEGER PRIMARY KEY, Adi TEXT(20))")), 0);
        ASSERT_GE(db.execute(QStringLiteral("CREATE TABLE Notlar (Metin TEXT(20))")), 0);
        ASSERT_TRUE(db.beginTrans());
        db::PreparedQuery insert(db, QStringLiteral("INSERT INTO Kisiler (ID, Adi) VALUES (?, ?)"));
        for (int id = 1; id <= Rows; ++id)
            ASSERT_TRUE(insert.exec({id, QStringLiteral("A%1").arg(id)}));
        ASSERT_TRUE(db.commitTrans());
        ASSERT_TRUE(rs.open(db, QStringLiteral("Select * From Kisiler Order By ID")));
        model.setRecordset(&rs);
        view.setItemDelegate(&cells);
        model.attachView(&view);
        view.resize(300, 200);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        ASSERT_TRUE(QTest::qWaitFor([&] { return cells.painted.value(0) == QStringLiteral("1"); }, WaitMs));
    }

    QString path() const { return dir.filePath(QStringLiteral("test.mdb")); }

    // Scrolls the grid to a row (0-based) and lets it paint.
    void showRow(int row)
    {
        view.scrollTo(model.index(row, 0), QAbstractItemView::PositionAtTop);
        QApplication::processEvents();
    }

    bool painted(int row, const QString &text)
    {
        return QTest::qWaitFor([&] { return cells.painted.contains(row) && cells.painted.value(row) == text; },
                               WaitMs);
    }
    QString whole(int row) const { return QString::number(row + 1); }

    // While the lock is held the grid tries again (twice here) and meets it again.
    bool triedAgain()
    {
        QSignalSpy tries(&LockWait::instance(), &LockWait::over);
        return QTest::qWaitFor([&] { return tries.size() >= 2; }, WaitMs);
    }

    // One lock, met as said while the grid shows row, then let go: the row comes back.
    void episode(Met met, int row)
    {
        SCOPED_TRACE(row);
        std::optional<testsupport::HeldDatabase> held;
        cells.painted.remove(row);
        switch (met) {
        case Met::ScrolledRows:
            held.emplace(path());
            ASSERT_TRUE(held->held());
            showRow(row);
            ASSERT_TRUE(painted(row, QString())) << "the row not read yet is painted empty";
            ASSERT_TRUE(triedAgain());
            EXPECT_EQ(cells.painted.value(row), QString());
            held.reset();
            EXPECT_TRUE(painted(row, whole(row))) << "the row came back after the lock went";
            break;
        case Met::CountWhenBound:
            // Read again while the grid lets go of it (its first page only); the other program
            // takes the lock before the grid, bound again, counts the rows.
            model.setRecordset(nullptr);
            ASSERT_TRUE(rs.requery());
            held.emplace(path());
            ASSERT_TRUE(held->held());
            model.setRecordset(&rs);
            ASSERT_TRUE(triedAgain());
            EXPECT_LT(view.verticalHeader()->count(), Rows);
            held.reset();
            EXPECT_TRUE(QTest::qWaitFor([&] { return view.verticalHeader()->count() == Rows; }, WaitMs))
                << "the rows came back after the lock went";
            showRow(row);
            EXPECT_TRUE(painted(row, whole(row)));
            break;
        case Met::PaintedWait: {
            // The program's own statement waits; the grid, scrolled meanwhile, is painted in the
            // wait, and the lock goes once it has been.
            held.emplace(path());
            ASSERT_TRUE(held->held());
            const testsupport::BusyTimeout wait(WaitMs);
            bool scrolled = false;
            QString paintedInWait = QStringLiteral("none");
            const LockWait::Painter painter([&] {
                if (!scrolled) {
                    scrolled = true;
                    view.scrollTo(model.index(row, 0), QAbstractItemView::PositionAtTop);
                    view.viewport()->repaint();
                }
                if (cells.painted.contains(row) && held->held()) {
                    paintedInWait = cells.painted.value(row);
                    held->release();
                }
            });
            ASSERT_EQ(db.execute(QStringLiteral("INSERT INTO Notlar (Metin) VALUES ('x')")), 1);
            EXPECT_EQ(paintedInWait, QString()) << "the row not read yet is painted empty";
            EXPECT_TRUE(painted(row, whole(row))) << "the row came back after the wait";
            break;
        }
        }
    }

    QTemporaryDir dir;
    db::Connection db;
    Recordset rs;
    RecordsetModel model;
    PaintedCells cells;
    QTableView view;
};

TEST_P(LockEpisodes, EachBringsTheRowsBackOnceTheLockHasGone)
{
    const Episodes &c = GetParam();
    episode(c.first, 1000);
    episode(c.second, 2500);
}

const Episodes kEpisodes[] = {
    {"ScrolledTwice", Met::ScrolledRows, Met::ScrolledRows},
    {"CountTwice", Met::CountWhenBound, Met::CountWhenBound},
    {"PaintedWaitTwice", Met::PaintedWait, Met::PaintedWait},
    {"CountThenScrolled", Met::CountWhenBound, Met::ScrolledRows},
    {"ScrolledThenCount", Met::ScrolledRows, Met::CountWhenBound},
    {"PaintedWaitThenScrolled", Met::PaintedWait, Met::ScrolledRows},
    {"ScrolledThenPaintedWait", Met::ScrolledRows, Met::PaintedWait},
};

INSTANTIATE_TEST_SUITE_P(Grids, LockEpisodes, ::testing::ValuesIn(kEpisodes), testsupport::caseName);

} // namespace
