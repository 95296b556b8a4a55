// The users page's search and refresh in CardAdmin, on a database of 60,000 users (and a
// year of access records, filled with the SQLite C API) against the shipped database holding
// the one user searched for, so that both run the same steps to the same user: "Ara", the ID
// field, 59990 typed and Enter (to the dialog painted), "Seç" (to the main window painted on
// the user), then "Güncelle" with that user selected; and the peak memory of the session.
// Each start in its own process, the first start of each database apart. The shipped
// database is the floor: prints each run, the medians and the ratios.
//
//   bench_users [runs, 5]
// "bench_users --child <folder>" is one measured session.

#include "bench/support/BenchSupport.h"
#include "bench/support/WindowBench.h"
#include "admin/personnel/UsersPage.h"
#include "admin/personnel/frmParameter.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int AdminPassword = 2468;
constexpr int SearchedId = 59990;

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

    printFigure("search", search);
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
        std::printf("\n");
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
    return 0;
}
