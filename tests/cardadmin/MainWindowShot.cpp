// Draws the main window after a start on the shipped databases into PNG files, one per page,
// so that its layout can be looked at: MainWindowShot <output folder> [language index].
// SHOT_SWITCH=9,0 switches the language through the menu before the pages are drawn.

#include "admin/login/LoginTable.h"
#include "admin/login/PasswordHash.h"
#include "cardadmin/ProgramStart.h"
#include "cardadmin/frmMain.h"
#include "suite/ProgConfig.h"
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
#include <QGridLayout>
#include <QTableWidget>
#include <QLabel>
#include <QGroupBox>
#include <QDebug>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QAction>

// Runs in one straight line: settings, database copies and the language are put in place first,
// then ProgramStart is taken through begin and splashFinished to the main window, and each tab is
// selected and grabbed in turn. A setup or start step that fails ends the run with exit code 1
// before a picture is written.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    // The default format, path and organization name are set before the first default-constructed
    // QSettings, which picks its file from them. The settings thus land in this temporary folder
    // and not in the user's own.
    QTemporaryDir settingsDir;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    QCoreApplication::setOrganizationName(QStringLiteral("CardAdminShot"));
    QSettings().setValue(QStringLiteral("Settings/DefaultAdminPassword"), 2468);
    PasswordHash::setIterations(1000);

    // Declared ahead of start, so the folder with the database copies is destroyed after the
    // program object that works in it.
    testsupport::TempFolder folder;
    testsupport::ScriptedPrompt prompt;
    if (!folder.copyFromProgram(QStringLiteral("TQ200IP_DB10.mdb"))
        || !folder.copyFromProgram(QStringLiteral("TQ-200_Lang.mdb")))
        return 1;

    // Saved before ProgramStart is created on the same folder. An argument that is not a number
    // converts to 0.
    if (argc > 2) {
        ProgConfigRecord config;
        config.LanguageIndex = qint16(QString::fromLocal8Bit(argv[2]).toInt());
        if (!SaveProgConfig(folder.path(), config))
            return 1;
    }
    ProgramStart start(folder.path());
    // Logs in without running the dialog's event loop: the fields are filled and the OK handler is
    // called directly. The password has to match the default admin password put into the settings
    // above.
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
    window->show();
    // qWait keeps the event loop running, so pending layout and paint events are handled before
    // sizes are read or pages drawn.
    QTest::qWait(100);
    if (qEnvironmentVariableIsSet("SHOT_DEBUG")) {
        for (QWidget *w : {static_cast<QWidget *>(window->FlexReader), static_cast<QWidget *>(window->frSettings[0]), static_cast<QWidget *>(window->lblPCRTC)}) {
            auto *grid = qobject_cast<QGridLayout *>(w->parentWidget()->layout());
            int r, c, rs, cs;
            grid->getItemPosition(grid->indexOf(w), &r, &c, &rs, &cs);
            qWarning() << w->objectName() << w->geometry() << w->minimumSizeHint() << w->minimumSize() << r << c << rs << cs << grid->cellRect(r, c);
        }
    }
    // With the variable unset the list is empty and nothing is triggered. For "9,0" entry 9 is
    // triggered, then entry 0, so the pages are drawn in the language of entry 0.
    for (const QString &index : qEnvironmentVariable("SHOT_SWITCH").split(u',', Qt::SkipEmptyParts)) {
        window->mnuChangeLanguage[index.toInt()]->trigger();
        QTest::qWait(100);
    }
    for (int tab = 0; tab < frmMain::PageCount; ++tab) {
        window->TabMain->setCurrentIndex(tab);
        QTest::qWait(100);
        if (qEnvironmentVariableIsSet("SHOT_DEBUG")) {
            auto *area = qobject_cast<QScrollArea *>(window->centralWidget());
            // A scroll maximum of 0 means the content fits in that direction; -1 means the central
            // widget is not a scroll area.
            qWarning() << "tab" << tab + 1 << "window" << window->size() << "list" << window->FlexReader->geometry()
                       << "min" << window->FlexReader->minimumWidth() << "page" << window->frSettings[tab]->geometry()
                       << "hscroll" << (area ? area->horizontalScrollBar()->maximum() : -1)
                       << "vscroll" << (area ? area->verticalScrollBar()->maximum() : -1)
                       << "rights" << window->grdUsersAccess->width() << "cols"
                       << window->FlexReader->columnWidth(0) << window->FlexReader->columnWidth(1)
                       << window->FlexReader->columnWidth(2);
        }
        // Tabs count from 0 and file names from 1, so tab 0 becomes mainwin_tab1.png.
        window->grab().save(QDir(out).filePath(QStringLiteral("mainwin_tab%1.png").arg(tab + 1)));
    }
    return 0;
}
