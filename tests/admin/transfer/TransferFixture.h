#pragma once

// The transfer buttons as the main window builds them, on a temporary program folder with a
// started-up copy of the shipped main database, the settings page with its device list, the
// connect toggle, the reader link, the users and groups pages joined to the buttons as the
// main window joins them, and a fake reader line (loopback TCP and COM1 on a pseudo-terminal)
// holding user and group memories. The link starts down.

#include "admin/devices/DeviceList.h"
#include "admin/devices/DeviceSettingsOps.h"
#include "admin/devices/SettingsPage.h"
#include "admin/personnel/GroupsPage.h"
#include "admin/personnel/UsersPage.h"
#include "admin/transfer/TransferButtons.h"
#include "cardadmin/PageSelection.h"
#include "reader/link/LinkSettings.h"
#include "reader/link/LinkView.h"
#include "reader/link/ReaderCommands.h"
#include "reader/link/ReaderLink.h"
#include "suite/Devices.h"
#include "suite/Language.h"
#include "suite/MainData.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempFolder.h"
#include "tests/support/fake/FakeReader.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Readable failure output.
void PrintTo(const QString &text, std::ostream *os);

namespace transfertest {

enum class Via { Serial, Tcp };
std::string viaName(const ::testing::TestParamInfo<Via> &info);

// The settings page as the link's settings source and display.
class PageLinkAdapter : public reader::LinkSettings, public reader::LinkView {
public:
    explicit PageLinkAdapter(SettingsPage &page) : m_page(page) {}
    bool serialSelected() const override;
    int comPortIndex() const override;
    int baudIndex() const override;
    int parityIndex() const override;
    QString ipText() const override;
    QString tcpPortText() const override;
    QString deviceNumberText() const override;
    void showPortState(qint16 state) override;
    void showDeviceClock(const QString &) override {}

private:
    SettingsPage &m_page;
};

class TransferFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A reader in use on the fake line; dead: its TCP port has no listener.
    void addReader(int number, Via via, bool dead = false);
    // The reader chosen in the device list, as a click does (without closing the link).
    void selectReader(int number);
    // A user row; group 1 unless told.
    void addUser(qint64 id, qint64 card, qint64 password, const QString &first,
                 const QString &last, int group = 1);
    void setUserColumns(qint64 id, const QVariantMap &columns);
    void addRights(qint64 id, int device, bool entry, bool exit);
    // The users lists read again and the user with this ID shown in the page (the selected
    // user), as a click in the grid does.
    void selectUser(qint64 id);
    // Text typed into a field of a page, as the operator types it.
    static void type(QLineEdit *edit, const QString &text);
    // The access-limit editor this button opens gets "Gün 5" ticked and is closed from its
    // title bar, which leaves the change pending in the row.
    static void tickDayFiveAndCloseByTheTitleBar(QPushButton *opener);
    void run(const QString &sql, const QVariantList &params = {});
    // Rows of a query as text, one line a row, for comparing two states.
    QStringList rows(const QString &sql);

    QList<QByteArray> framesTo(const QByteArray &letters, int device) const;
    // Runs the event loop until done() holds or ms have passed.
    static bool waitFor(const std::function<bool()> &done, int ms);
    bool busy() const { return link->busy().isBusy(); }

    QTemporaryDir settingsDir;
    testsupport::TempFolder folder;
    testsupport::ScriptedPrompt prompt;
    testsupport::FakeReader fake;
    std::unique_ptr<Language> language;
    std::unique_ptr<MainData> data;
    Devices devices;
    std::unique_ptr<SettingsPage> page;
    QTableWidget table;
    std::unique_ptr<DeviceList> deviceList;
    std::unique_ptr<PageLinkAdapter> adapter;
    std::unique_ptr<reader::ReaderLink> link;
    std::unique_ptr<reader::ReaderCommands> commands;
    std::unique_ptr<DeviceSettingsOps> ops;
    std::unique_ptr<PageSelection> selection;
    std::unique_ptr<TransferButtons> buttons;
    // The main window's flags and its users and groups pages, at a window's size.
    short NewRecord = 0;
    short NewRecordGr = 0;
    short UserEditing = 0;
    std::unique_ptr<QWidget> window;
    UsersPage *usersPage = nullptr;
    GroupsPage *groupsPage = nullptr;

    // What the display showed.
    QString status = QStringLiteral("before");
    QStringList statuses;
    int progressValue = -1;
    int progressMaximum = -1;
    bool progressShown = false;
    std::vector<bool> progressShows;
    int connectRuns = 0;
};

} // namespace transfertest
