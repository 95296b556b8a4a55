#pragma once

// CardAdmin started as the administrator in a temporary program folder holding the shipped
// databases, in a given language: the start a window test goes through.

#include "cardadmin/ProgramStart.h"
#include "cardadmin/frmMain.h"
#include "suite/Language.h"
#include "suite/MainData.h"
#include "suite/ProgConfig.h"
#include "tests/support/AppDbFixture.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

namespace cardadmintest {

class StartedProgram {
public:
    static constexpr qint32 AdminPassword = 2468;

    // The folder and a clean settings store; false when they could not be made.
    bool prepare()
    {
        if (!settingsDir.isValid())
            return false;
        appdb::startWithCleanSettings(settingsDir.path(), QStringLiteral("CardAdminTests"), AdminPassword);
        return folder.copyFromProgram(MainData::fileName()) && folder.copyFromProgram(Language::fileName());
    }

    // Starts the program in the language (a program started before ends first); its main window
    // once loaded, else null.
    frmMain *start(int language)
    {
        end();
        ProgConfigRecord config;
        config.LanguageIndex = qint16(language);
        if (!SaveProgConfig(folder.path(), config))
            return nullptr;
        program = std::make_unique<ProgramStart>(folder.path());
        program->setLoginHook(appdb::loginAs(QStringLiteral("admin"), QString::number(AdminPassword)));
        if (!program->begin())
            return nullptr;
        program->splashFinished();
        return program->mainWindow();
    }

    void end()
    {
        program.reset();
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    QString databaseFile() const { return folder.file(MainData::fileName()); }

    QTemporaryDir settingsDir;
    testsupport::TempFolder folder;
    std::unique_ptr<ProgramStart> program;
};

} // namespace cardadmintest
