// The users page's search and refresh in CardAdmin, on a database of 60,000 users (and a
// year of access records, filled with the SQLite C API) against the shipped database holding
// the one user searched for, so that both run the same steps to the same user: "Ara", the ID
// field, 59990 typed and Enter (to the dialog painted), "Seç" (to the main window painted on
// the user), then "Güncelle" with that user selected; and the peak memory of the session.
// Then "Ara" again with the list sorted by Adi ("Adi" chosen), "Ad59990" typed and Enter, from
// the press to the found row on screen, with the longest stretch the window went unpainted;
// its floor is a bare client on the SQLite C API finding the same criterion in that order
// (the first match and the rows before it) on a copy of the same database.
// Each start in its own process, the first start of each database apart. The shipped
// database is the floor of the other steps: prints each run, the medians and the ratios.
//
//   bench_users [runs, 5]
// "bench_users --child <folder>" is one measured session.

#include "bench/support/BenchSupport.h"
#include "bench/support/WindowBench.h"
#include "admin/personnel/UsersPage.h"
#include "admin/personnel/frmParameter.h"
#include "platform/grid/RecordsetModel.h"

#include <QComboBox>
#include <QEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTableView>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int AdminPassword = 2468;
constexpr int SearchedId = 59990;
const char *const SearchedName = "Ad59990";

// The paints of every window from start() on: the longest stretch between two of them (the
// press and the end counted as ends of a stretch).
class PaintGaps : public QObject {
public:
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        qApp->installEventFilter(this);
    }
    double stop()
    {
        qApp->removeEventFilter(this);
        note();
        return m_longest;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            note();
        return false;
    }

private:
    void note()
    {
        const double now = bench::msSince(m_clock);
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    QElapsedTimer m_clock;
    double m_last = 0, m_longest = 0;
};

// The floor of the search by name: the same criterion in the same order on the C API, the
// first match and the count of the rows before it, as a window needs to show the row.
double nameFloor(const QString &nocaseDb, bool *found)
{
    sqlite3 *db = nullptr;
    QElapsedTimer t;
    if (sqlite3_open_v2(QFile::encodeName(nocaseDb).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return -1;
    t.start();
    const char *first =
        "SELECT Users.ID, Users.Adi FROM (((Users LEFT JOIN Departmanlar ON Users.\"Departman No\" = "
        "Departmanlar.\"Departman No\") LEFT JOIN Bolumler ON Users.\"Bolum No\" = Bolumler.\"Bolum No\") "
        "LEFT JOIN KartTipleri ON Users.\"Kart Tipi No\" = KartTipleri.\"Kart Tipi No\") LEFT JOIN Sirketler "
        "ON Users.\"Sirket No\" = Sirketler.\"Sirket No\" WHERE Users.Adi = ?1 ORDER BY Users.Adi, Users.ID LIMIT 1";
    const char *before = "SELECT COUNT(*) FROM Users WHERE Adi < ?1 OR (Adi = ?1 AND ID < ?2)";
    sqlite3_stmt *a = nullptr, *b = nullptr;
    *found = false;
    if (sqlite3_prepare_v2(db, first, -1, &a, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, before, -1, &b, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(a, 1, SearchedName, -1, SQLITE_STATIC);
        if (sqlite3_step(a) == SQLITE_ROW) {
            sqlite3_bind_text(b, 1, SearchedName, -1, SQLITE_STATIC);
            sqlite3_bind_int64(b, 2, sqlite3_column_int64(a, 0));
            *found = sqlite3_step(b) == SQLITE_ROW && sqlite3_column_int64(b, 0) >= 0;
        }
    }
    const double ms = bench::msSince(t);
    sqlite3_finalize(a);
    sqlite3_finalize(b);
    sqlite3_close(db);
    return ms;
}

// A program folder with the shipped databases; large: 60,000 users and a year of records,
// else the one user searched for.
bool makeFolder(const QString &folder, bool large)
{
    if (!bench::copyShipped(folder))
        return false;
    sqlite3 *db = nullptr;
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral("TQ200IP_DB10.mdb")));
    using bench::exec;
    bool ok = sqlite3_open(path.constData(), &db) == SQLITE_OK && exec(db, "BEGIN");
    if (large)
        ok = ok && bench::fillYear(db);
    else
        ok = ok && exec(db, "INSERT INTO Users (ID, \"Kart ID\", Adi, Soyadi, Sifre) VALUES "
                            "(59990, 1419930, 'Ad59990', 'Soyad59990', 60990)");
    ok = ok && exec(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

using bench::printFigure;

// One session: the users page, the search, the pick and the refresh.
int child(const QString &folder)
{
    auto start = bench::startAsAdmin(folder, AdminPassword);
    frmMain *window = start ? start->mainWindow() : nullptr;
    if (!window)
        return 1;
    window->TabMain->setCurrentIndex(frmMain::UsersPageIndex);
    QCoreApplication::processEvents();
    UsersPage *page = window->usersPage();

    QElapsedTimer step;
    double search = -1;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<frmParameter *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->cmbSearchCriter->setCurrentIndex(dialog->cmbSearchCriter->findText(QStringLiteral("ID")));
        dialog->txtSearchText->setText(QString::number(SearchedId));
        QCoreApplication::processEvents();
        step.start();
        QTest::keyClick(dialog->txtSearchText, Qt::Key_Return);
        QCoreApplication::processEvents();
        search = bench::msSince(step);
        step.start();
        dialog->cmdSelect->click();
    });
    page->cmdFind->click();
    QCoreApplication::processEvents();
    const double select = bench::msSince(step);
    const bool shown = page->txtFields[1]->text() == QString::number(SearchedId);

    step.start();
    page->cmdRefresh->click();
    QCoreApplication::processEvents();
    const double refresh = bench::msSince(step);
    const bool kept = page->txtFields[1]->text() == QString::number(SearchedId);

    // "Ara" again: the list sorted by Adi, a name searched.
    double sortByName = -1, byName = -1, sortGap = -1, nameGap = -1;
    bool nameShown = false;
    PaintGaps gaps;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<frmParameter *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        const int adi = dialog->cmbSearchCriter->findText(QStringLiteral("Adi"));
        dialog->cmbSearchCriter->setCurrentIndex(adi);
        QCoreApplication::processEvents();
        step.start();
        gaps.start();
        emit dialog->cmbSearchCriter->activated(adi);
        QCoreApplication::processEvents();
        sortByName = bench::msSince(step);
        sortGap = gaps.stop();
        dialog->txtSearchText->setText(QString::fromLatin1(SearchedName));
        QCoreApplication::processEvents();
        step.start();
        gaps.start();
        QTest::keyClick(dialog->txtSearchText, Qt::Key_Return);
        QCoreApplication::processEvents();
        byName = bench::msSince(step);
        nameGap = gaps.stop();
        const QModelIndex current = dialog->grdSearch->currentIndex();
        nameShown = current.isValid()
                    && dialog->datSearch->data(dialog->datSearch->index(current.row(), 2)).toString()
                           == QLatin1String(SearchedName)
                    && dialog->grdSearch->visualRect(current).intersects(dialog->grdSearch->viewport()->rect());
        dialog->cmdSelect->click();
    });
    page->cmdFind->click();
    QCoreApplication::processEvents();
    nameShown = nameShown && page->txtFields[1]->text() == QString::number(SearchedId);

    printFigure("search", search);
    printFigure("sortname", sortByName);
    printFigure("sortgap", sortGap);
    printFigure("byname", byName);
    printFigure("namegap", nameGap);
    printFigure("nameshown", nameShown ? 1 : 0);
    printFigure("select", select);
    printFigure("refresh", refresh);
    printFigure("found", shown && kept ? 1 : 0);
    printFigure("peak", bench::peakMb());
    return 0;
}

double ratio(double large, double shipped)
{
    return shipped > 0 ? large / shipped : 0.0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && QByteArray(argv[1]) == "--child")
        return bench::childSession(argc, argv, AdminPassword, [](const QByteArray &, const QString &folder) {
            return child(folder);
        });
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    bench::Folders folders;
    if (!folders.make(makeFolder, "60,000 users, 1,000,000 access records"))
        return 1;
    const QString &shipped = folders.shipped.path(), &large = folders.large.path(), &config = folders.config.path();
    // The first start of each database adds the program's columns (to 60,000 users in the
    // large one): not measured.
    bench::runChild({QStringLiteral("--child"), shipped}, config);
    bench::runChild({QStringLiteral("--child"), large}, config);
    // The floor's copy of the large database, its columns added by that first start.
    const QString nocase = QDir(config).filePath(QStringLiteral("nocase.db"));
    if (!bench::nocaseCopy(QDir(large).filePath(QStringLiteral("TQ200IP_DB10.mdb")), nocase))
        return 1;
    std::vector<double> nameFloors, byName, nameGaps, sortNames, sortGaps;

    const char *steps[] = {"search", "select", "refresh", "peak"};
    std::vector<double> small[4], big[4];
    for (int run = 1; run <= runs; ++run) {
        const auto a = bench::runChild({QStringLiteral("--child"), shipped}, config);
        const auto b = bench::runChild({QStringLiteral("--child"), large}, config);
        if (a.value("found") != 1 || b.value("found") != 1)
            std::printf("run %d: the searched user was not shown (shipped %.0f, large %.0f)\n", run,
                        a.value("found"), b.value("found"));
        std::printf("run %d:", run);
        for (int s = 0; s < 4; ++s) {
            small[s].push_back(a.value(steps[s], -1));
            big[s].push_back(b.value(steps[s], -1));
            std::printf(" %s %.0f / %.0f%s", steps[s], a.value(steps[s], -1), b.value(steps[s], -1),
                        s == 3 ? " MB" : " ms |");
        }
        bool floorFound = false;
        nameFloors.push_back(nameFloor(nocase, &floorFound));
        byName.push_back(b.value("byname", -1));
        nameGaps.push_back(b.value("namegap", -1));
        sortNames.push_back(b.value("sortname", -1));
        sortGaps.push_back(b.value("sortgap", -1));
        std::printf(" | sort by Adi %.0f ms (unpainted %.0f) | Ad59990 %.0f ms (unpainted %.0f, shown %.0f), "
                    "floor %.1f ms (found %d)\n",
                    sortNames.back(), sortGaps.back(), byName.back(), nameGaps.back(), b.value("nameshown"),
                    nameFloors.back(), floorFound ? 1 : 0);
        std::fflush(stdout);
    }
    const char *names[] = {"search (Enter to the dialog painted)", "\"Seç\" to the window painted",
                           "\"Güncelle\" on user 59,990", "peak memory of the session"};
    const char *goals[] = {"2 at most, 300 ms at most", "2 at most, 300 ms at most", "2 at most, 300 ms at most",
                           "2 at most"};
    for (int s = 0; s < 4; ++s) {
        const double a = bench::median(small[s]), b = bench::median(big[s]);
        std::printf("%-38s shipped %7.1f, 60,000 users %7.1f %s, ratio %5.2f (goal: %s)\n", names[s], a, b,
                    s == 3 ? "MB" : "ms", ratio(b, a), goals[s]);
    }
    const double floor = bench::median(nameFloors), found = bench::median(byName);
    std::printf("%-38s 60,000 users by Adi %7.1f ms, floor (C API) %7.1f ms, ratio %5.2f; "
                "longest unpainted %.0f ms (goal: 250 at most); sort by Adi %.0f ms, longest unpainted %.0f ms\n",
                "search by name, press to row shown", found, floor, ratio(found, floor),
                bench::median(nameGaps), bench::median(sortNames), bench::median(sortGaps));
    return 0;
}
