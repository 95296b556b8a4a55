#include "platform/ui/FormTranslation.h"
#include "platform/ui/Prompt.h"
#include "cardadmin/ProgramStart.h"

#include "platform/db/LockWait.h"
#include "suite/Language.h"
#include "suite/MainDatabaseOpen.h"
#include "cardadmin/frmSplash.h"

#include <QCoreApplication>

ProgramStart::ProgramStart(const QString &programFolder, QObject *parent)
    : QObject(parent),
      m_programFolder(programFolder),
      m_language(std::make_unique<Language>(programFolder))
{
}

void ProgramStart::nameApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("CardAdmin"));
    QCoreApplication::setApplicationName(QStringLiteral("CardAdmin"));
}

ProgramStart::~ProgramStart()
{
    delete m_main;
    delete m_splash;
}

bool ProgramStart::begin()
{
    ReadProgConfig(m_programFolder, m_config);
    if (!m_language->startUp(m_config)) {
        platform::showMessage(m_language->openFailureMessage());
        return false;
    }
    platform::ui::ApplyLayoutDirection(*m_language);
    platform::ApplyInterfaceLanguage(*m_language);
    // A table of the language database that cannot be read is said; its texts stay Turkish.
    if (!m_language->unreadTables().isEmpty())
        platform::showMessage(m_language->unreadTablesMessage());
    m_splash = new frmSplash;
    m_splash->setAttribute(Qt::WA_DeleteOnClose);
    platform::ui::TranslateForm(*m_language, m_splash);
    connect(m_splash, &frmSplash::finished, this, &ProgramStart::splashFinished);
    m_splash->show();
    return true;
}

void ProgramStart::splashFinished()
{
    if (m_main)
        return;
    m_main = new frmMain(m_programFolder, *m_language, m_config);
    m_main->setAttribute(Qt::WA_DeleteOnClose);
    if (m_loginHook)
        m_main->setLoginHook(m_loginHook);
    connect(m_main, &frmMain::ended, this, [this] { emit ended(0); });

    // The splash is gone before the main window's load shows the login.
    if (m_splash)
        m_splash->hide();
    // Until the main window is shown, a wait for another program's lock on the database is
    // said on the splash; the main window's own status takes over after the load.
    {
        const platform::db::LockWait::Observe onSplash([this](int waitedMs) { showLockWait(waitedMs); });
        m_loadResult = m_main->Form_Load();
    }
    switch (*m_loadResult) {
    case frmMain::LoadResult::Loaded:
        m_main->show();
        m_main->activateWindow();
        m_main->Form_Activate();
        endSplash();
        break;
    case frmMain::LoadResult::NoLogin:
        // The failed start: the main window closes before it was ever shown.
        endSplash();
        m_main->Form_Unload();
        break;
    case frmMain::LoadResult::NoDatabase:
        // The program ends without any shutdown step.
        endSplash();
        emit ended(1);
        break;
    }
}

void ProgramStart::showLockWait(int waitedMs)
{
    if (!m_splash)
        return;
    if (waitedMs < 0) {
        // The splash goes again with the wait, as before it (the login is not covered).
        m_splash->showWait(QString());
        m_splash->hide();
        return;
    }
    m_splash->showWait(MainDatabaseOpen::waitText(
        [this](const QString &text) { return m_language->Translate(text); }, waitedMs));
}

void ProgramStart::endSplash()
{
    if (m_splash)
        m_splash->close();
}
