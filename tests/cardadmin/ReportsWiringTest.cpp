// The main window's report entries: the menu "Raporlar" opens the report window modally,
// and "Personel Listesi" prints every user of the main database.

#include "admin/personnel/frmParameter.h"
#include "admin/records/reports/frmReports.h"
#include "platform/db/Recordset.h"
#include "platform/grid/RecordsetModel.h"
#include "cardadmin/frmMain.h"
#include "suite/Language.h"
#include "suite/ProgConfig.h"
#include "tests/admin/records/reports/PdfText.h"
#include "tests/support/AppDbFixture.h"
#include "tests/support/HeldDatabase.h"
#include "tests/support/TempFolder.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QProgressBar>
#include <QApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// One loaded main window for the suite: its load is the slow part.
class ReportsWiring : public ::testing::Test {
protected:
    // The order of the members matters: the language is built from the folder's path, and the
    // window, declared last, is destroyed before the folder, language and configuration it was
    // given.
    struct Run {
        QTemporaryDir settings;
        testsupport::TempFolder folder;
        Language language{folder.path()};
        ProgConfigRecord config;
        std::unique_ptr<frmMain> window;
    };

    static void SetUpTestSuite()
    {
        run = new Run;
        appdb::isolateSettings(run->settings.path());
        // Leaving early, here or after a failed load, keeps the window null, and SetUp then fails
        // each test instead of letting it use a missing window.
        if (!run->folder.copyFromProgram(QStringLiteral("TQ200IP_DB10.mdb"))
            || !run->folder.copyFromProgram(QStringLiteral("TQ-200_Lang.mdb")) || !run->language.open())
            return;
        run->window = std::make_unique<frmMain>(run->folder.path(), run->language, run->config);
        // Has to be set before Form_Load, so that the load does not wait for someone to log in.
        run->window->setLoginHook([](Language &, LoginTable &, LoginState &, QWidget *) { return true; });
        if (run->window->Form_Load() != frmMain::LoadResult::Loaded) {
            run->window.reset();
            return;
        }
        // User 7 goes in before user 3, so a list in the order of insertion would differ from one
        // by ID. The totals of 2 checked below also need these to be the only users.
        for (const QVariantList &user : {QVariantList{7, 700, QStringLiteral("Zeki"), QStringLiteral("Er")},
                                         QVariantList{3, 300, QStringLiteral("Oya"), QStringLiteral("Tan")}})
            EXPECT_GE(run->window->data().MainConnection.execute(
                          QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi) VALUES (?,?,?,?)"), user), 0);
    }
    static void TearDownTestSuite()
    {
        delete run;
        run = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(run->window);
        window = run->window.get();
        folder = &run->folder;
    }

    // Shared by the tests of the suite, so a hook or output set on the window in one test is still
    // there in the next unless it is put back.
    static inline Run *run = nullptr;
    frmMain *window = nullptr;
    testsupport::TempFolder *folder = nullptr;
};

TEST_F(ReportsWiring, MenuShowsTheReportWindowModally)
{
    ASSERT_TRUE(window->mnuReports->isEnabled());
    QString shown;
    // Queued before the trigger, which returns only once the modal window is closed. If none is
    // open, the name stays empty and the comparison fails.
    QTimer::singleShot(0, window, [&shown] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        shown = modal->objectName();
        modal->close();
    });
    window->mnuReports->trigger();
    EXPECT_EQ(shown, QStringLiteral("frmReports"));
    // One window object for the whole run.
    EXPECT_EQ(&window->reportsWindow(), &window->reportsWindow());
}

TEST_F(ReportsWiring, PersonnelListPrintsEveryUserById)
{
    ASSERT_TRUE(pdftext::available());
    pdftext::Collector collector(folder->path());
    window->reportOutput = collector.output();
    // A value the print has to change: with 0 already there, the check after the click would prove
    // nothing.
    window->UserEditing = -1;
    ASSERT_NE(window->cmdPrint, nullptr);
    window->cmdPrint->click();
    EXPECT_EQ(window->UserEditing, 0);
    ASSERT_EQ(collector.texts.size(), 1);
    const QString text = collector.texts.first();
    EXPECT_EQ(collector.titles.first(), QStringLiteral("Genel Personel Listesi"));
    EXPECT_TRUE(text.contains(QStringLiteral("Geçiş Grubu:")));
    const qsizetype oya = text.indexOf(QStringLiteral("Oya"));
    const qsizetype zeki = text.indexOf(QStringLiteral("Zeki"));
    // A missing name gives -1, so these two checks together prove that both names are printed and
    // that ID 3 comes before ID 7.
    EXPECT_GE(oya, 0);
    EXPECT_GT(zeki, oya);
    // The line end in the pattern keeps a total such as 20 from matching.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral(R"(Toplam Personel:\s*2\s*$)"),
                                                 QRegularExpression::MultilineOption)));
}

// While the list is drawn, the main window shows its bar with the users drawn so far; the bar
// goes once the list is drawn.
TEST_F(ReportsWiring, PersonnelListShowsHowFarItIsDrawn)
{
    ASSERT_TRUE(pdftext::available());
    pdftext::Collector collector(folder->path());
    const ReportOutput file = collector.output();
    const ReportOutput before = window->reportOutput;
    QList<int> barWhileDrawing;
    // Stands between the program and the file output: it hands on a copy of the report whose
    // progress callback also notes the state of the bar.
    window->reportOutput = [&](const PrintedReport &report) {
        // What the bar shows after each row the report draws.
        PrintedReport watched = report;
        watched.progress = [&, told = report.progress](int drawn) {
            // The report's own callback goes first, since it moves the bar; read before it, the
            // bar would still show the previous row.
            if (told)
                told(drawn);
            // A hidden bar is noted as -1. isHidden tells the bar's own state, while isVisible
            // would also be false when the main window is not shown.
            barWhileDrawing << (window->PrBar->isHidden() ? -1 : window->PrBar->value());
        };
        file(watched);
    };

    window->cmdPrint->click();

    window->reportOutput = before;
    ASSERT_EQ(collector.texts.size(), 1);
    // With two users, the bar stands at 1 after the first row and is already hidden after the
    // second, which gives 1, -1.
    EXPECT_EQ(barWhileDrawing, (QList<int>{1, -1}));
    EXPECT_EQ(window->PrBar->maximum(), 2);
    EXPECT_TRUE(window->PrBar->isHidden());
}

// The users are read off the window's thread: while another program's lock holds them back,
// the main window paints with its bar shown, takes no input and shows the busy cursor; the
// list is printed once they are read, the window no longer busy.
TEST_F(ReportsWiring, PersonnelListIsReadAsideWhileTheWindowPaintsItsBar)
{
    ASSERT_TRUE(pdftext::available());
    pdftext::Collector collector(folder->path());
    const ReportOutput before = window->reportOutput;
    // Starts as true, so a report that is never printed fails the check.
    bool busyWhilePrinted = true;
    window->reportOutput = [&, file = collector.output()](const PrintedReport &report) {
        busyWhilePrinted = QApplication::overrideCursor() != nullptr || !window->cmdPrint->isEnabled();
        file(report);
    };
    // A hidden window gets no paint events, and the lock is released from a paint.
    window->show();
    testsupport::BusyTimeout wait(5000);
    testsupport::HeldDatabase other(window->data().databasePath());
    ASSERT_TRUE(other.held());
    int paintsWhileHeld = 0;
    // These three start at the values that fail, so a run without a paint under the lock cannot
    // pass.
    bool barShown = false;
    bool inputTaken = true;
    bool busyCursor = false;
    testsupport::PaintWatch painted([&](QWidget *) {
        if (!other.held())
            return;
        ++paintsWhileHeld;
        barShown = window->PrBar->isVisible();
        inputTaken = window->cmdPrint->isEnabled();
        busyCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        // Released only after the state is noted, so that the waiting read can go on; without such
        // a paint the lock would stay for the whole wait.
        other.release();
    });
    painted.watch(window);

    window->cmdPrint->click();

    window->reportOutput = before;
    window->hide();
    EXPECT_GT(paintsWhileHeld, 0);
    EXPECT_TRUE(barShown);
    EXPECT_FALSE(inputTaken);
    EXPECT_TRUE(busyCursor);
    EXPECT_FALSE(busyWhilePrinted);
    ASSERT_EQ(collector.texts.size(), 1);
    EXPECT_TRUE(collector.texts.first().contains(QRegularExpression(QStringLiteral(R"(Toplam Personel:\s*2\s*$)"),
                                                                  QRegularExpression::MultilineOption)));
    EXPECT_TRUE(window->PrBar->isHidden());
    EXPECT_TRUE(window->cmdPrint->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ReportsWiring, PersonPickerOffersTheUsersAndReturnsTheChosenId)
{
    frmReports &reports = window->reportsWindow();
    reports.Form_Load();
    QString caption;
    int offered = -1;
    // The hook acts as the operator in the picker: it moves the search to a row and then presses
    // select, which takes the row the recordset stands on.
    window->pickerHook = [&](frmParameter &picker) {
        caption = picker.windowTitle();
        offered = picker.cmbSearchCriter->count();
        platform::db::Recordset *users = picker.datSearch->recordset();
        ASSERT_NE(users, nullptr);
        EXPECT_TRUE(users->find(QStringLiteral("ID=3"), platform::db::Recordset::FindStart::FirstRow));
        picker.cmdSelect_Click();
    };
    reports.chkAllPersonel->click();
    reports.cmdAra_Click();
    EXPECT_EQ(caption, QStringLiteral("Personel Arama"));
    EXPECT_GT(offered, 4);
    EXPECT_EQ(reports.lblPersonelAdi->text(), QStringLiteral("Oya Tan"));
    EXPECT_EQ(reports.ReportPersonList->value(QStringLiteral("ID")).toInt(), 3);

    // Closed without a pick, or a pick while the search stands past its last row: nothing
    // changes, the list stays on the person shown.
    const std::function<void(frmParameter &)> noPerson[] = {
        [](frmParameter &picker) { picker.cmdClose_Click(); },
        [](frmParameter &picker) {
            // The search reports true though no user has ID 999: the result says that it ran, not
            // that it found a row. The miss leaves the recordset past its end, with no row to
            // select.
            EXPECT_TRUE(picker.datSearch->recordset()->find(QStringLiteral("ID=999"),
                                                            platform::db::Recordset::FindStart::FirstRow));
            picker.cmdSelect_Click();
        }};
    // Both rounds start with user 3 still chosen from the pick above, so an unchanged name and ID
    // show that nothing was taken over.
    for (const auto &hook : noPerson) {
        window->pickerHook = hook;
        reports.cmdAra_Click();
        EXPECT_EQ(reports.lblPersonelAdi->text(), QStringLiteral("Oya Tan"));
        EXPECT_EQ(reports.ReportPersonList->value(QStringLiteral("ID")).toInt(), 3);
    }
    window->pickerHook = nullptr;
}

// The keypad code is a secret: the picker neither shows it nor searches by it.
TEST_F(ReportsWiring, PersonPickerLeavesTheKeypadCodeOut)
{
    frmReports &reports = window->reportsWindow();
    reports.Form_Load();
    QStringList criteria;
    QStringList columns;
    window->pickerHook = [&](frmParameter &picker) {
        for (int i = 0; i < picker.cmbSearchCriter->count(); ++i)
            criteria << picker.cmbSearchCriter->itemText(i);
        // Read from the model and not from a view, so a column that a grid merely hides would
        // still be found.
        const QAbstractItemModel *model = picker.datSearch;
        for (int c = 0; c < model->columnCount(); ++c)
            columns << model->headerData(c, Qt::Horizontal).toString();
        picker.cmdClose_Click();
    };
    reports.chkAllPersonel->click();
    reports.cmdAra_Click();
    // The two entries that must be there prove that the lists were filled; if the hook had not
    // run, the two absences below would pass on empty lists.
    EXPECT_TRUE(criteria.contains(QStringLiteral("Adi")));
    EXPECT_TRUE(columns.contains(QStringLiteral("Kart ID")));
    EXPECT_FALSE(criteria.contains(QStringLiteral("Sifre")));
    EXPECT_FALSE(columns.contains(QStringLiteral("Sifre")));
    // The hook refers to this test's local lists, and the window outlives them.
    window->pickerHook = nullptr;
}

} // namespace
