// The backup with its purge as the operator waits for it: CardAdmin started on a program folder
// holding 60,000 users and 1,000,000 access records as a site writes them (cards in the order
// people come, so the card and user indexes are scattered), "Geçiş Verilerini Yedekle" pressed
// on its records page and both questions answered Yes, timed from the press to the result
// message on the screen, with the longest stretch the window went unpainted meanwhile; each run
// in a process of its own on a fresh copy of the folder (the first start's changes to the
// database made once beforehand). Against its floor in the same run, on an identical copy of the
// file: the sqlite3 shell deleting the same records with the two scattered indexes dropped and
// created again in one transaction, and the shell's own copy of the database (".backup"). The
// purge's own share is the press to the result less the program's copy timed alone on another
// identical file. Prints each run, the medians and the ratios beside the goal.
//
//   bench_backup [runs, 3]
// "bench_backup --backup <folder>" is the measured press, "--start <folder>" a start alone.

#include "bench/support/BenchSupport.h"
#include "bench/support/WindowBench.h"
#include "admin/records/RecordsPage.h"
#include "cardadmin/frmMain.h"
#include "platform/db/Connection.h"
#include "platform/db/OnlineBackup.h"
#include "tests/support/HeldDatabase.h"
#include "tests/support/RawValues.h"
#include "tests/support/ScriptedPrompt.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int AdminPassword = 2468;
constexpr int Records = 1000000;
const QString Database = QStringLiteral("TQ200IP_DB10.mdb");

using bench::msSince;
using bench::printFigure;

// The press on the started program's records page to the result on the screen.
int childBackup(const QString &folder)
{
    auto start = bench::startAsAdmin(folder, AdminPassword);
    frmMain *window = start ? start->mainWindow() : nullptr;
    if (!window)
        return 1;
    window->TabMain->setCurrentIndex(frmMain::RecordsPageIndex);
    QCoreApplication::processEvents();
    auto &prompt = static_cast<testsupport::ScriptedPrompt &>(platform::Prompt::instance());
    QElapsedTimer sincePress;
    QElapsedTimer sincePaint;
    double result = -1;
    double longestUnpainted = 0;
    bool pressed = false;
    testsupport::PaintWatch painted([&](QWidget *) {
        if (!pressed || result >= 0)
            return;
        longestUnpainted = std::max(longestUnpainted, msSince(sincePaint));
        sincePaint.start();
    });
    painted.watch(window);
    prompt.whileShown = [&](const QString &text) {
        // The questions are answered at once; the result is the message after them.
        if (pressed && result < 0 && prompt.shown.size() == 3) {
            result = msSince(sincePress);
            longestUnpainted = std::max(longestUnpainted, msSince(sincePaint));
            printFigure("done", text == QStringLiteral("Yedekleme işlemi tamamlandı") ? 1 : 0);
        }
    };
    pressed = true;
    sincePress.start();
    sincePaint.start();
    window->recordsPage()->cmdBackup->click();
    printFigure("backup", result);
    printFigure("unpainted", longestUnpainted);
    printFigure("left", window->lblRecordCount->text().toInt());
    printFigure("peak", bench::peakMb());
    return result < 0 ? 1 : 0;
}

// Runs the sqlite3 shell on database with sql on its input: its wall time from start to exit in
// ms, -1 when it failed.
double shell(const QString &database, const QByteArray &sql)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), database});
    if (!process.waitForStarted(10000))
        return -1;
    process.write(sql);
    process.closeWriteChannel();
    if (!process.waitForFinished(900000))
        return -1;
    const double ms = msSince(timer);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? ms : -1;
}

QString quoted(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The shell's statement: the indexes on the card and the user dropped, the records up to the
// cutoff deleted, the indexes made again from their own statements, in one transaction.
QByteArray floorStatement(const QString &database, const QDateTime &cutoff)
{
    const QString indexes = testsupport::rawValues(
        database, "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'AccessDatas' "
                  "AND (sql LIKE '%(\"Kart ID\")' OR sql LIKE '%(\"ID\")') ORDER BY name");
    const QString made = testsupport::rawValues(
        database, "SELECT sql || ';' FROM sqlite_master WHERE type = 'index' AND tbl_name = 'AccessDatas' "
                  "AND (sql LIKE '%(\"Kart ID\")' OR sql LIKE '%(\"ID\")') ORDER BY name");
    QString sql = QStringLiteral("BEGIN;\n");
    for (const QString &name : indexes.split(QStringLiteral(" | ")))
        sql += QStringLiteral("DROP INDEX \"%1\";\n").arg(name);
    sql += QStringLiteral("DELETE FROM AccessDatas WHERE Tarih <= %1;\n")
               .arg(quoted(cutoff.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    sql += made.split(QStringLiteral(" | ")).join(QLatin1Char('\n'));
    sql += QStringLiteral("\nCOMMIT;\n");
    return sql.toUtf8();
}

bool copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(QDir(to).filePath(QStringLiteral("Yedek")));
    for (const QString &file : {Database, QStringLiteral("TQ-200_Lang.mdb")}) {
        QFile::remove(QDir(to).filePath(file));
        if (!QFile::copy(QDir(from).filePath(file), QDir(to).filePath(file)))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && (QByteArray(argv[1]) == "--backup" || QByteArray(argv[1]) == "--start"))
        return bench::childSession(argc, argv, AdminPassword, [](const QByteArray &mode, const QString &folder) {
            if (mode == "--backup")
                return childBackup(folder);
            return bench::startAsAdmin(folder, AdminPassword) ? 0 : 1;
        });
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QTemporaryDir year, run, floorDir, config;
    QElapsedTimer setup;
    setup.start();
    if (!bench::yearFolder(year.path(), Records)) {
        std::fprintf(stderr, "database not made (shipped ones in " SUITE_SHIPPED_DIR ")\n");
        return 1;
    }
    // The first start adds the program's tables and columns: made once, on the folder copied
    // for every run (the child prints nothing: nothing is lost).
    (void)bench::runChild({QStringLiteral("--start"), year.path()}, config.path());
    std::printf("%s\nprogram folder with 60000 users and %d access records (cards in the order people "
                "come) made in %.0f ms, %.0f MB\n",
                qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)), Records, msSince(setup),
                QFileInfo(QDir(year.path()).filePath(Database)).size() / 1048576.0);
    std::fflush(stdout);

    std::vector<double> backups, floors, copies, ratios, wholeRatios;
    for (int i = 1; i <= runs; ++i) {
        if (!copyFolder(year.path(), run.path()) || !copyFolder(year.path(), floorDir.path()))
            return 1;
        const QString floorDb = QDir(floorDir.path()).filePath(Database);
        const auto window = bench::runChild({QStringLiteral("--backup"), run.path()}, config.path());
        const QDateTime cutoff = RecordsPage::purgeCutoff(QDateTime::currentDateTime());
        const double copy = shell(floorDb, ".backup '" + QDir(floorDir.path()).filePath(QStringLiteral("Yedek/floor.mdb")).toUtf8() + "'\n");
        const double purge = shell(floorDb, floorStatement(floorDb, cutoff));
        // The program's copy alone, on the floor's file as it was (its copy just made).
        QElapsedTimer copying;
        double ownCopy = -1;
        {
            platform::db::Connection own;
            const QString copied = QDir(floorDir.path()).filePath(QStringLiteral("Yedek/floor.mdb"));
            const QString again = QDir(floorDir.path()).filePath(QStringLiteral("Yedek/own.mdb"));
            copying.start();
            if (own.open(copied) && platform::db::OnlineBackup::copy(own, again).ok)
                ownCopy = msSince(copying);
        }
        const QString floorLeft = testsupport::rawValues(floorDb, "SELECT COUNT(*) FROM AccessDatas");
        for (const QString &folder : {run.path(), floorDir.path()})
            QDir(QDir(folder).filePath(QStringLiteral("Yedek"))).removeRecursively();
        const double backup = window.value("backup", -1);
        if (backup < 0 || window.value("done") != 1 || copy < 0 || purge < 0 || ownCopy < 0) {
            std::fprintf(stderr, "run %d did not end as it should (backup %.0f, copy %.0f, delete %.0f)\n", i,
                         backup, copy, purge);
            return 1;
        }
        const double ownPurge = backup - ownCopy;
        std::printf("run %d: press to result %7.0f ms (longest unpainted %4.0f ms, %.0f rows left, peak %.0f MB), "
                    "its copy alone %5.0f ms, so its purge %6.0f ms | floor: shell delete with the indexes made "
                    "again %6.0f ms (%s rows left), shell copy %5.0f ms | ratio: purge %.2f, whole %.2f\n",
                    i, backup, window.value("unpainted"), window.value("left"), window.value("peak"), ownCopy,
                    ownPurge, purge, qPrintable(floorLeft), copy, ownPurge / purge, backup / (copy + purge));
        std::fflush(stdout);
        backups.push_back(backup);
        floors.push_back(purge);
        copies.push_back(copy);
        ratios.push_back(ownPurge / purge);
        wholeRatios.push_back(backup / (copy + purge));
    }
    std::printf("%-52s %8.0f ms\n", "backup, press to result (median)", bench::median(backups));
    std::printf("%-52s %8.0f ms, copy %.0f ms\n", "floor: shell delete, indexes made again (median)",
                bench::median(floors), bench::median(copies));
    std::printf("%-52s %8.2f min %.2f median (goal: 1.5 at most)\n", "purge (press to result less the copy) / floor delete",
                *std::min_element(ratios.begin(), ratios.end()), bench::median(ratios));
    std::printf("%-52s %8.2f min %.2f median\n", "press to result / floor copy and delete",
                *std::min_element(wholeRatios.begin(), wholeRatios.end()), bench::median(wholeRatios));
    return 0;
}
