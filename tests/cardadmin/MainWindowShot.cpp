// Draws the main window after a start on the shipped databases into PNG files, one per page,
// so that its layout can be looked at: MainWindowShot <output folder>.

#include "admin/login/LoginTable.h"
#include "admin/login/PasswordHash.h"
#include "cardadmin/ProgramStart.h"
#include "cardadmin/frmMain.h"
#include "admin/login/frmPassword.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    QTemporaryDir settingsDir;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    QCoreApplication::setOrganizationName(QStringLiteral("CardAdminShot"));
    QSettings().setValue(QStringLiteral("Settings/DefaultAdminPassword"), 2468);
    PasswordHash::setIterations(1000);

    testsupport::TempFolder folder;
    testsupport::ScriptedPrompt prompt;
    if (!folder.copyFromProgram(QStringLiteral("TQ200IP_DB10.mdb"))
        || !folder.copyFromProgram(QStringLiteral("TQ-200_Lang.mdb")))
        return 1;

    ProgramStart start(folder.path());
    start.setLoginHook([](Language &language, LoginTable &table, LoginState &state, QWidget *parent) {
        frmPassword dialog(language, table, state, parent);
        dialog.txtUserName->setText(QStringLiteral("admin"));
        dialog.txtPassword->setText(QStringLiteral("2468"));
        dialog.cmdOK_Click();
        return state.LoggedIn == 1;
    });
    if (!start.begin())
        return 1;
    start.splashFinished();
    frmMain *window = start.mainWindow();
    if (!window)
        return 1;
    for (int tab = 0; tab < frmMain::PageCount; ++tab) {
        window->TabMain->setCurrentIndex(tab);
        QTest::qWait(100);
        window->grab().save(QDir(out).filePath(QStringLiteral("mainwin_tab%1.png").arg(tab + 1)));
    }
    return 0;
}
