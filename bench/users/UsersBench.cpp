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
#include "admin/login/frmPassword.h"
#include "admin/personnel/UsersPage.h"
#include "admin/personnel/frmParameter.h"
#include "cardadmin/ProgramStart.h"
#include "cardadmin/frmMain.h"
#include "tests/support/AppDbFixture.h"
#include "tests/support/ScriptedPrompt.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int AdminPassword = 2468;
constexpr int SearchedId = 59990;

// Peak resident memory of this process in MB.
double peakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// A program folder with the shipped databases; large: 60,000 users and a year of records,
// else the one user searched for.
bool makeFolder(const QString &folder, bool large)
{
    for (const char *file : {"TQ200IP_DB10.mdb", "TQ-200_Lang.mdb"})
        if (!QFile::copy(QStringLiteral(SUITE_SHIPPED_DIR "/") + QLatin1String(file),
                         QDir(folder).filePath(QLatin1String(file))))
            return false;
    QDir(folder).mkdir(QStringLiteral("Yedek"));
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

void line(const char *what, double value)
{
    std::printf("%s %.1f\n", what, value);
    std::fflush(stdout);
}

std::unique_ptr<ProgramStart> startAsAdmin(const QString &folder)
{
    auto start = std::make_unique<ProgramStart>(folder);
    start->setLoginHook([](Language &language, LoginTable &table, LoginState &state, QWidget *parent) {
        frmPassword dialog(language, table, state, parent);
        dialog.txtUserName->setText(QStringLiteral("admin"));
        dialog.txtPassword->setText(QString::number(AdminPassword));
        dialog.cmdOK_Click();
        return state.LoggedIn == 1;
    });
    if (!start->begin())
        return nullptr;
    start->splashFinished();
    if (start->mainWindow()) {
        start->mainWindow()->show();
        QCoreApplication::processEvents();
    }
    return start;
}

// One session: the users page, the search, the pick and the refresh.
int child(const QString &folder)
{
    auto start = startAsAdmin(folder);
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

    fprintf(stderr, "---- refresh\n");
    step.start();
    page->cmdRefresh->click();
    QCoreApplication::processEvents();
    const double refresh = bench::msSince(step);
    const bool kept = page->txtFields[1]->text() == QString::number(SearchedId);

    line("search", search);
    line("select", select);
    line("refresh", refresh);
    line("found", shown && kept ? 1 : 0);
    line("peak", peakMb());
    return 0;
}

// The figures a child printed, by name.
QHash<QByteArray, double> runChild(const QString &folder, const QString &config)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), folder});
    QHash<QByteArray, double> figures;
    if (!process.waitForFinished(900000))
        process.kill();
    for (const QByteArray &l : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = l.trimmed().split(' ');
        if (parts.size() == 2)
            figures.insert(parts[0], parts[1].toDouble());
    }
    return figures;
}

double ratio(double large, double shipped)
{
    return shipped > 0 ? large / shipped : 0.0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && QByteArray(argv[1]) == "--child") {
        QApplication app(argc, argv);
        QTemporaryDir settings;
        appdb::startWithCleanSettings(settings.path(), QStringLiteral("CardAdminBench"), AdminPassword);
        // Messages noted, questions answered Yes, nothing waits.
        testsupport::ScriptedPrompt prompt;
        return child(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir shipped, large, config;
    QElapsedTimer setup;
    setup.start();
    if (!makeFolder(shipped.path(), false) || !makeFolder(large.path(), true)) {
        std::fprintf(stderr, "databases not made (shipped ones in " SUITE_SHIPPED_DIR ")\n");
        return 1;
    }
    std::printf("%s\nlarge database (60,000 users, 1,000,000 access records) made in %.0f ms\n",
                qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)), bench::msSince(setup));
    // The first start of each database adds the program's columns (to 60,000 users in the
    // large one): not measured.
    runChild(shipped.path(), config.path());
    runChild(large.path(), config.path());

    const char *steps[] = {"search", "select", "refresh", "peak"};
    std::vector<double> small[4], big[4];
    for (int run = 1; run <= runs; ++run) {
        const auto a = runChild(shipped.path(), config.path());
        const auto b = runChild(large.path(), config.path());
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
