#pragma once

#include "suite/ProgConfig.h"
#include "cardadmin/frmMain.h"
#include "platform/db/LockWait.h"

#include <QObject>
#include <QPointer>

#include <memory>

class Language;
#include "cardadmin/frmSplash.h"

// The start of CardAdmin: the settings file and the language step, the splash window, the main
// window's load, after which the main window is shown and the splash goes. The load's stages
// before the login (the main database, the login table, a first start's password hashes) run
// while the splash is shown, from its first paint; the login comes once the splash's time is
// over and they are done, whichever is later. Says through ended() when the program is to end
// (a failed start or the main window's shutdown); the program folder is handed in so that a run
// can use any folder.
class ProgramStart : public QObject {
    Q_OBJECT
public:
    explicit ProgramStart(const QString &programFolder, QObject *parent = nullptr);
    ~ProgramStart() override;

    // The organisation and application names under which the per-user settings store keeps
    // CardAdmin's values: ~/.config/CardAdmin/CardAdmin.conf.
    static void nameApplication();

    // Used by the main window's login stage; the login dialog when none is set.
    void setLoginHook(frmMain::LoginHook hook) { m_loginHook = std::move(hook); }

    // Reads ProgConfig.cfg, runs the language step and shows the splash. False when the
    // language database cannot be opened: the message has been shown and the program ends.
    // A table of it that cannot be read is said, and the start goes on.
    bool begin();
    // The splash's time is over (or it was clicked): the load goes on to the login once its
    // stages before the login are done; they are run now when they have not begun.
    void splashFinished();

    frmSplash *splash() const { return m_splash; }
    frmMain *mainWindow() const { return m_main; }
    Language &language() { return *m_language; }
    ProgConfigRecord &config() { return m_config; }
    // The result of the main window's load, once it has run.
    std::optional<frmMain::LoadResult> loadResult() const { return m_loadResult; }

signals:
    // The program ends; exitCode 0 after a normal close.
    void ended(int exitCode);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Preparation { NotBegun, Running, Done };
    // The main window and its load's stages before the login, behind the splash.
    void prepare();
    // The load from the login on; the main window shown, or the program ended.
    void loadFromLogin();
    void endSplash();
    // Until the main window is shown, a wait for another program's lock on the database is
    // said on the splash; the main window's own status takes over after the load.
    platform::db::LockWait::Observe lockWaitOnSplash();
    // Told while the load waits for another program's database lock; -1 when it is over.
    void showLockWait(int waitedMs);
    // After the login the splash comes up again until the main window is shown: its long
    // database work runs aside meanwhile, the splash counting the seconds with a moving bar.
    void showLoadOnSplash();
    bool runLoadAside(const std::function<void()> &work);

    QString m_programFolder;
    ProgConfigRecord m_config;
    std::unique_ptr<Language> m_language;
    frmMain::LoginHook m_loginHook;
    QPointer<frmSplash> m_splash;
    QPointer<frmMain> m_main;
    std::optional<frmMain::LoadResult> m_loadResult;
    Preparation m_preparation = Preparation::NotBegun;
    bool m_splashOver = false;
    // The splash shows the load's work after the login.
    bool m_splashForLoad = false;
};
