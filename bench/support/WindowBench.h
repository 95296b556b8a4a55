#pragma once

// What the benches of CardAdmin's windows share: a program folder with the shipped databases,
// CardAdmin started and logged in as admin, each measured session in a child process of its
// own that prints "name value" lines, and the peak memory of that process.

#include "admin/login/frmPassword.h"
#include "admin/records/reports/frmReports.h"
#include "bench/support/BenchSupport.h"
#include "cardadmin/ProgramStart.h"
#include "cardadmin/frmMain.h"
#include "tests/support/AppDbFixture.h"
#include "tests/support/ScriptedPrompt.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

namespace bench {

// A memory figure of this process in MB, as /proc/self/status names it ("VmRSS" what it
// holds now, "VmHWM" the most it held).
inline double statusMb(const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// Peak resident memory of this process in MB.
inline double peakMb()
{
    return statusMb("VmHWM");
}

// The shipped databases (SUITE_SHIPPED_DIR) and the backup folder in folder.
inline bool copyShipped(const QString &folder)
{
    for (const char *file : {"TQ200IP_DB10.mdb", "TQ-200_Lang.mdb"})
        if (!QFile::copy(QStringLiteral(SUITE_SHIPPED_DIR "/") + QLatin1String(file),
                         QDir(folder).filePath(QLatin1String(file))))
            return false;
    return QDir(folder).mkdir(QStringLiteral("Yedek"));
}

// A program folder with the shipped databases; with records, 60,000 users and that many
// access records over them (fillYear).
inline bool yearFolder(const QString &folder, int records)
{
    if (!copyShipped(folder))
        return false;
    if (records == 0)
        return true;
    sqlite3 *db = nullptr;
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral("TQ200IP_DB10.mdb")));
    const bool ok = sqlite3_open(path.constData(), &db) == SQLITE_OK && exec(db, "BEGIN")
                    && fillYear(db, records) && exec(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

// A figure of a child, as runChild() reads it.
inline void printFigure(const char *what, double value)
{
    std::printf("%s %.1f\n", what, value);
    std::fflush(stdout);
}

// CardAdmin on folder, logged in as admin with password, its main window shown and painted
// once as the operator first sees it; sinceLogin, when given, starts at the login's return.
inline std::unique_ptr<ProgramStart> startAsAdmin(const QString &folder, int password,
                                                  QElapsedTimer *sinceLogin = nullptr)
{
    auto start = std::make_unique<ProgramStart>(folder);
    start->setLoginHook([sinceLogin, password](Language &language, LoginTable &table, LoginState &state,
                                               QWidget *parent) {
        frmPassword dialog(language, table, state, parent);
        dialog.txtUserName->setText(QStringLiteral("admin"));
        dialog.txtPassword->setText(QString::number(password));
        dialog.cmdOK_Click();
        if (sinceLogin)
            sinceLogin->start();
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

// CardAdmin started on folder as startAsAdmin starts it (held in start), with its report
// window loaded and shown; none when the start failed.
inline frmReports *showReports(std::unique_ptr<ProgramStart> &start, const QString &folder, int password)
{
    start = startAsAdmin(folder, password);
    frmMain *window = start ? start->mainWindow() : nullptr;
    if (!window)
        return nullptr;
    frmReports &reports = window->reportsWindow();
    reports.Form_Load();
    reports.show();
    QCoreApplication::processEvents();
    return &reports;
}

// This program run again offscreen (or on the X server xDisplay) with arguments and its own
// settings (config): the figures it printed, by name.
inline QHash<QByteArray, double> runChild(const QStringList &arguments, const QString &config,
                                          const QString &xDisplay = QString())
{
    QProcess process;
    startOffscreen(process, QCoreApplication::applicationFilePath(), arguments, config, xDisplay);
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

// The child's side, "<program> <mode> <folder>": CardAdmin's settings clean with the admin
// password, every message and question answered by a script (Yes: nothing waits), then
// session(mode, folder).
inline int childSession(int argc, char **argv, int password,
                        const std::function<int(const QByteArray &mode, const QString &folder)> &session)
{
    QApplication app(argc, argv);
    QTemporaryDir settings;
    appdb::startWithCleanSettings(settings.path(), QStringLiteral("CardAdminBench"), password);
    testsupport::ScriptedPrompt prompt;
    return session(QByteArray(argv[1]), QString::fromLocal8Bit(argv[2]));
}

// The parent's side: a program folder on the shipped database and one on a large database, and
// the children's settings.
struct Folders {
    QTemporaryDir shipped, large, config;
    // fill(folder, large) makes each; the time it took is printed with what the large one holds.
    bool make(const std::function<bool(const QString &folder, bool large)> &fill, const char *holding)
    {
        QElapsedTimer setup;
        setup.start();
        if (!fill(shipped.path(), false) || !fill(large.path(), true)) {
            std::fprintf(stderr, "databases not made (shipped ones in " SUITE_SHIPPED_DIR ")\n");
            return false;
        }
        std::printf("%s\nlarge database (%s) made in %.0f ms\n",
                    qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)), holding, msSince(setup));
        std::fflush(stdout);
        return true;
    }
};

} // namespace bench
