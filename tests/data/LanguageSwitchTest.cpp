// The windows in every language: each caption has its row, the language menu retranslates the
// main window, and Arabic lays the program out right to left.
#include "tests/data/LanguageDb.h"
#include "tests/data/WindowCaptions.h"

#include "admin/devices/SettingsPage.h"
#include "admin/login/LoginState.h"
#include "admin/login/LoginTable.h"
#include "admin/login/frmPassword.h"
#include "admin/login/frmSetPassword.h"
#include "admin/personnel/LookupTableForm.h"
#include "admin/personnel/frmDevicePermissions.h"
#include "admin/personnel/frmParameter.h"
#include "admin/personnel/frmTimeZoneSettings.h"
#include "admin/records/reports/ReportDatabase.h"
#include "admin/records/reports/frmReports.h"
#include "admin/records/counters/frmAccessCounter.h"
#include "cardadmin/MainStartup.h"
#include "cardadmin/ProgramStart.h"
#include "cardadmin/frmMain.h"
#include "cardadmin/frmSplash.h"
#include "platform/ui/FormTranslation.h"
#include "suite/Language.h"
#include "suite/MainData.h"
#include "suite/ProgConfig.h"
#include "tests/support/AppDbFixture.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/SiteRows.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WindowFit.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

using platform::db::Recordset;

namespace {

constexpr qint32 AdminPassword = 2468;

// Records the key of every lookup by its Turkish text that the program makes meanwhile.
class LookupTrace {
public:
    LookupTrace()
    {
        keys().clear();
        Language::setTranslateTrace([](const QString &key) { keys().insert(key); });
    }
    ~LookupTrace() { Language::setTranslateTrace(nullptr); }

    static std::set<QString> &keys()
    {
        static std::set<QString> k;
        return k;
    }
};

frmMain::LoginHook loginAsAdmin()
{
    return appdb::loginAs(QStringLiteral("admin"), QString::number(AdminPassword));
}

// The main window started as the administrator in a program folder of its own.
class MainWindowLanguage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(settingsDir.isValid());
        appdb::startWithCleanSettings(settingsDir.path(), QStringLiteral("CardAdminLanguageTests"),
                                      AdminPassword, 7);
        ASSERT_TRUE(folder.copyFromProgram(QStringLiteral("TQ200IP_DB10.mdb")));
        ASSERT_TRUE(folder.copyFromProgram(Language::fileName()));
        ASSERT_TRUE(shipped.open());
    }

    void TearDown() override
    {
        start.reset();
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    // The program folder's database as a site's: the start-up's tables, then long lookup and
    // group names, users, rights and access records.
    bool fillSite()
    {
        MainData data(folder.path());
        Language language(folder.path());
        MainStartup startup(data, language);
        if (!startup.openConnection())
            return false;
        startup.openLoginTables();
        startup.runAfterLogin();
        return siterows::fill(data.MainConnection);
    }

    frmMain *run(int languageIndex = 0)
    {
        ProgConfigRecord config;
        config.LanguageIndex = qint16(languageIndex);
        if (!SaveProgConfig(folder.path(), config))
            return nullptr;
        start = std::make_unique<ProgramStart>(folder.path());
        start->setLoginHook(loginAsAdmin());
        if (!start->begin())
            return nullptr;
        start->splashFinished();
        return start->mainWindow();
    }

    // The wording of a caption in one language: its own row, else the row of its text.
    QString captionWording(const QString &form, const QString &key, const QString &turkish,
                           int index)
    {
        const QString column = Language::columnNames().at(index);
        Recordset rs;
        if (rs.open(shipped.db, QStringLiteral("Select * From ChPO Where FName = ? And OName = ?"),
                    Recordset::LockType::ReadOnly, {form, key})
            && !rs.eof())
            return rs.value(column).toString();
        return shipped.wording(turkish, column);
    }

    // The captions of a window, as it shows them now, that are not what the language's rows
    // give them, and the captions that have no row at all.
    QStringList wrongCaptions(QWidget *window, const QList<langdb::Caption> &turkish, int index)
    {
        const QString form = window->objectName();
        const QList<langdb::Caption> shown = langdb::windowCaptions(window);
        QStringList wrong;
        for (qsizetype i = 0; i < shown.size() && i < turkish.size(); ++i) {
            const langdb::Caption &c = shown[i];
            // Numbers and signs need no wording.
            if (!langdb::hasLetters(turkish[i].text))
                continue;
            if (c.key.isEmpty()) {
                wrong << QStringLiteral("%1: a control without a name shows \"%2\"").arg(form, c.text);
                continue;
            }
            // Labels that show data: the group's name and the report database's path.
            static const QStringList dataLabels = {QStringLiteral("frmDevicePermissions/lblGrupAdi"),
                                                   QStringLiteral("frmReports/lblCurrentDB")};
            if (dataLabels.contains(form + QLatin1Char('/') + c.key))
                continue;
            // A navigator's position: the wording of "Kayıt", ": " and the row number.
            if (c.key == QLatin1String("lblPosition")) {
                const QString prefix =
                    shipped.wording(QStringLiteral("Kayıt"), Language::columnNames().at(index))
                    + QStringLiteral(": ");
                if (!c.text.startsWith(prefix))
                    wrong << QStringLiteral("%1/%2 shows \"%3\"").arg(form, c.key, c.text);
                continue;
            }
            const QString expected = captionWording(form, c.key, turkish[i].text, index);
            if (expected.isEmpty())
                wrong << QStringLiteral("%1/%2 \"%3\": no row").arg(form, c.key, turkish[i].text);
            else if (c.text != expected)
                wrong << QStringLiteral("%1/%2 shows \"%3\", not \"%4\"").arg(form, c.key, c.text, expected);
        }
        return wrong;
    }

    QTemporaryDir settingsDir;
    testsupport::TempFolder folder;
    testsupport::ScriptedPrompt prompt;
    langdb::ShippedTables shipped;
    std::unique_ptr<ProgramStart> start;
};

// ---- Every window, every language ----

// Each language in turn, then back to Turkish.
constexpr int LanguageOrder[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0};

TEST_F(MainWindowLanguage, EachLanguageRetranslatesTheMainWindowWithNoTurkishCaptionLeft)
{
    LookupTrace trace;
    frmMain *window = run(0);
    ASSERT_NE(window, nullptr);
    const QList<langdb::Caption> turkish = langdb::windowCaptions(window);
    ASSERT_GT(turkish.size(), 100);
    const QStringList noRow = wrongCaptions(window, turkish, 0);
    EXPECT_TRUE(noRow.isEmpty()) << noRow.join(QStringLiteral("\n  ")).toStdString();

    for (const int index : LanguageOrder) {
        const QString column = Language::columnNames().at(index);
        SCOPED_TRACE(column.toStdString());
        window->mnuChangeLanguage[index]->trigger();
        ASSERT_EQ(langdb::windowCaptions(window).size(), turkish.size());
        QStringList wrong;
        for (const QString &w : wrongCaptions(window, turkish, index))
            if (!noRow.contains(w) && !w.endsWith(QLatin1String(": no row")))
                wrong << w;
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QStringLiteral("\n  ")).toStdString();
        // The link indicator keeps its texts in every language.
        EXPECT_EQ(window->settingsPage()->lblPortState->text(), QStringLiteral("Off-Line"));
        EXPECT_EQ(window->settingsPage()->cmdPortState->text(), QStringLiteral("Bağlan"));

        // The grids the switch recaptions: "ID" keeps its name everywhere; the access records
        // keep theirs until they are shown again.
        QStringList headers;
        for (QTableView *grid : {window->grdRecordsGroups, window->grdRecords, window->grdUsersAccess}) {
            const QAbstractItemModel *model = grid->model();
            for (int c = 0; model && c < model->columnCount(); ++c) {
                const QString shown = model->headerData(c, Qt::Horizontal).toString();
                if (shown.isEmpty() || shown == QLatin1String("ID"))
                    continue;
                // A header still in Turkish has a ChLS row whose wording here differs.
                const QString wording = shipped.wording(shown, column);
                if (!wording.isEmpty() && wording != shown)
                    headers << grid->objectName() + QLatin1Char('/') + shown;
            }
        }
        EXPECT_TRUE(headers.isEmpty()) << "Headers left in Turkish: "
                                       << headers.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(window->FlexReader->horizontalHeaderItem(1)->text(),
                  shipped.wording(QStringLiteral("Port Tipi"), column));
        EXPECT_EQ(window->FlexReader->horizontalHeaderItem(2)->text(),
                  shipped.wording(QStringLiteral("Aktif"), column));
    }

    // Every text looked up on the way has its row.
    ASSERT_TRUE(LookupTrace::keys().count(QStringLiteral("Port Tipi")));
    QStringList missing;
    for (const QString &key : LookupTrace::keys())
        if (!shipped.hasText(key))
            missing << key;
    EXPECT_TRUE(missing.isEmpty()) << "ChLS has no row for: "
                                   << missing.join(QStringLiteral(" | ")).toStdString();
}

// The windows that translate themselves as they open, opened as the main window opens them.
std::vector<std::unique_ptr<QWidget>> openWindows(frmMain *window, Language &language,
                                                  LoginTable &table, LoginState &state,
                                                  ReportDataEnvironment &reports)
{
    std::vector<std::unique_ptr<QWidget>> windows;
    auto report = std::make_unique<frmReports>(window->data(), language, reports);
    report->Form_Load();
    windows.push_back(std::move(report));
    windows.push_back(std::make_unique<frmPassword>(language, table, state));
    windows.push_back(std::make_unique<frmSetPassword>(language, table));
    auto splash = std::make_unique<frmSplash>();
    platform::ui::TranslateForm(language, splash.get());
    windows.push_back(std::move(splash));
    windows.push_back(std::make_unique<frmParameter>(language));
    windows.push_back(std::make_unique<frmDevicePermissions>(window->data(), language));
    windows.push_back(std::make_unique<frmTimeZoneSettings>(window->data().GroupsRecordset, language));
    for (const auto list : {LookupTableForm::Table::Departmanlar, LookupTableForm::Table::Bolumler,
                            LookupTableForm::Table::Sirketler, LookupTableForm::Table::KartTipleri})
        windows.push_back(
            std::make_unique<LookupTableForm>(list, window->data().MainConnection, language));
    return windows;
}

// The header captions of a window's grids, in a fixed order.
QStringList gridHeaders(QWidget *window)
{
    QStringList headers;
    for (const QTableView *grid : window->findChildren<QTableView *>()) {
        const QAbstractItemModel *model = grid->model();
        for (int c = 0; model && c < model->columnCount(); ++c)
            headers << grid->objectName() + QLatin1Char('/')
                           + model->headerData(c, Qt::Horizontal).toString();
    }
    return headers;
}

TEST_F(MainWindowLanguage, TheOtherWindowsOpenInEachLanguage)
{
    frmMain *window = run(0);
    ASSERT_NE(window, nullptr);
    Language &language = start->language();
    LoginTable table(window->data().ProgInitRecordset);
    LoginState state;
    ReportDataEnvironment reports(folder.path());
    std::vector<QList<langdb::Caption>> turkish;
    std::vector<QStringList> turkishHeaders;
    QStringList noRow;
    {
        const auto windows = openWindows(window, language, table, state, reports);
        for (const auto &w : windows) {
            turkish.push_back(langdb::windowCaptions(w.get()));
            turkishHeaders.push_back(gridHeaders(w.get()));
            noRow << wrongCaptions(w.get(), turkish.back(), 0);
        }
    }
    EXPECT_TRUE(noRow.isEmpty()) << noRow.join(QStringLiteral("\n  ")).toStdString();

    for (const int index : LanguageOrder) {
        SCOPED_TRACE(Language::columnNames().at(index).toStdString());
        window->mnuChangeLanguage[index]->trigger();
        const auto windows = openWindows(window, language, table, state, reports);
        QStringList wrong;
        for (std::size_t i = 0; i < windows.size(); ++i)
            for (const QString &w : wrongCaptions(windows[i].get(), turkish[i], index))
                if (!noRow.contains(w) && !w.endsWith(QLatin1String(": no row")))
                    wrong << w;
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QStringLiteral("\n  ")).toStdString();

        // Grid headers: none is left as Turkish shows it unless its row words it so ("ID").
        const QString column = Language::columnNames().at(index);
        QStringList headers;
        for (std::size_t i = 0; i < windows.size(); ++i) {
            const QStringList shown = gridHeaders(windows[i].get());
            ASSERT_EQ(shown.size(), turkishHeaders[i].size()) << windows[i]->objectName().toStdString();
            for (qsizetype k = 0; k < shown.size(); ++k) {
                const QString text = turkishHeaders[i].at(k).section(QLatin1Char('/'), 1);
                if (shown.at(k) == turkishHeaders[i].at(k) && text != QLatin1String("ID")
                    && shipped.wording(text, column) != text)
                    headers << windows[i]->objectName() + QLatin1Char('/') + shown.at(k);
            }
        }
        EXPECT_TRUE(headers.isEmpty()) << "Headers left in Turkish: "
                                       << headers.join(QStringLiteral(", ")).toStdString();
    }
}

// ---- Every window fits every language ----

// Shows a window as the program does and lists the captions it cuts and, in Arabic, whether
// it is mirrored: laid out right to left with no control at a fixed place.
QStringList fitFindings(QWidget *w, const QString &name, int languageIndex)
{
    w->show();
    // A layout request travels up one level a pass.
    for (int pass = 0; pass < 8; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QStringList findings;
    for (const QString &cut : testsupport::cutCaptions(w) + testsupport::overlaps(w))
        findings << name + QStringLiteral(": ") + cut;
    if (languageIndex == 2) {
        if (w->layoutDirection() != Qt::RightToLeft)
            findings << name + QStringLiteral(": not right to left");
        for (const QString &fixed : testsupport::fixedPlaces(w))
            findings << name + QStringLiteral(": ") + fixed + QStringLiteral(" stands at a fixed place");
    }
    return findings;
}

// Shows a window as FitToScreen sizes it on a screen of the given size and lists what the
// operator cannot see there: a window that has to scroll, a button outside the window.
QStringList offScreen(QWidget *w, const QString &name, const QSize &screen)
{
    // FitToScreen leaves this much of the screen to the frame and the title bar.
    const QSize room = screen - QSize(16, 48);
    w->resize(w->sizeHint().expandedTo(w->minimumSizeHint()).boundedTo(room));
    for (int pass = 0; pass < 8; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QStringList findings;
    for (const QScrollArea *area : w->findChildren<QScrollArea *>(Qt::FindDirectChildrenOnly)) {
        const int sideways = area->horizontalScrollBar()->maximum();
        const int down = area->verticalScrollBar()->maximum();
        if (sideways > 0 || down > 0)
            findings << QStringLiteral("%1: on a %2 x %3 screen the window scrolls %4 px sideways, %5 px down")
                            .arg(name)
                            .arg(screen.width())
                            .arg(screen.height())
                            .arg(sideways)
                            .arg(down);
    }
    for (QPushButton *button : w->findChildren<QPushButton *>()) {
        if (button->window() != w || !button->isVisible())
            continue;
        const QRect place(button->mapTo(w, QPoint(0, 0)), button->size());
        if (!w->rect().contains(place))
            findings << QStringLiteral("%1: \"%2\" (%3) at x = %4, y = %5 outside %6 x %7")
                            .arg(name, button->text(), testsupport::controlName(button))
                            .arg(place.x())
                            .arg(place.y())
                            .arg(w->width())
                            .arg(w->height());
    }
    return findings;
}

TEST_F(MainWindowLanguage, EveryWindowShowsItsCaptionsWholeAndArabicMirrorsIt)
{
    ASSERT_TRUE(fillSite());
    frmMain *window = run(0);
    ASSERT_NE(window, nullptr);
    Language &language = start->language();
    LoginTable table(window->data().ProgInitRecordset);
    LoginState state;
    ReportDataEnvironment reports(folder.path());
    window->show();
    for (const int index : LanguageOrder) {
        const QString column = Language::columnNames().at(index);
        window->mnuChangeLanguage[index]->trigger();
        QStringList findings;
        for (int tab = 0; tab < frmMain::PageCount; ++tab) {
            window->TabMain->setCurrentIndex(tab);
            findings << fitFindings(window, QStringLiteral("frmMain, page %1").arg(tab + 1), index);
        }
        for (const auto &w : openWindows(window, language, table, state, reports)) {
            findings << fitFindings(w.get(), w->objectName(), index);
            if (auto *report = qobject_cast<frmReports *>(w.get())) {
                // The report window fits a 1280 x 1024 screen with every button in reach.
                findings << offScreen(report, QStringLiteral("frmReports, page 1"), QSize(1280, 1024));
                report->TabReport->setCurrentIndex(1);
                findings << fitFindings(report, QStringLiteral("frmReports, page 2"), index);
                findings << offScreen(report, QStringLiteral("frmReports, page 2"), QSize(1280, 1024));
            }
        }
        frmAccessCounter counters(window->counterContext(),
                                  CounterBroadcastTarget{QHostAddress(QHostAddress::LocalHost), 0, 0});
        findings << fitFindings(&counters, counters.objectName(), index);
        EXPECT_TRUE(findings.isEmpty()) << column.toStdString() << ":\n  "
                                        << findings.join(QStringLiteral("\n  ")).toStdString();
    }
}

// ---- A switch leaves the window as a start shows it ----

// Lays out what waits to be laid out, as the event loop would.
void settleLayouts()
{
    for (int pass = 0; pass < 8; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
}

// What the main window shows that a language decides beyond its captions.
struct WindowState {
    QStringList parity;
    QStringList numbers;   // a user number as each grid shows it
    QList<int> deviceList; // the device list's width and its columns' widths
    QSize wanted;          // the size the window asks for

    bool operator==(const WindowState &) const = default;
};

void PrintTo(const WindowState &s, std::ostream *os)
{
    QStringList widths;
    for (const int w : s.deviceList)
        widths << QString::number(w);
    *os << (s.parity.join(u'/') + QStringLiteral(" | ") + s.numbers.join(u' ') + QStringLiteral(" | ")
            + widths.join(u' ') + QStringLiteral(" | %1x%2").arg(s.wanted.width()).arg(s.wanted.height()))
               .toStdString();
}

WindowState stateOf(frmMain *window)
{
    settleLayouts();
    WindowState state;
    const QComboBox *parity = window->settingsPage()->cmbParity;
    for (int i = 0; i < parity->count(); ++i)
        state.parity << parity->itemText(i);
    for (QTableView *grid : {window->grdRecords, window->grdUsersAccess, window->grdRecordsGroups,
                             window->grdAccessDatas}) {
        const auto *delegate = qobject_cast<const QStyledItemDelegate *>(grid->itemDelegate());
        state.numbers << (delegate ? delegate->displayText(qlonglong(705), grid->locale()) : QString());
    }
    state.deviceList << window->FlexReader->width();
    for (int c = 0; c < window->FlexReader->columnCount(); ++c)
        state.deviceList << window->FlexReader->columnWidth(c);
    state.wanted = window->sizeHint();
    return state;
}

struct SwitchCase {
    const char *name;
    int start;
    std::vector<int> switches; // the last is the language compared with a start in it
};

class LanguageRoundTrip : public MainWindowLanguage, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(LanguageRoundTrip, LeavesTheWindowAsAStartInTheLastLanguageShowsIt)
{
    const SwitchCase &c = GetParam();
    frmMain *window = run(c.switches.back());
    ASSERT_NE(window, nullptr);
    window->show();
    const WindowState fresh = stateOf(window);
    start.reset();

    window = run(c.start);
    ASSERT_NE(window, nullptr);
    window->show();
    settleLayouts();
    for (const int index : c.switches) {
        window->mnuChangeLanguage[index]->trigger();
        settleLayouts();
    }
    EXPECT_EQ(stateOf(window), fresh);
}

INSTANTIATE_TEST_SUITE_P(Switches, LanguageRoundTrip,
                         ::testing::Values(SwitchCase{"TurkishAfterRussian", 0, {9, 0}},
                                           SwitchCase{"TurkishAfterMacedonian", 0, {4, 0}},
                                           SwitchCase{"ArabicFromTurkish", 0, {2}},
                                           SwitchCase{"MacedonianAfterArabic", 2, {4}},
                                           SwitchCase{"EnglishAfterRussianAndArabic", 1, {9, 2, 1}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(MainWindowLanguage, ArabicShowsNumbersInArabicIndicDigits)
{
    frmMain *window = run(2);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(stateOf(window).numbers.value(0), QStringLiteral("٧٠٥"));
}

// The window sized for what it asks: no page scrolls sideways, the device list is as wide on
// every page and the users' rights grid shows every column whole.
TEST_F(MainWindowLanguage, EveryPageFitsTheWindowAndTheDeviceListKeepsItsWidth)
{
    frmMain *window = run(0);
    ASSERT_NE(window, nullptr);
    window->show();
    auto *area = qobject_cast<QScrollArea *>(window->centralWidget());
    ASSERT_NE(area, nullptr);
    for (const int index : LanguageOrder) {
        SCOPED_TRACE(Language::columnNames().at(index).toStdString());
        window->mnuChangeLanguage[index]->trigger();
        settleLayouts();
        window->resize(window->sizeHint());
        settleLayouts();
        const int listWidth = window->FlexReader->width();
        for (int tab = 0; tab < frmMain::PageCount; ++tab) {
            window->TabMain->setCurrentIndex(tab);
            settleLayouts();
            EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << "page " << tab + 1;
            EXPECT_EQ(window->FlexReader->width(), listWidth) << "page " << tab + 1;
        }
        window->TabMain->setCurrentIndex(2);
        settleLayouts();
        QTableView *rights = window->grdUsersAccess;
        int columns = 2 * rights->frameWidth();
        for (int c = 0; c < rights->horizontalHeader()->count(); ++c)
            columns += rights->horizontalHeader()->sectionSize(c);
        EXPECT_GE(rights->viewport()->width() + 2 * rights->frameWidth(), columns);
        window->TabMain->setCurrentIndex(0);
    }
}

// ---- Questions asked before a reader is reached ----

// The device page's plain commands look their texts up before they ask; declined, they
// reach no reader.
TEST_F(MainWindowLanguage, TheDeviceCommandsLookUpTextsThatHaveRows)
{
    LookupTrace trace;
    frmMain *window = run(1);
    ASSERT_NE(window, nullptr);
    for (const char *name : {"cmdSendRTC", "cmdTrigRelay", "cmdTrigBell", "cmdClearCounter"}) {
        auto *button = window->findChild<QPushButton *>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        prompt.answer(platform::PromptAnswer::No);
        button->click();
    }
    ASSERT_TRUE(LookupTrace::keys().count(QStringLiteral("Zil rölesi tetiklenemedi")));
    QStringList missing;
    for (const QString &key : LookupTrace::keys())
        if (!shipped.hasText(key))
            missing << key;
    EXPECT_TRUE(missing.isEmpty()) << "ChLS has no row for: "
                                   << missing.join(QStringLiteral(" | ")).toStdString();
}

// ---- Arabic ----

int menuX(frmMain *window, QMenu *menu)
{
    return window->menuBar()->actionGeometry(menu->menuAction()).x();
}

TEST_F(MainWindowLanguage, ArabicLaysTheProgramOutRightToLeft)
{
    frmMain *window = run(1);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->layoutDirection(), Qt::LeftToRight);
    EXPECT_LT(menuX(window, window->mnuFile), menuX(window, window->mnuLang));

    window->mnuChangeLanguage[2]->trigger();
    EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(window->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(window->TabMain->layoutDirection(), Qt::RightToLeft);
    // The menu bar starts at the right: "File" stands right of "Language".
    EXPECT_GT(menuX(window, window->mnuFile), menuX(window, window->mnuLang));

    window->mnuChangeLanguage[9]->trigger();
    EXPECT_EQ(window->layoutDirection(), Qt::LeftToRight);
    EXPECT_LT(menuX(window, window->mnuFile), menuX(window, window->mnuLang));
}

TEST_F(MainWindowLanguage, AProgramStartedInArabicIsRightToLeftFromTheSplash)
{
    ProgConfigRecord config;
    config.LanguageIndex = 2;
    ASSERT_TRUE(SaveProgConfig(folder.path(), config));
    start = std::make_unique<ProgramStart>(folder.path());
    start->setLoginHook(loginAsAdmin());
    ASSERT_TRUE(start->begin());
    ASSERT_NE(start->splash(), nullptr);
    EXPECT_EQ(start->splash()->layoutDirection(), Qt::RightToLeft);
    start->splashFinished();
    ASSERT_NE(start->mainWindow(), nullptr);
    EXPECT_EQ(start->mainWindow()->layoutDirection(), Qt::RightToLeft);
}

struct DirectionCase {
    int index;
    Qt::LayoutDirection direction;
};

class LanguageDirection : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(LanguageDirection, OnlyArabicIsRightToLeft)
{
    EXPECT_EQ(platform::ui::LayoutDirectionOf(GetParam().index), GetParam().direction);
}

INSTANTIATE_TEST_SUITE_P(Indexes, LanguageDirection,
                         ::testing::Values(DirectionCase{0, Qt::LeftToRight},
                                           DirectionCase{1, Qt::LeftToRight},
                                           DirectionCase{2, Qt::RightToLeft},
                                           DirectionCase{9, Qt::LeftToRight},
                                           DirectionCase{10, Qt::LeftToRight},
                                           DirectionCase{12, Qt::LeftToRight},
                                           DirectionCase{-1, Qt::LeftToRight}),
                         [](const auto &info) {
                             const int index = info.param.index;
                             return (index < 0 ? std::string("Minus") : std::string("Index"))
                                    + std::to_string(index < 0 ? -index : index);
                         });

} // namespace
