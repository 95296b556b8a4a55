// A grid over a large table costs what it shows: opening, re-captioning, refreshing and
// appending read about a page of rows, whatever the table holds. While a statement waits for
// another program's lock the window keeps painting from the rows it has, runs no statement on
// the waiting connection, and shows the rest once the wait is over.

#include "platform/db/Connection.h"
#include "platform/db/LockWait.h"
#include "platform/db/Recordset.h"
#include "platform/db/Session.h"
#include "platform/grid/RecordsetModel.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>

#include <optional>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace platform;
using db::Connection;
using db::Recordset;
using grid::RecordsetModel;

namespace {

constexpr int Rows = 300000;

// Rows read by a step, beyond the table: a page or two for the view and the widths.
constexpr qint64 RowsBound = 2000;

// Counts the paints of the widgets it watches.
struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

class GridScale : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        sqlite3 *raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path()).constData(), &raw), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(raw,
                               "CREATE TABLE AccessDatas (\"Kayit No\" INTEGER PRIMARY KEY AUTOINCREMENT, "
                               "ID INTEGER, \"Kart ID\" INTEGER, \"Cihaz ID\" SMALLINT, Tarih DATETIME);"
                               "INSERT INTO AccessDatas (ID, \"Kart ID\", \"Cihaz ID\", Tarih) WITH RECURSIVE "
                               "n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 300000) "
                               "SELECT x % 60000, 1000000 + x, 1 + x % 9, "
                               "datetime('2025-01-01 00:00:00', '+' || (x * 31) || ' seconds') FROM n;"
                               "CREATE INDEX AccessDatasTarih ON AccessDatas (Tarih);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(raw);
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    static QString path() { return QDir(folder->path()).filePath(QStringLiteral("big.mdb")); }

    void SetUp() override { ASSERT_TRUE(db.open(path())); }

    // The grid over sql, shown and painted.
    bool showGrid(const QString &sql, Recordset::LockType lock = Recordset::LockType::ReadOnly)
    {
        view.resize(800, 600);
        if (!rs.open(db, sql, lock))
            return false;
        model.setRecordset(&rs);
        model.attachView(&view);
        view.show();
        QApplication::processEvents();
        return true;
    }

    // Rows read since the last call.
    qint64 rowsRead()
    {
        const qint64 now = db.readCount().rows;
        const qint64 read = now - lastRows;
        lastRows = now;
        return read;
    }

    static inline QTemporaryDir *folder = nullptr;
    Connection db;
    qint64 lastRows = 0;
    Recordset rs;
    RecordsetModel model;
    QTableView view;
};

TEST_F(GridScale, OpeningCaptioningRefreshingAndAppendingReadAboutAPage)
{
    ASSERT_TRUE(showGrid(QStringLiteral("Select * From AccessDatas Order By Tarih DESC"),
                         Recordset::LockType::Optimistic));
    EXPECT_EQ(model.rowCount(), Rows);
    EXPECT_LE(rowsRead(), RowsBound) << "open and show";

    // Every caption set again, as a language switch does.
    for (const char *field : {"Kayit No", "ID", "Kart ID", "Cihaz ID", "Tarih"})
        model.setColumnCaption(QString::fromLatin1(field), QStringLiteral("A caption %1").arg(QLatin1String(field)));
    QApplication::processEvents();
    EXPECT_LE(rowsRead(), RowsBound) << "captions";

    // A refresh after a download, and a row added at the end.
    ASSERT_TRUE(rs.requery());
    QApplication::processEvents();
    EXPECT_LE(rowsRead(), RowsBound) << "requery";
    ASSERT_TRUE(rs.addNew());
    ASSERT_TRUE(rs.setValue(QStringLiteral("ID"), 7));
    ASSERT_TRUE(rs.update());
    QApplication::processEvents();
    EXPECT_LE(rowsRead(), RowsBound) << "append";
    EXPECT_EQ(model.rowCount(), Rows + 1);

    // The values still show whole: the widest card number of the first page.
    const QFontMetrics metrics(view.font());
    EXPECT_GE(view.horizontalHeader()->sectionSize(2), metrics.horizontalAdvance(QStringLiteral("1300000")));
}

// A paint observed during the wait, no statement run on the waiting connection meanwhile, and
// the rows the view could not fetch during the wait shown after it.
TEST_F(GridScale, TheWindowPaintsDuringALockWaitAndFetchesAfterIt)
{
    Connection other;
    ASSERT_TRUE(other.open(path()));
    ASSERT_TRUE(showGrid(QStringLiteral("Select * From AccessDatas")));

    // Paints during the wait, counted on the view's viewport.
    PaintCount counter;
    view.viewport()->installEventFilter(&counter);

    ASSERT_TRUE(other.beginTrans());
    ASSERT_GE(other.execute(QStringLiteral("UPDATE AccessDatas SET ID = ID WHERE [Kayit No] = 1")), 0);
    // Holds the write lock; the waiting write below is let go after the view has scrolled
    // far into rows it has not fetched and painted them.
    int told = 0;
    int paintsInWait = 0;
    qint64 rowsInWait = -1;
    QString cellInWait;
    bool statementRefused = false;
    std::optional<db::LockWait::Observe> observe;
    observe.emplace([&](int waitedMs) {
        if (waitedMs < 0)
            return;
        if (++told == 1) {
            view.scrollTo(model.index(Rows / 2, 0));
            view.viewport()->update();
            return;
        }
        if (counter.paints > 0 && rowsInWait < 0) {
            paintsInWait = counter.paints;
            rowsInWait = rowsRead();
            cellInWait = model.data(model.index(Rows / 2, 1)).toString();
            Recordset probe;
            statementRefused = !probe.open(db, QStringLiteral("Select Count(*) From AccessDatas"))
                && probe.reason() == db::Reason::InUse;
            EXPECT_TRUE(other.commitTrans());
        }
    });
    rowsRead();
    const long long changed = db.execute(QStringLiteral("UPDATE AccessDatas SET ID = 5 WHERE [Kayit No] = 2"));
    observe.reset();
    EXPECT_EQ(changed, 1);
    EXPECT_GT(paintsInWait, 0);
    EXPECT_EQ(rowsInWait, 0) << "no row fetched while the connection waits";
    EXPECT_TRUE(cellInWait.isEmpty());
    EXPECT_TRUE(statementRefused);
    // After the wait the rows come.
    QApplication::processEvents();
    EXPECT_EQ(model.data(model.index(Rows / 2, 1)).toInt(), (Rows / 2 + 1) % 60000);
}

// A paint whose rows meet another program's exclusive lock does not wait for it and handles no
// events: no other paint runs inside it, the rows it could not read show empty, and they are
// shown once the lock has gone.
TEST_F(GridScale, APaintThatMeetsALockHandlesNoEventsInsideIt)
{
    ASSERT_TRUE(showGrid(QStringLiteral("Select * From AccessDatas")));
    QLabel other(QStringLiteral("another window"));
    other.show();
    QApplication::processEvents();

    PaintCount otherPaints;
    other.installEventFilter(&otherPaints);

    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path()).constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    view.scrollTo(model.index(Rows - 1, 0));
    other.update();
    QList<int> told;
    std::optional<db::LockWait::Observe> observe;
    observe.emplace([&](int waitedMs) { told << waitedMs; });
    rowsRead();
    view.viewport()->repaint();
    observe.reset();
    const int paintsInside = otherPaints.paints;
    EXPECT_EQ(rowsRead(), 0);
    EXPECT_TRUE(told.isEmpty()) << "the paint waited for the lock";
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);

    EXPECT_EQ(paintsInside, 0) << "events were handled inside the paint";
    // The rows are read again once the lock has gone.
    QSignalSpy fetchable(&rs, &Recordset::rowsFetchable);
    EXPECT_TRUE(fetchable.wait(5000));
    QApplication::processEvents();
    EXPECT_GE(otherPaints.paints, 1);
    EXPECT_GT(rowsRead(), 0);
}

} // namespace
