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
#include "admin/records/RecordsPage.h"
#include "admin/records/reports/ReportDatabase.h"
#include "admin/records/reports/frmReports.h"
#include "admin/records/counters/frmAccessCounter.h"
#include "cardadmin/MainStartup.h"
#include "cardadmin/ProgramStart.h"
#include "cardadmin/frmMain.h"
#include "cardadmin/frmSplash.h"
#include "platform/text/DisplayDate.h"
#include "platform/ui/FormTranslation.h"
#include "suite/Language.h"
#include "suite/MainData.h"
#include "suite/ProgConfig.h"
#include "tests/support/AppDbFixture.h"
#include "tests/support/ScreenOfSize.h"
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
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QSettings>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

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
    bool fillSite() { return fillAfterStartup(siterows::fill); }

    // The program folder's database with the start-up's tables, then the rows fill writes.
    bool fillAfterStartup(const std::function<bool(platform::db::Connection &)> &fill)
    {
        MainData data(folder.path());
        Language language(folder.path());
        MainStartup startup(data, language);
        if (!startup.openConnection())
            return false;
        startup.openLoginTables();
        startup.runAfterLogin();
        return fill(data.MainConnection);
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
    windows.push_back(std::make_unique<frmTimeZoneSettings>(window->data().GroupsRecordset, window->data().databasePath(), language));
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

// A list that cuts values of the rows in view while part of its width stays empty.
QStringList emptyWhileCut(QTableView *grid, const QString &name)
{
    const QHeaderView *header = grid->horizontalHeader();
    const QAbstractItemModel *model = grid->model();
    if (!model || model->rowCount() == 0)
        return {name + QStringLiteral(": the list shows no rows")};
    int last = grid->rowAt(grid->viewport()->height() - 1);
    if (last < 0)
        last = model->rowCount() - 1;
    int cut = 0;
    int cells = 0;
    for (int row = qMax(0, grid->rowAt(0)); row <= last; ++row)
        for (int column = 0; column < header->count(); ++column) {
            ++cells;
            const QModelIndex index = model->index(row, column);
            if (static_cast<QAbstractItemView *>(grid)->sizeHintForIndex(index).width()
                > header->sectionSize(column))
                ++cut;
        }
    const int empty = grid->viewport()->width() - header->length();
    if (cut == 0 || empty <= 0)
        return {};
    return {QStringLiteral("%1: %2 of %3 cells cut while %4 px of the list stay empty")
                .arg(name)
                .arg(cut)
                .arg(cells)
                .arg(empty)};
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
        findings << emptyWhileCut(counters.grdRecordsAC, QStringLiteral("frmAccessCounter/grdRecordsAC"));
        EXPECT_TRUE(findings.isEmpty()) << column.toStdString() << ":\n  "
                                        << findings.join(QStringLiteral("\n  ")).toStdString();
    }
}

// ---- On a 1280 x 1024 screen ----

void settleLayouts();

// The room the screen leaves a window (FitToScreen's).
QSize screenRoom()
{
    return QGuiApplication::primaryScreen()->availableGeometry().size() - QSize(16, 48);
}

// The width the grid's cells take to draw a text whole: the text and the style's margins.
int drawnWidth(const QTableView *grid, const QString &text)
{
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    return QFontMetrics(grid->font()).horizontalAdvance(text) + 2 * margin;
}

// Whether a grid's column holds dates and times (by its first row).
bool showsDates(const QTableView *grid, int column)
{
    const QAbstractItemModel *model = grid->model();
    return model && model->rowCount() > 0
           && model->index(0, column).data(Qt::EditRole).typeId() == QMetaType::QDateTime;
}

// The columns of dates a grid cuts: narrower than a date the language writes (every month, a
// morning and an afternoon), or not whole in view.
QStringList cutDates(QTableView *grid, const QString &name)
{
    QStringList cut;
    const QHeaderView *header = grid->horizontalHeader();
    const int view = grid->viewport()->width();
    bool dates = false;
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c) || !showsDates(grid, c))
            continue;
        dates = true;
        const QString caption = grid->model()->headerData(c, Qt::Horizontal).toString();
        for (const QString &date : platform::DisplayDateTimeSamples())
            if (drawnWidth(grid, date) > header->sectionSize(c)) {
                cut << QStringLiteral("%1: column \"%2\" (%3 px) cuts \"%4\" (%5 px)")
                           .arg(name, caption)
                           .arg(header->sectionSize(c))
                           .arg(date)
                           .arg(drawnWidth(grid, date));
                break;
            }
        const int at = header->sectionViewportPosition(c);
        if (at < 0 || at + header->sectionSize(c) > view)
            cut << QStringLiteral("%1: column \"%2\" at %3..%4 of a view %5 px wide")
                       .arg(name, caption)
                       .arg(at)
                       .arg(at + header->sectionSize(c))
                       .arg(view);
    }
    if (!dates)
        cut << name + QStringLiteral(": no column of dates");
    return cut;
}

// The columns of a grid cut at its first showing: where they all fit the view, any that is not
// whole; where they cannot (its window as wide as the screen allows), its dates, which are
// never the ones cut (the other columns give way or are scrolled), or in a grid without dates
// those that lie within the first view's width from where reading starts. A window narrower
// than the screen whose grid does not show every column should have grown.
QStringList cutColumns(QTableView *grid, const QString &name)
{
    QStringList cut;
    const QHeaderView *header = grid->horizontalHeader();
    const QAbstractItemModel *model = grid->model();
    if (!model || header->count() == 0)
        return {name + QStringLiteral(": no columns")};
    const int view = grid->viewport()->width();
    const bool fits = header->length() <= view;
    if (!fits && grid->window()->width() < screenRoom().width())
        cut << QStringLiteral("%1: the window (%2 px) did not grow for columns of %3 px")
                   .arg(name)
                   .arg(grid->window()->width())
                   .arg(header->length());
    bool dates = false;
    for (int c = 0; c < header->count(); ++c)
        dates = dates || showsDates(grid, c);
    if (!fits && dates)
        return cut + cutDates(grid, name);
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        if (!fits && header->sectionPosition(c) + header->sectionSize(c) > view)
            continue;
        const int at = header->sectionViewportPosition(c);
        if (at < 0 || at + header->sectionSize(c) > view)
            cut << QStringLiteral("%1: column \"%2\" at %3..%4 of a view %5 px wide")
                       .arg(name, model->headerData(c, Qt::Horizontal).toString())
                       .arg(at)
                       .arg(at + header->sectionSize(c))
                       .arg(view);
    }
    return cut;
}

// What the operator cannot see of a window: it scrolls, or a field, button or caption of it
// lies partly outside what it shows. Controls inside scrolling parts of their own (grids, a
// strip that scrolls) are those parts' matter.
QStringList outOfView(QWidget *window, const QString &name)
{
    QStringList findings;
    const auto *area = window->findChild<QScrollArea *>();
    if (!area)
        return {name + QStringLiteral(": no scroll area")};
    const int sideways = area->horizontalScrollBar()->maximum();
    const int down = area->verticalScrollBar()->maximum();
    if (sideways > 0 || down > 0)
        findings << QStringLiteral("%1: the window (%2 x %3) scrolls %4 px sideways, %5 px down")
                        .arg(name)
                        .arg(window->width())
                        .arg(window->height())
                        .arg(sideways)
                        .arg(down);
    const QWidget *view = area->viewport();
    for (QWidget *w : testsupport::shownControls(window)) {
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)
                             || qobject_cast<QComboBox *>(w) || w->inherits("QAbstractSpinBox")
                             || (qobject_cast<QLabel *>(w) && !qobject_cast<QLabel *>(w)->text().isEmpty());
        if (!control || !view->isAncestorOf(w))
            continue;
        bool inOwnScroller = false;
        for (QWidget *p = w->parentWidget(); p && p != area; p = p->parentWidget())
            inOwnScroller = inOwnScroller || p->inherits("QAbstractScrollArea");
        if (inOwnScroller)
            continue;
        const QRect place(w->mapTo(view, QPoint(0, 0)), w->size());
        if (!view->rect().contains(place))
            findings << QStringLiteral("%1: %2 at %3,%4 %5 x %6 outside the %7 x %8 it shows")
                            .arg(name, testsupport::controlName(w))
                            .arg(place.x())
                            .arg(place.y())
                            .arg(place.width())
                            .arg(place.height())
                            .arg(view->width())
                            .arg(view->height());
    }
    return findings;
}


// A fresh start in each language on a 1280 x 1024 screen, the windows sized as the program
// sizes them: every page shows each field, button and caption whole without scrolling; each
// grid of access records shows every column whole at its first showing wherever the screen
// has the room, and its dates whole where it has not (in Arabic too); the pass-counter list
// leaves no room empty while it cuts.
TEST_F(MainWindowLanguage, OnA1280ScreenEveryPageFieldButtonAndColumnIsWhole)
{
    if (!testsupport::onScreenOfSize(QSize(1280, 1024)))
        return;
    ASSERT_TRUE(fillSite());
    for (int index = 0; index < Language::columnNames().size() && index < 11; ++index) {
        const QString column = Language::columnNames().at(index);
        SCOPED_TRACE(column.toStdString());
        frmMain *window = run(index);
        ASSERT_NE(window, nullptr);
        settleLayouts();
        QStringList findings;
        for (int tab = 0; tab < frmMain::PageCount; ++tab) {
            window->TabMain->setCurrentIndex(tab);
            settleLayouts();
            const QString page = QStringLiteral("frmMain, page %1").arg(tab + 1);
            findings << outOfView(window, page) << testsupport::cutCaptions(window);
            if (tab == frmMain::RecordsPageIndex)
                findings << cutColumns(window->grdAccessDatas, page);
        }

        ReportDataEnvironment reports(folder.path());
        frmReports report(window->data(), start->language(), reports);
        report.Form_Load();
        report.show();
        settleLayouts();
        findings << outOfView(&report, QStringLiteral("frmReports"));
        report.cmdMakeReport->click();
        settleLayouts();
        findings << cutColumns(report.grdReports, QStringLiteral("frmReports, access report"));
        report.TabReport->setCurrentIndex(1);
        report.cmdMakeReportG->click();
        settleLayouts();
        findings << cutColumns(report.grdReportsG, QStringLiteral("frmReports, presence report"));
        findings << outOfView(&report, QStringLiteral("frmReports, page 2"));

        frmAccessCounter counters(window->counterContext(),
                                  CounterBroadcastTarget{QHostAddress(QHostAddress::LocalHost), 0, 0});
        counters.show();
        settleLayouts();
        findings << emptyWhileCut(counters.grdRecordsAC, QStringLiteral("frmAccessCounter/grdRecordsAC"));
        EXPECT_TRUE(findings.isEmpty()) << column.toStdString() << ":\n  "
                                        << findings.join(QStringLiteral("\n  ")).toStdString();
        start.reset();
    }
}

// ---- Windows that grow on a 1280 x 1024 screen, and what they keep in view ----

struct LanguageCase {
    const char *name;
    int language;
    int from = -1; // the language the program started in before a switch; -1: none
};

std::string caseName(const ::testing::TestParamInfo<LanguageCase> &info)
{
    return info.param.name;
}

void PrintTo(const LanguageCase &c, std::ostream *os)
{
    *os << c.name;
}

// Records of cards no user holds yet, as a first download leaves them: mornings and afternoons.
bool recordsOfUnknownCards(platform::db::Connection &db)
{
    for (int k = 0; k < 40; ++k)
        if (db.execute(QStringLiteral("INSERT INTO AccessDatas (ID, [Kart ID], [Cihaz ID], [Gecis Tipi], Tarih) "
                                      "VALUES (?, ?, 1, 1, ?)"),
                       {k + 1, 1200000000LL + k, QDateTime(QDate(2026, 5, 6), QTime(k % 2 ? 11 : 23, 57, 3))})
            < 0)
            return false;
    return true;
}

// Opens the report window with "Raporlar" on the records page, as the program shows it
// (modally), and runs inside it before closing it.
void inReportWindow(frmMain *window, const std::function<void(frmReports &)> &inside)
{
    bool ran = false;
    QTimer::singleShot(0, window, [&ran, &inside] {
        auto *report = qobject_cast<frmReports *>(QApplication::activeModalWidget());
        if (!report) {
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        settleLayouts();
        inside(*report);
        ran = true;
        report->cmdClose[0]->click();
    });
    window->recordsPage()->cmdReportLogs->click();
    EXPECT_TRUE(ran) << "the report window did not show";
}

// The main window on the records page, in a case's language (after a switch to it where the
// case says so), over the rows fill writes.
class WindowInLanguage : public MainWindowLanguage, public ::testing::WithParamInterface<LanguageCase> {
protected:
    frmMain *onRecordsPage(const std::function<bool(platform::db::Connection &)> &fill)
    {
        const LanguageCase &c = GetParam();
        frmMain *window = fillAfterStartup(fill) ? run(c.from >= 0 ? c.from : c.language) : nullptr;
        if (!window)
            return nullptr;
        settleLayouts();
        window->TabMain->setCurrentIndex(frmMain::RecordsPageIndex);
        settleLayouts();
        if (c.from >= 0) {
            window->mnuChangeLanguage[c.language]->trigger();
            settleLayouts();
        }
        return window;
    }
};

class DatesInLanguage : public WindowInLanguage {};

// The records page and the access report over a site's long names, at a start in a language and
// after a switch to it: their grids are wider than their windows, and their dates show whole
// all the same, as wide as the widest the language writes, morning and afternoon: the other
// columns give way or are scrolled.
TEST_P(DatesInLanguage, ShowWholeWhereTheGridIsWiderThanItsWindow)
{
    if (!testsupport::onScreenOfSize(QSize(1280, 1024)))
        return;
    frmMain *window = onRecordsPage(siterows::fill);
    ASSERT_NE(window, nullptr);
    QTableView *records = window->grdAccessDatas;
    ASSERT_GT(records->sizeHint().width(), records->width()) << "the grid fits its window";
    QStringList findings = cutDates(records, QStringLiteral("records page"));
    inReportWindow(window, [&findings](frmReports &report) {
        report.cmdMakeReport->click();
        settleLayouts();
        findings << cutDates(report.grdReports, QStringLiteral("access report"));
    });
    EXPECT_TRUE(findings.isEmpty()) << findings.join(QStringLiteral("\n  ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Languages, DatesInLanguage,
    ::testing::Values(LanguageCase{"Albanian", 5}, LanguageCase{"AlbanianFromTurkish", 5, 0},
                      LanguageCase{"Malay", 10}, LanguageCase{"MalayFromTurkish", 10, 0},
                      LanguageCase{"Macedonian", 4}, LanguageCase{"Spanish", 6}, LanguageCase{"Polish", 7},
                      LanguageCase{"Russian", 9}, LanguageCase{"Arabic", 2}, LanguageCase{"English", 1},
                      LanguageCase{"TurkishFromAlbanian", 0, 5}),
    caseName);

class ReportWindowInLanguage : public WindowInLanguage {};

// "Rapor Oluştur" over a site's records widens the report window for the report's columns; the
// window stays on the screen, the right-to-left one too.
TEST_P(ReportWindowInLanguage, GrowsForItsReportWithinTheScreen)
{
    if (!testsupport::onScreenOfSize(QSize(1280, 1024)))
        return;
    frmMain *window = onRecordsPage(siterows::fill);
    ASSERT_NE(window, nullptr);
    inReportWindow(window, [](frmReports &report) {
        const int before = report.width();
        report.cmdMakeReport->click();
        settleLayouts();
        EXPECT_GT(report.width(), before);
        const QRect screen = report.screen()->availableGeometry();
        const QRect frame = report.frameGeometry();
        EXPECT_TRUE(screen.contains(frame))
            << "the window at " << frame.x() << ".." << frame.right() << ", " << frame.y() << ".."
            << frame.bottom() << " on a screen of " << screen.width() << " x " << screen.height();
    });
}

INSTANTIATE_TEST_SUITE_P(Languages, ReportWindowInLanguage,
                         ::testing::Values(LanguageCase{"Arabic", 2}, LanguageCase{"Turkish", 0},
                                           LanguageCase{"Malay", 10}),
                         caseName);

class PageChangesInLanguage : public WindowInLanguage {};

// Fourteen changes between the device page and the records page, whose grid asks for more than
// the screen gives in some languages: once the window fits what the pages ask, a page change
// leaves its size as it is.
TEST_P(PageChangesInLanguage, LeaveTheMainWindowsSizeAsItIs)
{
    if (!testsupport::onScreenOfSize(QSize(1280, 1024)))
        return;
    frmMain *window = onRecordsPage(recordsOfUnknownCards);
    ASSERT_NE(window, nullptr);
    const QSize fitted = window->size();
    QStringList changed;
    for (int change = 1; change <= 14; ++change) {
        window->TabMain->setCurrentIndex(change % 2 ? 0 : frmMain::RecordsPageIndex);
        settleLayouts();
        if (window->size() != fitted)
            changed << QStringLiteral("%1 x %2 after change %3")
                           .arg(window->width())
                           .arg(window->height())
                           .arg(change);
    }
    EXPECT_TRUE(changed.isEmpty()) << "fitted at " << fitted.width() << " x " << fitted.height() << ", then "
                                   << changed.join(QStringLiteral(", ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Languages, PageChangesInLanguage,
    ::testing::Values(LanguageCase{"Turkish", 0}, LanguageCase{"English", 1}, LanguageCase{"Arabic", 2},
                      LanguageCase{"Bosnian", 3}, LanguageCase{"Macedonian", 4}, LanguageCase{"Albanian", 5},
                      LanguageCase{"Spanish", 6}, LanguageCase{"Polish", 7}, LanguageCase{"Romanian", 8},
                      LanguageCase{"Russian", 9}, LanguageCase{"Malay", 10}),
    caseName);

class CounterWindowInLanguage : public WindowInLanguage {};

// The pass-counter window opened as the main window opens it, over a site's users: where its
// list cuts a column, the window is as wide as the screen allows.
TEST_P(CounterWindowInLanguage, OpensWideEnoughForItsColumns)
{
    if (!testsupport::onScreenOfSize(QSize(1280, 1024)))
        return;
    frmMain *window = onRecordsPage(siterows::fill);
    ASSERT_NE(window, nullptr);
    QPointer<frmAccessCounter> counters;
    frmAccessCounter::open(counters, window->counterContext(), QString(),
                           CounterBroadcastTarget{QHostAddress(QHostAddress::LocalHost), 0, 0});
    ASSERT_FALSE(counters.isNull());
    settleLayouts();
    const QTableView *list = counters->grdRecordsAC;
    const int cut = list->horizontalHeader()->length() - list->viewport()->width();
    if (cut > 0)
        EXPECT_GE(counters->width(), screenRoom().width())
            << "the list cuts " << cut << " px of its columns in a window " << counters->width() << " px wide";
    counters->close();
}

INSTANTIATE_TEST_SUITE_P(Languages, CounterWindowInLanguage,
                         ::testing::Values(LanguageCase{"Turkish", 0}, LanguageCase{"English", 1},
                                           LanguageCase{"Arabic", 2}, LanguageCase{"Bosnian", 3},
                                           LanguageCase{"Macedonian", 4}, LanguageCase{"Romanian", 8}),
                         caseName);

// ---- A switch leaves the window as a start shows it ----

// Lays out what waits to be laid out, as the event loop would.
void settleLayouts()
{
    // Twice: a paint that widens a column asks the window to grow after it.
    for (int round = 0; round < 2; ++round) {
        for (int pass = 0; pass < 8; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// What the main window shows that a language decides beyond its captions.
struct WindowState {
    QStringList parity;
    QStringList numbers;   // a user number as each grid shows it
    QList<int> deviceList; // the device list's width and its columns' widths
    QList<int> strip;      // the clock's width and where the pages begin
    QSize wanted;          // the size the window asks for

    bool operator==(const WindowState &) const = default;
};

void PrintTo(const WindowState &s, std::ostream *os)
{
    QStringList widths;
    for (const int w : s.deviceList + s.strip)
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
    state.strip << window->lblPCRTC->width() << window->frSettings[0]->mapTo(window, QPoint(0, 0)).x();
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
    // The clock's widest text fits its label, which stays in the strip beside the pages.
    QFont bold = window->lblPCRTC->font();
    bold.setBold(true);
    const QRect clock(window->lblPCRTC->mapTo(window, QPoint(0, 0)), window->lblPCRTC->size());
    for (const QString &time : platform::DisplayDateTimeSamples())
        EXPECT_GE(clock.width(), QFontMetrics(bold).horizontalAdvance(time)) << time.toStdString();
    const QWidget *page = window->frSettings[0];
    const int pageLeft = page->mapTo(window, QPoint(0, 0)).x();
    const int pageRight = pageLeft + page->width();
    if (window->layoutDirection() == Qt::RightToLeft)
        EXPECT_GT(clock.left(), pageRight);
    else
        EXPECT_LT(clock.right(), pageLeft);
}

INSTANTIATE_TEST_SUITE_P(Switches, LanguageRoundTrip,
                         ::testing::Values(SwitchCase{"TurkishAfterRussian", 0, {9, 0}},
                                           SwitchCase{"TurkishAfterMacedonian", 0, {4, 0}},
                                           SwitchCase{"ArabicFromTurkish", 0, {2}},
                                           SwitchCase{"MacedonianAfterArabic", 2, {4}},
                                           SwitchCase{"EnglishAfterRussianAndArabic", 1, {9, 2, 1}},
                                           SwitchCase{"AlbanianFromTurkish", 0, {5}},
                                           SwitchCase{"EnglishFromTurkish", 0, {1}},
                                           SwitchCase{"MalayFromAlbanian", 5, {10}},
                                           SwitchCase{"TurkishAfterAlbanian", 5, {0}},
                                           SwitchCase{"BosnianFromTurkish", 0, {3}},
                                           SwitchCase{"SpanishFromTurkish", 0, {6}},
                                           SwitchCase{"PolishFromTurkish", 0, {7}},
                                           SwitchCase{"RomanianFromTurkish", 0, {8}},
                                           SwitchCase{"RussianFromMalay", 10, {9}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(MainWindowLanguage, ArabicShowsNumbersInArabicIndicDigits)
{
    frmMain *window = run(2);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(stateOf(window).numbers.value(0), QStringLiteral("٧٠٥"));
}

// Where a label draws its text, in the window: the columns that hold ink.
QRect inkOf(QLabel *label)
{
    const QImage image = label->grab().toImage();
    const QRgb ground = image.pixel(0, 0);
    int left = image.width();
    int right = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != ground) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
    const QPoint at = label->mapTo(label->window(), QPoint(0, 0));
    return right < 0 ? QRect() : QRect(at.x() + left, at.y(), right - left + 1, label->height());
}

// The room between the count of users on the device page, as drawn, and its caption's place,
// on the side the language reads from: negative when the count stands on the other side.
int gapToCaption(frmMain *window)
{
    auto *caption = window->settingsPage()->findChild<QLabel *>(QStringLiteral("lblTotalPersonelCaption"));
    if (!caption)
        return -1000;
    const QRect c(caption->mapTo(window, QPoint(0, 0)), caption->size());
    const QRect n = inkOf(window->settingsPage()->lblTotalPersonel);
    return window->layoutDirection() == Qt::RightToLeft ? c.left() - (n.right() + 1)
                                                         : n.left() - (c.right() + 1);
}

// The count of users stands beside its caption and is written in the digits the grids use,
// at a start and after a switch.
TEST_F(MainWindowLanguage, TheCardCountStandsBesideItsCaptionInTheGridsDigits)
{
    ASSERT_TRUE(fillSite());
    frmMain *window = run(2);
    ASSERT_NE(window, nullptr);
    window->show();
    settleLayouts();
    const int users = window->data().UsersRecordset.recordCount();
    ASSERT_GT(users, 99);
    const QString arabic = QLocale(QStringLiteral("ar")).toString(users);
    EXPECT_EQ(window->settingsPage()->lblTotalPersonel->text(), arabic);
    EXPECT_GE(gapToCaption(window), 0);
    EXPECT_LE(gapToCaption(window), 20);

    window->mnuChangeLanguage[0]->trigger();
    settleLayouts();
    EXPECT_EQ(window->settingsPage()->lblTotalPersonel->text(), QString::number(users));
    EXPECT_GE(gapToCaption(window), 0);
    EXPECT_LE(gapToCaption(window), 20);
    window->mnuChangeLanguage[2]->trigger();
    settleLayouts();
    EXPECT_EQ(window->settingsPage()->lblTotalPersonel->text(), arabic);
    EXPECT_LE(gapToCaption(window), 20);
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
