#include "platform/ui/FormTranslation.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/WorkProgress.h"
#include "cardadmin/ProgramStart.h"

#include "platform/db/LockWait.h"
#include "suite/Language.h"
#include "suite/MainDatabaseOpen.h"
#include "cardadmin/frmSplash.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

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
    // The work before the login starts once the splash is on the screen.
    m_splash->installEventFilter(this);
    m_splash->show();
    return true;
}

bool ProgramStart::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_splash && event->type() == QEvent::Paint) {
        m_splash->removeEventFilter(this);
        // After this paint has reached the screen.
        QTimer::singleShot(0, this, &ProgramStart::prepare);
    }
    return QObject::eventFilter(watched, event);
}

void ProgramStart::prepare()
{
    if (m_preparation != Preparation::NotBegun)
        return;
    m_preparation = Preparation::Running;
    m_main = new frmMain(m_programFolder, *m_language, m_config);
    m_main->setAttribute(Qt::WA_DeleteOnClose);
    if (m_loginHook)
        m_main->setLoginHook(m_loginHook);
    m_main->setLoadAside([this](const std::function<void()> &work) { return runLoadAside(work); });
    connect(m_main, &frmMain::loggedIn, this, &ProgramStart::showLoadOnSplash);
    connect(m_main, &frmMain::ended, this, [this] { emit ended(0); });

    bool prepared = false;
    {
        const platform::db::LockWait::Observe onSplash = lockWaitOnSplash();
        prepared = m_main->LoadBeforeLogin();
    }
    m_preparation = Preparation::Done;
    if (!prepared) {
        // Said with the splash on the screen; the program ends without any shutdown step.
        m_loadResult = frmMain::LoadResult::NoDatabase;
        endSplash();
        emit ended(1);
        return;
    }
    // Clicks and ticks that closed the splash meanwhile only marked its time as over.
    if (m_splashOver)
        loadFromLogin();
}

void ProgramStart::splashFinished()
{
    if (m_splashOver)
        return;
    m_splashOver = true;
    switch (m_preparation) {
    case Preparation::NotBegun:
        prepare();
        break;
    case Preparation::Running:
        // The preparation goes on to the login when it is done.
        break;
    case Preparation::Done:
        if (!m_loadResult)
            loadFromLogin();
        break;
    }
}

void ProgramStart::loadFromLogin()
{
    // The splash is gone before the login shows.
    if (m_splash)
        m_splash->hide();
    {
        const platform::db::LockWait::Observe onSplash = lockWaitOnSplash();
        m_loadResult = m_main->LoadFromLogin();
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
        endSplash();
        emit ended(1);
        break;
    }
}

platform::db::LockWait::Observe ProgramStart::lockWaitOnSplash()
{
    return platform::db::LockWait::Observe([this](int waitedMs) { showLockWait(waitedMs); });
}

void ProgramStart::showLockWait(int waitedMs)
{
    if (!m_splash)
        return;
    if (waitedMs < 0) {
        m_splash->showWait(QString());
        // Once its time is over the splash goes again with the wait, as before it (the login
        // is not covered).
        if (m_splashOver && !m_splashForLoad)
            m_splash->hide();
        return;
    }
    m_splash->showWait(MainDatabaseOpen::waitText(
        [this](const QString &text) { return m_language->Translate(text); }, waitedMs));
}

void ProgramStart::showLoadOnSplash()
{
    if (!m_splash)
        return;
    m_splashForLoad = true;
    m_splash->showWork(m_language->Translate(QStringLiteral("BEKLEYİNİZ")) + QStringLiteral("... 0"));
    // On the screen before the load's next stage begins.
    platform::ui::WorkProgress::paintPending();
}

bool ProgramStart::runLoadAside(const std::function<void()> &work)
{
    QElapsedTimer working;
    working.start();
    const QString wait = m_language->Translate(QStringLiteral("BEKLEYİNİZ")) + QStringLiteral("... ");
    return platform::ui::WorkProgress::runAside(work, [this, &working, &wait] {
        if (m_splash && m_splashForLoad)
            m_splash->showWork(wait + QString::number(working.elapsed() / 1000));
    });
}

void ProgramStart::endSplash()
{
    if (m_splash)
        m_splash->close();
}
