// The report window over the fixture database: its starting state, the all-boxes and date
// boxes, the lists shared by both tabs, the person picker, the database choice with the file
// dialog, the runs of both reports and their printed reports read back from PDF files.

#include "admin/records/reports/PersonnelListReport.h"
#include "admin/records/reports/frmReports.h"
#include "platform/clock/Clock.h"
#include "platform/db/Recordset.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/text/DisplayDate.h"
#include "suite/Language.h"
#include "suite/MainData.h"
#include "tests/admin/records/reports/PdfText.h"
#include "tests/admin/records/reports/PreviewWatch.h"
#include "tests/admin/records/reports/ReportDbFixture.h"
#include "tests/support/AppDbFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/HeldDatabase.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLocale>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableView>
#include <QTimeEdit>
#include <QToolBar>

#include <gtest/gtest.h>

using platform::db::Recordset;

namespace {

QVariantList english(const QString &turkce, const QString &text)
{
    return {turkce, text};
}

QVariantList caption(const QString &control, const QString &turkce, const QString &text)
{
    return {QStringLiteral("frmReports"), control, turkce, text};
}

// The file dialog's question, recorded, answered from a queue.
class FilePrompt : public testsupport::ScriptedPrompt {
public:
    QString openFileName(const QString &title, const QString &dir, const QString &filter) override
    {
        dirs << dir;
        filters << filter;
        return ScriptedPrompt::openFileName(title, dir, filter);
    }
    QStringList dirs;
    QStringList filters;
};

// "ID@dd HH:mm:ss" of every detail row of a printed access report, in order.
QStringList printedAccessRows(const QString &text)
{
    static const QRegularExpression row(QStringLiteral(
        R"(^(\d+) (\d+) .*?(\d\d)\.03\.2024(?: (\d\d:\d\d:\d\d))?$)"));
    QStringList rows;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = row.match(line.simplified());
        if (m.hasMatch())
            rows << m.captured(1) + QLatin1Char('@') + m.captured(3) + QLatin1Char(' ')
                        + (m.captured(4).isEmpty() ? QStringLiteral("00:00:00") : m.captured(4));
    }
    return rows;
}

// The report footer: the caption and the number after it on one line.
bool hasTotal(const QString &text, const QString &caption, int count)
{
    const QRegularExpression total(QRegularExpression::escape(caption) + QStringLiteral(R"(\s*(\d+)\s*$)"),
                                   QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = total.match(text);
    return m.hasMatch() && m.captured(1).toInt() == count;
}

QStringList gridAccessRows(Recordset &rs)
{
    QStringList rows;
    bool moved = rs.moveFirst();
    for (; !rs.eof(); moved = rs.moveNext())
        rows << rs.value(QStringLiteral("ID")).toString() + QLatin1Char('@')
                    + rs.value(QStringLiteral("Tarih")).toDateTime().toString(QStringLiteral("dd HH:mm:ss"));
    EXPECT_TRUE(moved) << qPrintable(rs.errorText());
    return rows;
}

const QStringList AllRows = {
    "20@05 00:00:00", "20@04 18:30:00", "10@04 17:30:00", "0@04 12:00:00", "99@04 11:00:00",
    "30@04 10:00:00", "20@04 09:15:00", "10@04 08:00:00", "30@03 23:59:59"};

// Dates are written as the interface language (Turkish here) writes them.
struct TurkishDates {
    TurkishDates() { QLocale::setDefault(QLocale(QStringLiteral("tr"))); }
    ~TurkishDates() { QLocale::setDefault(kept); }
    QLocale kept;
};

class ReportWindow : public ::testing::Test {
protected:
    TurkishDates turkishDates;
    void SetUp() override
    {
        ASSERT_TRUE(reportdb::create(folder.path()));
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Yedek")));
        ASSERT_TRUE(appdb::createLanguageDb(
            folder.path(),
            {english(QStringLiteral("Genel Geçiş Raporu"), QStringLiteral("General Access Report")),
             english(QStringLiteral("Genel Personel Listesi"), QStringLiteral("General Personnel List")),
             english(QStringLiteral("Adı:"), QStringLiteral("Name:")),
             english(QStringLiteral("Kart No:"), QStringLiteral("Card No:")),
             english(QStringLiteral("Toplam Geçiş Sayısı:"), QStringLiteral("Total Passes:")),
             english(QStringLiteral("Soyadi"), QStringLiteral("Surname")),
             english(QStringLiteral("Adi"), QStringLiteral("First Name")),
             english(QStringLiteral("Rapor oluşturulamadı"), QStringLiteral("The report could not be made")),
             english(QStringLiteral("Kayıtlar sıralanamadı"), QStringLiteral("The records could not be sorted")),
             english(QStringLiteral("Yazdırılacak rapor yok"), QStringLiteral("There is no report to print")),
             english(QStringLiteral("Rapor yazdırılamadı"), QStringLiteral("The report could not be printed")),
             english(QStringLiteral("Diskte yer kalmadı"), QStringLiteral("No room left on the disk"))},
            {caption(QStringLiteral("Me"), QStringLiteral("Raporlar"), QStringLiteral("Reports")),
             caption(QStringLiteral("cmdMakeReport"), QStringLiteral("Rapor Oluştur"),
                     QStringLiteral("Make Report")),
             caption(QStringLiteral("TabReport.Tabs(2)"), QStringLiteral("Gelen / Gelmeyen Raporu"),
                     QStringLiteral("Present / Absent"))}));
        ASSERT_TRUE(language.open());
        ASSERT_TRUE(data.MainConnection.open(data.databasePath()));
        form.output = collector.output();
        form.Form_Load();
        form.show();
        today = platform::Clock::instance().now().date();
        for (QDateEdit *d : {form.dateStart, form.dateEnd, form.dateGelmeyen})
            d->setDate(reportdb::day());
    }

    QDate today;

    QString run()
    {
        form.cmdMakeReport->click();
        return form.lblRecordCount->text();
    }

    QStringList rows()
    {
        return form.AccessReportResult && form.AccessReportResult->state() == 1
                   ? gridAccessRows(*form.AccessReportResult)
                   : QStringList();
    }

    void pick(QComboBox *box, int row)
    {
        box->setCurrentIndex(row);
        emit box->activated(row);
    }

    testsupport::TempFolder folder;
    Language language{folder.path()};
    MainData data{folder.path()};
    ReportDataEnvironment environment{folder.path()};
    pdftext::Collector collector{folder.path()};
    frmReports form{data, language, environment};
};

TEST_F(ReportWindow, FirstShowingStartsFromTheDesignState)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Raporlar"));
    EXPECT_EQ(form.TabReport->currentIndex(), 0);
    EXPECT_TRUE(form.frReports[0]->isVisible());
    EXPECT_FALSE(form.frReports[1]->isVisible());
    for (QCheckBox *box :
         {form.chkAllPersonel, form.chkAllDates, form.chkAllGruplar, form.chkAllSirketler,
          form.chkAllBolumler, form.chkAllDepartmanlar, form.chkAllKartTipleri, form.chkAllTypes,
          form.chkAllStations, form.chkAllGruplarG, form.chkAllSirketlerG, form.chkAllBolumlerG,
          form.chkAllDepartmanlarG, form.chkAllKartTipleriG})
        EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
    for (QWidget *w : std::initializer_list<QWidget *>{
             form.chkTwoDate, form.chkTwoHour, form.cmdAra, form.cmbStation, form.opsType[0],
             form.opsType[1], form.cmbGroupR, form.cmbSirketR, form.cmbBolumR, form.cmbDepartmanR,
             form.cmbKartTipiR, form.cmbGroupG, form.cmbSirketG, form.cmbBolumG,
             form.cmbDepartmanG, form.cmbKartTipiG, form.dateStart, form.dateEnd,
             form.dtHourStart, form.dtHourEnd, form.cmdSelectDB})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(form.cmbStation->count(), 99);
    EXPECT_EQ(form.cmbStation->currentText(), QStringLiteral("1"));
    EXPECT_EQ(form.cmbStation->itemText(98), QStringLiteral("99"));
    form.Form_Load();
    for (QDateEdit *d : {form.dateStart, form.dateEnd, form.dateGelmeyen})
        EXPECT_EQ(d->date(), today);
    EXPECT_EQ(form.dtHourStart->time(), QTime(8, 15, 0));
    EXPECT_EQ(form.dtHourEnd->time(), QTime(18, 0, 0));
    EXPECT_EQ(form.lblRecordCount->text(), QStringLiteral("0"));
    EXPECT_EQ(form.lblRecordCountG->text(), QStringLiteral("0"));
    EXPECT_TRUE(form.opsGG[1]->isChecked());
    EXPECT_TRUE(form.opsDBType[0]->isChecked());
    EXPECT_EQ(form.lblCurrentDB->text(), QDir::toNativeSeparators(data.databasePath()));
    EXPECT_EQ(form.cmbSearchCriter->count(), 0);
    EXPECT_TRUE(form.lblPersonelAdi->text().isEmpty());
    // The lists stand on their first rows.
    EXPECT_EQ(form.ReportGroupList->value(QStringLiteral("Grup No")).toInt(), 0);
    EXPECT_EQ(form.ReportPersonList->value(QStringLiteral("ID")).toInt(), 10);
    EXPECT_EQ(form.cmbGroupR->count(), 4);
}

TEST_F(ReportWindow, EachAllBoxDisablesWhatItGovernsWhileTicked)
{
    const std::vector<std::pair<QCheckBox *, std::vector<QWidget *>>> table = {
        {form.chkAllPersonel, {form.cmdAra}},
        {form.chkAllGruplar, {form.cmbGroupR}},
        {form.chkAllSirketler, {form.cmbSirketR}},
        {form.chkAllBolumler, {form.cmbBolumR}},
        {form.chkAllDepartmanlar, {form.cmbDepartmanR}},
        {form.chkAllKartTipleri, {form.cmbKartTipiR}},
        {form.chkAllStations, {form.cmbStation}},
        {form.chkAllTypes, {form.opsType[0], form.opsType[1]}},
        {form.chkAllGruplarG, {form.cmbGroupG}},
        {form.chkAllSirketlerG, {form.cmbSirketG}},
        {form.chkAllBolumlerG, {form.cmbBolumG}},
        {form.chkAllDepartmanlarG, {form.cmbDepartmanG}},
        {form.chkAllKartTipleriG, {form.cmbKartTipiG}},
    };
    for (const auto &[box, governed] : table) {
        box->click();
        for (QWidget *w : governed)
            EXPECT_TRUE(w->isEnabled()) << box->objectName().toStdString();
        box->click();
        for (QWidget *w : governed)
            EXPECT_FALSE(w->isEnabled()) << box->objectName().toStdString();
    }
}

TEST_F(ReportWindow, DateBoxesEnableThePickersTheyGovern)
{
    form.chkAllDates->click();
    EXPECT_TRUE(form.dateStart->isEnabled());
    EXPECT_TRUE(form.chkTwoDate->isEnabled());
    EXPECT_TRUE(form.chkTwoHour->isEnabled());
    EXPECT_FALSE(form.dateEnd->isEnabled());
    EXPECT_FALSE(form.dtHourStart->isEnabled());
    EXPECT_FALSE(form.dtHourEnd->isEnabled());

    form.chkTwoDate->click();
    form.chkTwoHour->click();
    EXPECT_TRUE(form.dateEnd->isEnabled());
    EXPECT_TRUE(form.dtHourStart->isEnabled());
    EXPECT_TRUE(form.dtHourEnd->isEnabled());

    // Ticking "Tüm Tarihler" unticks "İki Saat Arası" but keeps "İki Tarih Arası".
    form.chkAllDates->click();
    EXPECT_FALSE(form.chkTwoHour->isChecked());
    EXPECT_TRUE(form.chkTwoDate->isChecked());
    EXPECT_FALSE(form.chkTwoDate->isEnabled());
    EXPECT_FALSE(form.dateEnd->isEnabled());
    EXPECT_FALSE(form.dtHourStart->isEnabled());

    form.chkAllDates->click();
    EXPECT_TRUE(form.dateEnd->isEnabled());
    EXPECT_FALSE(form.dtHourStart->isEnabled());
}

TEST_F(ReportWindow, EveryBoxTickedListsAllRecordsNewestFirst)
{
    EXPECT_EQ(run(), QStringLiteral("9"));
    EXPECT_EQ(rows(), AllRows);
    EXPECT_EQ(form.datReports->recordset(), form.AccessReportResult.get());
    EXPECT_EQ(form.cmbSearchCriter->count(), 12);
    // A second run offers the names once.
    run();
    EXPECT_EQ(form.cmbSearchCriter->count(), 12);
}

TEST_F(ReportWindow, ChoiceOnOneTabIsTheChoiceOfTheOther)
{
    pick(form.cmbSirketG, 1); // "Beta"
    form.chkAllSirketler->click();
    EXPECT_EQ(form.cmbSirketR->currentIndex(), -1);
    EXPECT_EQ(run(), QStringLiteral("2"));
    EXPECT_EQ(rows(), QStringList({"30@04 10:00:00", "30@03 23:59:59"}));

    // A filter never clicked takes its list's first row: group 0, which holds user 5 only.
    form.chkAllSirketler->click();
    form.chkAllGruplar->click();
    EXPECT_EQ(run(), QStringLiteral("0"));
    pick(form.cmbGroupR, 1); // "Yönetim": users 10 and 40
    EXPECT_EQ(run(), QStringLiteral("2"));
}

TEST_F(ReportWindow, PersonFilterTakesThePickedPersonOrTheFirstOfTheList)
{
    form.chkAllPersonel->click();
    EXPECT_EQ(run(), QStringLiteral("2"));
    EXPECT_EQ(rows(), QStringList({"10@04 17:30:00", "10@04 08:00:00"}));

    int calls = 0;
    form.pickUser = [&calls]() -> std::optional<qint32> { return ++calls == 1 ? 20 : 77; };
    form.cmdAra->click();
    EXPECT_EQ(form.lblPersonelAdi->text(), QStringLiteral("Ayşe Kaya"));
    EXPECT_EQ(run(), QStringLiteral("3"));
    EXPECT_EQ(rows(), QStringList({"20@05 00:00:00", "20@04 18:30:00", "20@04 09:15:00"}));

    // An ID the list does not hold leaves the label.
    form.cmdAra->click();
    EXPECT_EQ(form.lblPersonelAdi->text(), QStringLiteral("Ayşe Kaya"));

    form.pickUser = [] { return std::optional<qint32>(); };
    form.cmdAra->click();
    EXPECT_EQ(form.lblPersonelAdi->text(), QStringLiteral("Ayşe Kaya"));
}

TEST_F(ReportWindow, FileDialogOpensInTheBackupFolder)
{
    FilePrompt prompt;
    form.opsDBType[1]->click();
    EXPECT_TRUE(form.cmdSelectDB->isEnabled());
    EXPECT_TRUE(form.lblCurrentDB->text().isEmpty());

    const QString chosen = folder.file(QStringLiteral("Yedek/backup.mdb"));
    prompt.answerFile(chosen);
    form.cmdSelectDB->click();
    ASSERT_EQ(prompt.dirs.size(), 1);
    EXPECT_EQ(prompt.shown.last(), QStringLiteral("Aç"));
    EXPECT_EQ(QDir::cleanPath(QDir::fromNativeSeparators(prompt.dirs.first())),
              QDir::cleanPath(folder.file(QStringLiteral("Yedek"))));
    EXPECT_EQ(prompt.filters.first(), QStringLiteral("Veritabanı Dosyaları (*.mdb)"));
    EXPECT_EQ(form.lblCurrentDB->text(), chosen);

    // Cancelled: the label stays.
    form.cmdSelectDB->click();
    EXPECT_EQ(form.lblCurrentDB->text(), chosen);

    // Back and forth: the file must be chosen again.
    form.opsDBType[0]->click();
    EXPECT_FALSE(form.cmdSelectDB->isEnabled());
    EXPECT_EQ(form.lblCurrentDB->text(), QDir::toNativeSeparators(data.databasePath()));
    form.opsDBType[1]->click();
    EXPECT_TRUE(form.lblCurrentDB->text().isEmpty());
}

TEST_F(ReportWindow, BackupDatabaseFeedsTheGridAndThePrint)
{
    FilePrompt prompt;
    const QString backup = folder.file(QStringLiteral("Yedek/backup.mdb"));
    ASSERT_TRUE(reportdb::createWithRecords(
        backup, {{30, 3000, 4, 2, QStringLiteral("2024-03-01 07:00:00")},
                 {20, 2000, 4, 1, QStringLiteral("2024-03-04 07:30:00")}}));
    form.opsDBType[1]->click();
    prompt.answerFile(backup);
    form.cmdSelectDB->click();

    EXPECT_EQ(run(), QStringLiteral("2"));
    EXPECT_EQ(rows(), QStringList({"20@04 07:30:00", "30@01 07:00:00"}));
    EXPECT_TRUE(prompt.shown.size() == 1) << prompt.last().toStdString();

    form.opsGG[0]->click();
    form.cmdMakeReportG->click();
    EXPECT_EQ(form.lblRecordCountG->text(), QStringLiteral("1"));

    ASSERT_TRUE(pdftext::available());
    form.cmdPrint->click();
    ASSERT_EQ(collector.texts.size(), 1);
    EXPECT_EQ(printedAccessRows(collector.texts.first()),
              QStringList({"20@04 07:30:00", "30@01 07:00:00"}));
}

TEST_F(ReportWindow, BackupThatDoesNotOpenIsToldAndTheMainDatabaseShown)
{
    FilePrompt prompt;
    const QString broken = folder.file(QStringLiteral("Yedek/broken.mdb"));
    QFile junk(broken);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(2048, 'x'));
    junk.close();
    form.opsDBType[1]->click();
    prompt.answerFile(broken);
    form.cmdSelectDB->click();

    EXPECT_EQ(run(), QStringLiteral("9"));
    EXPECT_EQ(prompt.last(),
              QStringLiteral("Seçilen veritabanına bağlantı sağlanamadı, Ana veritabanı kullanılacak."));
    EXPECT_FALSE(form.cmdSelectDB->isEnabled());
    EXPECT_TRUE(form.opsDBType[0]->isChecked());
    EXPECT_EQ(form.lblCurrentDB->text(), QDir::toNativeSeparators(data.databasePath()));
    EXPECT_EQ(environment.path(), data.databasePath());
}

TEST_F(ReportWindow, SortListOrdersTheGridAndThePrintedReport)
{
    ASSERT_TRUE(pdftext::available());
    form.chkAllDates->click(); // 4 March only
    run();
    form.cmdPrint->click();
    pick(form.cmbSearchCriter, form.cmbSearchCriter->findText(QStringLiteral("Soyadi")));
    const QStringList bySurname = {"0@04 12:00:00", "99@04 11:00:00", "30@04 10:00:00",
                                   "20@04 18:30:00", "20@04 09:15:00", "10@04 17:30:00",
                                   "10@04 08:00:00"};
    // No surname first, then Demir, Kaya, Veli; equal names keep the statement's order.
    const QStringList grid = rows();
    EXPECT_EQ(grid, bySurname);
    form.cmdPrint->click();
    ASSERT_EQ(collector.texts.size(), 2);
    EXPECT_EQ(printedAccessRows(collector.texts.at(0)),
              QStringList({"20@04 18:30:00", "10@04 17:30:00", "0@04 12:00:00", "99@04 11:00:00",
                           "30@04 10:00:00", "20@04 09:15:00", "10@04 08:00:00"}));
    EXPECT_EQ(printedAccessRows(collector.texts.at(1)), grid);

    // An empty choice does nothing.
    form.cmbSearchCriter->setCurrentIndex(-1);
    form.cmbSearchCriter_Click();
    EXPECT_EQ(rows(), grid);
}

TEST_F(ReportWindow, SecondShowingKeepsTheStatementAndOffersNamesUntranslated)
{
    language.setLanguageIndex(1);
    run();
    EXPECT_GE(form.cmbSearchCriter->findText(QStringLiteral("Surname")), 0);
    const ReportStatement kept = form.AccessReportSql;
    form.cmdClose[0]->click();
    EXPECT_FALSE(form.isVisible());

    form.Form_Load();
    form.show();
    EXPECT_EQ(form.datReports->recordset(), nullptr);
    EXPECT_EQ(form.AccessReportSql.sql(), kept.sql());
    EXPECT_GE(form.cmbSearchCriter->findText(QStringLiteral("Soyadi")), 0);
    EXPECT_EQ(form.cmbSearchCriter->findText(QStringLiteral("Surname")), -1);
    EXPECT_TRUE(form.chkAllDates->isChecked());
    EXPECT_EQ(form.TabReport->currentIndex(), 0);
}

TEST_F(ReportWindow, PrintedAccessReportShowsTitleCaptionsRowsAndTotal)
{
    ASSERT_TRUE(pdftext::available());
    run();
    form.cmdPrint->click();
    ASSERT_EQ(collector.texts.size(), 1);
    const QString text = collector.texts.first();
    EXPECT_EQ(collector.titles.first(), QStringLiteral("Genel Geçiş Raporu"));
    EXPECT_TRUE(text.contains(QStringLiteral("Genel Geçiş Raporu")));
    for (const char *c : {"ID:", "Kart No:", "Adı:", "Soyadı:", "Grup:", "Şirket:", "Bölüm:",
                          "Departman:", "Kart Tipi:", "Cihaz:", "Tarih:"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(c))) << c;
    EXPECT_EQ(printedAccessRows(text), AllRows);
    EXPECT_EQ(pdftext::countLines(
                  text, QStringLiteral("20 2000 Ayşe Kaya Üretim Acme Depo Teknik Personel 1 2 04.03.2024 18:30:00")),
              1);
    EXPECT_TRUE(hasTotal(text, QStringLiteral("Toplam Geçiş Sayısı:"), 9)) << text.toStdString();
}

TEST_F(ReportWindow, PrintedPresenceReportTitleNamesTheChoiceAndDay)
{
    ASSERT_TRUE(pdftext::available());
    form.opsGG[0]->click();
    form.cmdMakeReportG->click();
    EXPECT_EQ(form.lblRecordCountG->text(), QStringLiteral("3"));
    form.cmdPrintReportG->click();
    form.opsGG[1]->click();
    form.cmdMakeReportG->click();
    form.cmdPrintReportG->click();
    ASSERT_EQ(collector.texts.size(), 2);
    EXPECT_EQ(collector.titles.at(0), QStringLiteral("Gelen Personel Listesi, Tarih: 04.03.2024"));
    EXPECT_EQ(collector.titles.at(1), QStringLiteral("Gelmeyen Personel Listesi, Tarih: 04.03.2024"));
    const QString came = collector.texts.at(0);
    // The title stands in the report header and in the page header.
    EXPECT_EQ(came.count(QStringLiteral("Gelen Personel Listesi, Tarih: 04.03.2024")), 2);
    EXPECT_TRUE(came.contains(QStringLiteral("Geçiş Grubu:")));
    EXPECT_EQ(pdftext::countLines(came, QStringLiteral("10 1000 Ali Veli Yönetim Acme Muhasebe İdari Personel")), 1);
    EXPECT_TRUE(hasTotal(came, QStringLiteral("Toplam Personel:"), 3));
    EXPECT_TRUE(hasTotal(collector.texts.at(1), QStringLiteral("Toplam Personel:"), 1));
}

// The sort chosen in "Kayıt Sırala:" orders the printed presence report too, by a column it
// has, and its grid shows the rows in the order printed.
TEST_F(ReportWindow, PresenceReportPrintsInTheChosenSortAsItsGridShows)
{
    ASSERT_TRUE(pdftext::available());
    run();
    pick(form.cmbSearchCriter, form.cmbSearchCriter->findText(QStringLiteral("Soyadi")));
    form.opsGG[0]->click();
    form.cmdMakeReportG->click();
    ASSERT_EQ(form.lblRecordCountG->text(), QStringLiteral("3"));
    form.cmdPrintReportG->click();

    ASSERT_EQ(collector.texts.size(), 1);
    QStringList printed;
    static const QRegularExpression row(QStringLiteral(R"(^(\d+) \d+ )"));
    for (const QString &line : collector.texts.first().split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = row.match(line.simplified());
        if (m.hasMatch())
            printed << m.captured(1);
    }
    // Kaya, Su, Veli.
    EXPECT_EQ(printed, QStringList({"20", "5", "10"}));
    QStringList shown;
    for (int r = 0; r < form.datReportsG->rowCount(); ++r)
        shown << form.datReportsG->index(r, 0).data().toString();
    EXPECT_EQ(shown, printed);
}

// Before any run there are no rows to count: nothing is printed, and that is said.
TEST_F(ReportWindow, PrintBeforeAnyRunSaysThereIsNoReport)
{
    testsupport::ScriptedPrompt prompt;
    for (QPushButton *print : {form.cmdPrint, form.cmdPrintReportG})
        print->click();
    EXPECT_TRUE(collector.texts.isEmpty());
    EXPECT_EQ(prompt.shown, QStringList({QStringLiteral("Yazdırılacak rapor yok"),
                                         QStringLiteral("Yazdırılacak rapor yok")}));
}

TEST_F(ReportWindow, ReportWindowTranslatesItsCaptionsThePersonnelListKeepsDesignOnes)
{
    ASSERT_TRUE(pdftext::available());
    language.setLanguageIndex(1);
    form.Form_Load();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Reports"));
    EXPECT_EQ(form.cmdMakeReport->text(), QStringLiteral("Make Report"));
    EXPECT_EQ(form.TabReport->tabText(1), QStringLiteral("Present / Absent"));

    run();
    pick(form.cmbSearchCriter, form.cmbSearchCriter->findText(QStringLiteral("First Name")));
    form.cmdPrint->click();
    PersonnelListReport list(data.databasePath());
    ASSERT_TRUE(list.read());
    collector.output()(list.report(language));
    ASSERT_EQ(collector.texts.size(), 2);

    // The preview window of the access report is captioned in the language; the personnel
    // list's keeps its design caption.
    EXPECT_EQ(collector.previewCaptions, QStringList({QStringLiteral("General Access Report"), QString()}));
    const QString access = collector.texts.at(0);
    EXPECT_TRUE(access.contains(QStringLiteral("General Access Report")));
    EXPECT_TRUE(access.contains(QStringLiteral("Card No:")));
    EXPECT_TRUE(access.contains(QStringLiteral("Name:")));
    EXPECT_FALSE(access.contains(QStringLiteral("Adı:")));
    EXPECT_TRUE(hasTotal(access, QStringLiteral("Total Passes:"), 9)) << access.toStdString();
    // Sorted by the column whose translated name was chosen.
    EXPECT_EQ(printedAccessRows(access),
              QStringList({"0@04 12:00:00", "99@04 11:00:00", "10@04 17:30:00", "10@04 08:00:00",
                           "20@05 00:00:00", "20@04 18:30:00", "20@04 09:15:00", "30@04 10:00:00",
                           "30@03 23:59:59"}));

    const QString personnel = collector.texts.at(1);
    EXPECT_TRUE(personnel.contains(QStringLiteral("General Personnel List")));
    EXPECT_TRUE(personnel.contains(QStringLiteral("Adı:")));
    EXPECT_FALSE(personnel.contains(QStringLiteral("Name:")));
    EXPECT_TRUE(hasTotal(personnel, QStringLiteral("Toplam Personel:"), 5));
    QStringList order;
    static const QRegularExpression row(QStringLiteral(R"(^(\d+) )"));
    for (const QString &line : personnel.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = row.match(line.simplified());
        if (m.hasMatch())
            order << m.captured(1);
    }
    EXPECT_EQ(order, QStringList({"5", "10", "20", "30", "40"}));
}

TEST_F(ReportWindow, LongReportHasThePageHeaderOnEveryPage)
{
    ASSERT_TRUE(pdftext::available());
    ASSERT_TRUE(reportdb::addRecords(data.MainConnection, 5000 - 9));
    EXPECT_EQ(run(), QStringLiteral("5000"));
    form.cmdPrint->click();
    ASSERT_EQ(collector.texts.size(), 1);
    const QStringList pages = pdftext::pages(collector.texts.first());
    ASSERT_GT(pages.size(), 50);
    int rowsPrinted = 0;
    for (int i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages.at(i).count(QStringLiteral("Genel Geçiş Raporu")), 1) << "page " << i + 1;
        EXPECT_EQ(pages.at(i).count(QStringLiteral("Kart No:")), 1) << "page " << i + 1;
        rowsPrinted += pages.at(i).count(QRegularExpression(QStringLiteral(R"(\d\d:\d\d:\d\d)")));
    }
    // Every row but the one at midnight shows a time.
    EXPECT_GE(rowsPrinted, 4990);
    EXPECT_TRUE(hasTotal(pages.last(), QStringLiteral("Toplam Geçiş Sayısı:"), 5000));
    EXPECT_FALSE(pages.first().contains(QStringLiteral("Toplam")));
}

// The report's query (and the sort of its rows) waits for another program's lock, which is let
// go only once the window has painted meanwhile: the window paints while the query runs, with
// its bar shown and its controls taking no input, and then shows the report.
TEST_F(ReportWindow, WindowPaintsWithItsBarWhileTheReportsQueryRuns)
{
    const struct {
        const char *name;
        std::function<void()> run;
    } cases[] = {
        {"access report", [this] { form.cmdMakeReport->click(); }},
        {"presence report", [this] { form.cmdMakeReportG->click(); }},
        {"sort", [this] { pick(form.cmbSearchCriter, form.cmbSearchCriter->findText(QStringLiteral("Soyadi"))); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::BusyTimeout wait(5000);
        testsupport::HeldDatabase other(data.databasePath());
        ASSERT_TRUE(other.held());
        int paintsWhileHeld = 0;
        bool barShown = false;
        bool inputTaken = true;
        testsupport::PaintWatch painted([&](QWidget *) {
            if (!other.held())
                return;
            ++paintsWhileHeld;
            barShown = form.prgReport->isVisible();
            inputTaken = form.cmdMakeReport->isEnabled() || form.cmdClose[0]->isEnabled()
                         || form.TabReport->isEnabled();
            other.release();
        });
        painted.watch(&form);

        c.run();

        EXPECT_GT(paintsWhileHeld, 0);
        EXPECT_TRUE(barShown);
        EXPECT_FALSE(inputTaken);
        EXPECT_FALSE(form.prgReport->isVisible());
        EXPECT_TRUE(form.cmdMakeReport->isEnabled());
    }
    EXPECT_EQ(form.lblRecordCount->text(), QStringLiteral("9"));
    EXPECT_NE(form.lblRecordCountG->text(), QStringLiteral("0"));
    // Sorted by surname, as the grid shows it.
    QStringList surnames;
    Recordset &rs = *form.AccessReportResult;
    bool moved = rs.moveFirst();
    for (; !rs.eof(); moved = rs.moveNext())
        surnames << rs.value(QStringLiteral("Soyadi")).toString().trimmed();
    EXPECT_TRUE(moved) << qPrintable(rs.errorText());
    QStringList sorted = surnames;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(surnames, sorted);
    EXPECT_EQ(form.datReports->recordset(), form.AccessReportResult.get());
}

// While a printed report is drawn, the window paints its bar with the rows drawn so far,
// into a file as when the operator prints from the preview; the bar goes once the report is
// drawn. The preview itself opens on its first page and draws no other until it is shown.
TEST_F(ReportWindow, WindowShowsHowFarThePrintedReportIsDrawn)
{
    ASSERT_TRUE(reportdb::addRecords(data.MainConnection, 200 - 9));
    EXPECT_EQ(run(), QStringLiteral("200"));
    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "printed from the preview" : "file");
        bool drawing = false;
        QList<int> barWhileDrawing;
        testsupport::PaintWatch painted([&](QWidget *w) {
            // The bar counts once the rows are read and drawing begins.
            if (drawing && w == form.prgReport && form.prgReport->maximum() > 0)
                barWhileDrawing << form.prgReport->value();
        });
        painted.watch(&form);
        ReportOutput file = collector.output();
        std::optional<PreviewWatch> watch;
        if (preview) {
            form.output = nullptr;
            watch.emplace([&](ReportPreview &shown) {
                shown.choosePrinter = [&](QPrinter &printer) {
                    printer.setOutputFormat(QPrinter::PdfFormat);
                    printer.setOutputFileName(folder.file("printed.pdf"));
                    return true;
                };
                drawing = true;
                shown.actPrint->trigger();
                drawing = false;
            });
        } else {
            form.output = [&](const PrintedReport &report) {
                drawing = true;
                file(report);
                drawing = false;
            };
        }

        form.cmdPrint->click();

        ASSERT_FALSE(barWhileDrawing.isEmpty());
        EXPECT_GT(barWhileDrawing.first(), 0);
        EXPECT_LT(barWhileDrawing.first(), 200);
        EXPECT_EQ(form.prgReport->maximum(), 200);
        EXPECT_FALSE(form.prgReport->isVisible());
        if (preview) {
            EXPECT_EQ(watch->shown, 1);
            EXPECT_EQ(watch->opened, QList<int>{1});
            EXPECT_EQ(pdftext::pages(pdftext::read(folder.file("printed.pdf"))).size(), 4);
        }
    }
    EXPECT_EQ(collector.texts.size(), 1);
}

// The access report of 200,000 records in the preview: it opens on the first of its 3,774
// pages and reaches the last by the page box, drawing those pages and no other.
TEST_F(ReportWindow, PreviewOfALargeReportDrawsOnlyThePagesShown)
{
    ASSERT_TRUE(reportdb::addManyRecords(data.databasePath(), 200000 - 9));
    EXPECT_EQ(run(), QStringLiteral("200000"));
    form.output = nullptr;
    QList<int> reached;
    PreviewWatch watch([&](ReportPreview &preview) {
        typePage(preview, 3774);
        reached = preview.drawnPages().mid(1);
    });

    form.cmdPrint->click();

    EXPECT_EQ(watch.shown, 1);
    EXPECT_EQ(watch.caption, QStringLiteral("Genel Geçiş Raporu"));
    EXPECT_EQ(watch.pages, 3774);
    EXPECT_EQ(watch.opened, QList<int>{1});
    EXPECT_EQ(reached, QList<int>{3774});
}

// What a test sees of the rows a window prints: the positions read, in order.
class WatchedRows : public ReportRows {
public:
    explicit WatchedRows(const ReportRows &rows) : m_rows(rows) {}
    mutable QList<int> read;
    QStringList columns() const override { return m_rows.columns(); }
    int count() const override { return m_rows.count(); }
    QVariant value(int row, int column) const override
    {
        if (read.isEmpty() || read.last() != row)
            read << row;
        return m_rows.value(row, column);
    }
    // "ID@dd HH:mm:ss" of a row.
    QString key(int row) const
    {
        return value(row, int(columns().indexOf(QStringLiteral("ID")))).toString() + QLatin1Char('@')
               + value(row, int(columns().indexOf(QStringLiteral("Tarih")))).toDateTime().toString(
                   QStringLiteral("dd HH:mm:ss"));
    }

private:
    const ReportRows &m_rows;
};

// What the window's connections have read.
platform::db::Connection::ReadCount readOn(const std::initializer_list<const platform::db::Connection *> &connections)
{
    platform::db::Connection::ReadCount read;
    for (const platform::db::Connection *c : connections) {
        if (!c)
            continue;
        read.rows += c->readCount().rows;
        read.steps += c->readCount().steps;
    }
    return read;
}

struct PreviewCase {
    const char *name;
    const char *sortedBy;
};

class LargeReportPreview : public ReportWindow, public ::testing::WithParamInterface<PreviewCase> {};

// "Yazdır" after a report of 200,000 records, in the statement's order and sorted by a
// column: the preview opens on its first page and its last-page button shows the last page,
// both drawn from the report's own rows in the grid's order, a page of them at a time: the
// statement does not run again, and the database gives no more than the pages shown.
TEST_P(LargeReportPreview, DrawsTheGridsRowsWithoutReadingTheReportAgain)
{
    ASSERT_TRUE(reportdb::addManyRecords(data.databasePath(), 200000 - 9));
    EXPECT_EQ(run(), QStringLiteral("200000"));
    if (*GetParam().sortedBy)
        pick(form.cmbSearchCriter, form.cmbSearchCriter->findText(QString::fromUtf8(GetParam().sortedBy)));
    const auto read = [this] {
        return readOn({form.accessResultConnection(), &environment.ConVERO, &data.MainConnection});
    };
    const platform::db::Connection::ReadCount before = read();
    platform::db::Connection::ReadCount atFirstPage{-1, -1};
    platform::db::Connection::ReadCount atLastPage{-1, -1};
    QList<int> firstPageRows;
    QList<int> lastPageRows;
    QStringList lastPageKeys;
    QList<int> lastDrawn;
    form.output = [&](const PrintedReport &report) {
        ASSERT_NE(report.rows, nullptr);
        WatchedRows rows(*report.rows);
        PrintedReport watched = report;
        watched.rows = &rows;
        PreviewWatch watch([&](ReportPreview &preview) {
            atFirstPage = read();
            firstPageRows = rows.read;
            rows.read.clear();
            const qsizetype drawn = preview.drawnPages().size();
            QTest::mouseClick(preview.toolBar->widgetForAction(preview.actLast), Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor([&] { return preview.drawnPages().size() > drawn; }, 5000));
            atLastPage = read();
            lastDrawn = preview.drawnPages().mid(drawn);
            lastPageRows = rows.read;
            for (int row : std::as_const(lastPageRows))
                lastPageKeys << rows.key(row);
        });
        ReportPrinter::preview(watched, &form);
    };

    form.cmdPrint->click();

    QList<int> firstPage;
    for (int row = 0; row < 53; ++row)
        firstPage << row;
    EXPECT_EQ(firstPageRows, firstPage);
    EXPECT_EQ(lastDrawn, QList<int>{3774});
    ASSERT_EQ(lastPageRows.size(), 31);
    EXPECT_EQ(lastPageRows.first(), 199969);
    EXPECT_EQ(lastPageRows.last(), 199999);
    // The first page's rows are those the report read; the last page's come as one page of
    // its result, at the cost of that page.
    EXPECT_EQ(atFirstPage.rows, before.rows);
    EXPECT_EQ(atFirstPage.steps, before.steps);
    EXPECT_GT(atLastPage.rows, before.rows);
    EXPECT_LE(atLastPage.rows - before.rows, 256);
    EXPECT_LE(atLastPage.steps - before.steps, 5000) << atLastPage.steps - before.steps;
    // The rows the grid shows at the end, in its order.
    Recordset &grid = *form.AccessReportResult;
    QStringList gridKeys;
    for (int row = 199969; row < 200000; ++row) {
        ASSERT_TRUE(grid.setAbsolutePosition(row + 1));
        gridKeys << grid.value(QStringLiteral("ID")).toString() + QLatin1Char('@')
                        + grid.value(QStringLiteral("Tarih")).toDateTime().toString(QStringLiteral("dd HH:mm:ss"));
    }
    EXPECT_EQ(lastPageKeys, gridKeys);
}

INSTANTIATE_TEST_SUITE_P(Orders, LargeReportPreview,
                         ::testing::Values(PreviewCase{"StatementOrder", ""}, PreviewCase{"SortedBySurname", "Soyadi"}),
                         testsupport::caseName);

// "Kayıt Sırala" over 200,000 records: the rows are sorted and counted off the window's
// thread while the window paints its bar; once the bar goes, the grid shows the new order
// from rows read there, and nothing more is read on the window's thread.
TEST_F(ReportWindow, SortRunsAsideAndTheGridReadsNothingAfterIt)
{
    ASSERT_TRUE(reportdb::addManyRecords(data.databasePath(), 200000 - 9));
    EXPECT_EQ(run(), QStringLiteral("200000"));
    const platform::db::Connection *rows = form.accessResultConnection();
    ASSERT_NE(rows, nullptr);
    int paintsWithBar = 0;
    testsupport::PaintWatch painted([&](QWidget *) {
        if (form.prgReport->isVisible())
            ++paintsWithBar;
    });
    painted.watch(&form);
    qint64 stepsWhenBarWent = -1;
    class BarGoes : public QObject {
    public:
        std::function<void()> gone;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Hide)
                gone();
            return false;
        }
    } barGoes;
    barGoes.gone = [&] { stepsWhenBarWent = rows->readCount().steps; };
    form.prgReport->installEventFilter(&barGoes);

    pick(form.cmbSearchCriter, form.cmbSearchCriter->findText(QStringLiteral("Soyadi")));
    QCoreApplication::processEvents();

    EXPECT_GT(paintsWithBar, 0);
    ASSERT_GE(stepsWhenBarWent, 0);
    EXPECT_EQ(rows->readCount().steps, stepsWhenBarWent);
    EXPECT_EQ(form.lblRecordCount->text(), QStringLiteral("200000"));
    EXPECT_EQ(form.datReports->rowCount(), 200000);
    // No surname first.
    EXPECT_EQ(form.datReports->index(0, 0).data().toString(), QStringLiteral("0"));
    EXPECT_EQ(form.AccessReportResult->sortField(), QStringLiteral("Soyadi"));
}

// The personnel list of 60,000 users goes through the same preview: its pages counted from
// its rows, its first page drawn.
TEST_F(ReportWindow, PersonnelListOpensInTheSamePreview)
{
    ASSERT_TRUE(reportdb::addManyUsers(data.databasePath(), 60000 - 5));
    PreviewWatch watch;

    PersonnelListReport list(data.databasePath());
    ASSERT_TRUE(list.read());
    ReportPrinter::preview(list.report(language), nullptr);

    EXPECT_EQ(watch.shown, 1);
    EXPECT_EQ(watch.caption, QStringLiteral("Personel Raporu"));
    // 51 users under the report header, 54 on every later page.
    EXPECT_EQ(watch.pages, 1112);
    EXPECT_EQ(watch.opened, QList<int>{1});
}

// In Arabic the window is laid out right to left, and its pickers show the dates and times as
// the grids do: 08:15:00, not its parts turned around.
TEST_F(ReportWindow, ArabicPickersReadAsTheGridsDo)
{
    struct Arabic {
        Arabic()
        {
            QLocale::setDefault(QLocale(QStringLiteral("ar")));
            QApplication::setLayoutDirection(Qt::RightToLeft);
        }
        ~Arabic() { QApplication::setLayoutDirection(Qt::LeftToRight); }
    } arabic;
    form.Form_Load();
    EXPECT_EQ(form.layoutDirection(), Qt::RightToLeft);
    struct Shown {
        QDateTimeEdit *picker;
        QString expected;
    };
    const QDate day = form.dateStart->date();
    for (const Shown &s : {Shown{form.dtHourStart, platform::DisplayTime(QTime(8, 15, 0))},
                           Shown{form.dtHourEnd, platform::DisplayTime(QTime(18, 0, 0))},
                           Shown{form.dateStart, platform::DisplayDate(day)},
                           Shown{form.dateEnd, platform::DisplayDate(day)},
                           Shown{form.dateGelmeyen, platform::DisplayDate(day)}}) {
        EXPECT_EQ(s.picker->text().toStdString(), s.expected.toStdString())
            << s.picker->objectName().toStdString();
        EXPECT_EQ(s.picker->layoutDirection(), Qt::RightToLeft) << s.picker->objectName().toStdString();
    }
}

// The lookup lists show the names without the blanks their fixed-width columns pad them with,
// and ask for no more room than the names take.
TEST_F(ReportWindow, LookupListsShowNamesWithoutTheirPadding)
{
    struct ListCase {
        QComboBox *list;
        const char *sql;
    };
    const ListCase lists[] = {
        {form.cmbGroupR, "Select [Grup Adi] From Groups Order By [Grup No]"},
        {form.cmbGroupG, "Select [Grup Adi] From Groups Order By [Grup No]"},
        {form.cmbSirketR, "Select Adi From Sirketler"},
        {form.cmbSirketG, "Select Adi From Sirketler"},
        {form.cmbBolumR, "Select Adi From Bolumler"},
        {form.cmbDepartmanG, "Select Adi From Departmanlar"},
        {form.cmbKartTipiR, "Select Adi From KartTipleri"},
        {form.cmbKartTipiG, "Select Adi From KartTipleri"},
    };
    for (const ListCase &c : lists) {
        const QString name = c.list->objectName();
        Recordset names;
        ASSERT_TRUE(names.open(data.MainConnection, QString::fromUtf8(c.sql))) << name.toStdString();
        ASSERT_EQ(c.list->count(), names.recordCount()) << name.toStdString();
        int widest = 0;
        bool moved = true;
        for (int row = 0; !names.eof(); moved = names.moveNext(), ++row) {
            const QString stored = names.value(0).toString();
            ASSERT_GT(stored.size(), stored.trimmed().size()) << "the column pads: " << name.toStdString();
            EXPECT_EQ(c.list->itemText(row), stored.trimmed()) << name.toStdString();
            widest = std::max(widest, c.list->fontMetrics().horizontalAdvance(stored.trimmed()));
        }
        ASSERT_TRUE(moved) << qPrintable(names.errorText());
        // The box, its frame and its arrow beside the longest name.
        EXPECT_LE(c.list->sizeHint().width(), std::max(widest + 80, c.list->minimumWidth()))
            << name.toStdString();
    }
}

} // namespace

namespace {

// Temporary files of the database engine this process holds open (a result's copy lives in one
// until its connection closes).
int openTemporaryFiles()
{
    int files = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget().contains(QLatin1String("etilqs_")))
            ++files;
    return files;
}

// Whether a message names the temporary folder the database engine writes in, and why.
bool namesTemporaryFolder(const QString &message, const QString &failed, const QString &why)
{
    return message.startsWith(failed + QStringLiteral(": ")) && message.contains(ReportTemporaryFolder())
           && message.endsWith(QStringLiteral(" (") + why + QLatin1Char(')'));
}

struct LanguageCase {
    const char *name;
    int index;
    const char *notMade;
    const char *notSorted;
    const char *noRoom;
    const char *noReport;
};
const LanguageCase Languages[] = {
    {"Turkish", 0, "Rapor oluşturulamadı", "Kayıtlar sıralanamadı", "Diskte yer kalmadı", "Yazdırılacak rapor yok"},
    {"English", 1, "The report could not be made", "The records could not be sorted", "No room left on the disk",
     "There is no report to print"},
};

// A copy larger than the database engine keeps in memory, so that it is written to its file.
constexpr int SpilledRecords = 40000;
// Files grow no further than this while the temporary folder is full.
constexpr rlim_t FullFolder = 4096;

} // namespace

// A report whose copy cannot be written (the temporary folder full) is said, naming the folder
// and why; the window keeps the result it had (its rows, its count, its print), or, without
// one, shows no count and prints nothing.
TEST_F(ReportWindow, ReportThatCannotBeMadeIsSaidAndTheLastResultKept)
{
    ASSERT_TRUE(pdftext::available());
    for (const LanguageCase &c : Languages) {
        SCOPED_TRACE(c.name);
        language.setLanguageIndex(c.index);
        testsupport::ScriptedPrompt prompt;
        // "Rapor Oluştur" over records whose copy outgrows the full folder: said once; the
        // records go again after.
        const auto runOnFullFolder = [&] {
            const qsizetype said = prompt.shown.size();
            ASSERT_TRUE(reportdb::addManyRecords(data.databasePath(), SpilledRecords));
            {
                testsupport::FileSizeLimit full(FullFolder);
                form.cmdMakeReport->click();
            }
            ASSERT_EQ(prompt.shown.size(), said + 1);
            EXPECT_TRUE(namesTemporaryFolder(prompt.last(), QString::fromUtf8(c.notMade), QString::fromUtf8(c.noRoom)))
                << qPrintable(prompt.last());
            ASSERT_EQ(data.MainConnection.execute(QStringLiteral("DELETE FROM AccessDatas WHERE Tarih < #2023-01-01#")),
                      SpilledRecords);
        };
        // The names of an earlier showing's result, as the load offers them.
        const int offered = form.cmbSearchCriter->count();
        // The first run of the window meets the full folder: no count, nothing to print.
        runOnFullFolder();
        EXPECT_EQ(form.lblRecordCount->text(), QStringLiteral("0"));
        EXPECT_EQ(form.datReports->recordset(), nullptr);
        EXPECT_EQ(form.cmbSearchCriter->count(), offered);
        form.cmdPrint->click();
        EXPECT_EQ(prompt.last(), QString::fromUtf8(c.noReport));
        EXPECT_TRUE(collector.texts.isEmpty());

        // A report made, then one that cannot be: the made one stays, shown and printed.
        EXPECT_EQ(run(), QStringLiteral("9"));
        ASSERT_EQ(prompt.shown.size(), 2);
        runOnFullFolder();
        EXPECT_EQ(form.lblRecordCount->text(), QStringLiteral("9"));
        EXPECT_EQ(form.datReports->rowCount(), 9);
        EXPECT_EQ(rows(), AllRows);
        form.cmdPrint->click();
        ASSERT_EQ(collector.texts.size(), 1);
        EXPECT_EQ(printedAccessRows(collector.texts.first()), AllRows);
        EXPECT_EQ(prompt.shown.size(), 3);

        form.cmdClose[0]->click();
        form.Form_Load();
        form.show();
        for (QDateEdit *d : {form.dateStart, form.dateEnd, form.dateGelmeyen})
            d->setDate(reportdb::day());
        collector.texts.clear();
    }
}

// "Kayıt Sırala" orders the rows the run read: rows another program added since are not
// shown, and the count stays the run's.
TEST_F(ReportWindow, SortOrdersTheRowsTheRunRead)
{
    form.chkAllDates->click(); // 4 March only
    EXPECT_EQ(run(), QStringLiteral("7"));
    // Another program stores records of that day meanwhile.
    platform::db::Connection other;
    ASSERT_TRUE(other.open(data.databasePath()));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(other.execute(QStringLiteral("INSERT INTO AccessDatas (ID, [Kart ID], [Cihaz ID], [Gecis Tipi], Tarih) "
                                               "VALUES (99, 99, 1, 1, '2024-03-04 13:%1:%2')")
                                    .arg(i % 60, 2, 10, QLatin1Char('0'))
                                    .arg(i / 60, 2, 10, QLatin1Char('0'))),
                  1);

    pick(form.cmbSearchCriter, form.cmbSearchCriter->findText(QStringLiteral("Soyadi")));
    EXPECT_EQ(rows(), QStringList({"0@04 12:00:00", "99@04 11:00:00", "30@04 10:00:00", "20@04 18:30:00",
                                   "20@04 09:15:00", "10@04 17:30:00", "10@04 08:00:00"}));
    EXPECT_EQ(form.datReports->rowCount(), 7);
    EXPECT_EQ(form.lblRecordCount->text(), QStringLiteral("7"));
    // Only a new run reads the tables.
    EXPECT_EQ(run(), QStringLiteral("107"));
}

// A sort whose copy cannot be written is said; the grid keeps its order and the list names it.
TEST_F(ReportWindow, SortThatCannotBeMadeIsSaidAndTheOrderKept)
{
    ASSERT_TRUE(reportdb::addManyRecords(data.databasePath(), SpilledRecords));
    for (const LanguageCase &c : Languages) {
        SCOPED_TRACE(c.name);
        language.setLanguageIndex(c.index);
        testsupport::ScriptedPrompt prompt;
        EXPECT_EQ(run(), QString::number(SpilledRecords + 9));
        const QString first = form.datReports->index(0, 0).data().toString();
        {
            testsupport::FileSizeLimit full(FullFolder);
            pick(form.cmbSearchCriter, form.cmbSearchCriter->findText(c.index == 0 ? QStringLiteral("Soyadi")
                                                                                   : QStringLiteral("Surname")));
        }
        ASSERT_EQ(prompt.shown.size(), 1);
        EXPECT_TRUE(namesTemporaryFolder(prompt.last(), QString::fromUtf8(c.notSorted), QString::fromUtf8(c.noRoom)))
            << qPrintable(prompt.last());
        EXPECT_EQ(form.AccessReportResult->sortField(), QString());
        EXPECT_EQ(form.cmbSearchCriter->currentIndex(), -1);
        EXPECT_EQ(form.datReports->rowCount(), SpilledRecords + 9);
        EXPECT_EQ(form.datReports->index(0, 0).data().toString(), first);
        EXPECT_EQ(form.lblRecordCount->text(), QString::number(SpilledRecords + 9));
    }
}

// A result's copy (a temporary file at a million rows) lives as long as the result: a new run
// replaces it, a sort replaces it within the same file, and closing the window frees it.
TEST_F(ReportWindow, ResultsCopyIsFreedWhenReplacedAndWhenTheWindowCloses)
{
    ASSERT_TRUE(reportdb::addManyRecords(data.databasePath(), SpilledRecords));
    const int before = openTemporaryFiles();
    run();
    const int withCopy = openTemporaryFiles();
    EXPECT_GT(withCopy, before);
    run();
    EXPECT_EQ(openTemporaryFiles(), withCopy);
    // A sort writes its copy beside the run's and drops that: the connection's files (the copy's
    // and its journal) stay as many whatever the sorts.
    pick(form.cmbSearchCriter, form.cmbSearchCriter->findText(QStringLiteral("Soyadi")));
    const int sorted = openTemporaryFiles();
    EXPECT_LE(sorted, withCopy + 1);
    pick(form.cmbSearchCriter, form.cmbSearchCriter->findText(QStringLiteral("Adi")));
    pick(form.cmbSearchCriter, form.cmbSearchCriter->findText(QStringLiteral("Tarih")));
    EXPECT_EQ(openTemporaryFiles(), sorted);
    form.cmdMakeReportG->click();

    form.cmdClose[0]->click();
    EXPECT_EQ(openTemporaryFiles(), before);
    EXPECT_EQ(form.accessResultConnection(), nullptr);
    EXPECT_EQ(form.AccessReportResult, nullptr);
    EXPECT_EQ(form.PresenceReportResult, nullptr);
}

namespace {

// Calls handed to the window's thread (queued calls and signals) while it lives.
class HandOffs : public QObject {
public:
    HandOffs() { qApp->installEventFilter(this); }
    ~HandOffs() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MetaCall)
            ++count;
        return false;
    }
};

} // namespace

// The report's statement and its copy run aside without handing each row to the window's
// thread: the calls handed over stay as many whatever the number of rows.
TEST_F(ReportWindow, RunHandsNoRowToTheWindowsThread)
{
    const auto handOffs = [this](int records) {
        EXPECT_TRUE(reportdb::addManyRecords(data.databasePath(), records));
        HandOffs counted;
        EXPECT_EQ(run(), QString::number(records + 9));
        EXPECT_EQ(data.MainConnection.execute(QStringLiteral("DELETE FROM AccessDatas WHERE Tarih < #2023-01-01#")),
                  records);
        return counted.count;
    };
    const int few = handOffs(2000);
    const int many = handOffs(40000);
    // Twenty times the rows; a call more at most, for a tick of the bar.
    EXPECT_LE(many, few + 1) << few << " calls for 2,000 rows";
}

// A print whose rows cannot be read from the result's copy is said to have failed, naming the
// temporary folder, in the interface language; no report with a count is printed.
TEST_F(ReportWindow, PrintThatCannotReadItsRowsIsSaid)
{
    for (const LanguageCase &c : Languages) {
        SCOPED_TRACE(c.name);
        language.setLanguageIndex(c.index);
        testsupport::ScriptedPrompt prompt;
        EXPECT_EQ(run(), QStringLiteral("9"));
        // The connection the copy lives on is gone.
        const_cast<platform::db::Connection *>(form.accessResultConnection())->close();
        form.cmdPrint->click();
        ASSERT_EQ(prompt.shown.size(), 1);
        const QString failed = c.index == 0 ? QStringLiteral("Rapor yazdırılamadı: ")
                                            : QStringLiteral("The report could not be printed: ");
        EXPECT_TRUE(prompt.last().startsWith(failed + ReportTemporaryFolder() + QStringLiteral(" (")))
            << qPrintable(prompt.last());
        EXPECT_TRUE(collector.texts.isEmpty());
    }
}
