// The printed reports in any language: long captions and values stay inside their columns,
// and right to left mirrors the page.
#include "admin/records/reports/ReportLayout.h"
#include "admin/records/reports/ReportPrinter.h"
#include "tests/admin/records/reports/PdfText.h"
#include "tests/admin/records/reports/PreviewWatch.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QGuiApplication>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QProgressBar>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <limits>

namespace {

// One row whose every value is long: "V<column>a V<column>b ...".
class LongRow : public ReportRows {
public:
    explicit LongRow(const ReportLayout &layout)
    {
        for (const ReportColumn &c : layout.columns)
            m_columns << c.field;
    }
    QStringList columns() const override { return m_columns; }
    int count() const override { return 1; }
    QVariant value(int, int column) const override
    {
        return QStringLiteral("V%1a V%1b V%1c V%1d V%1e").arg(column);
    }

private:
    QStringList m_columns;
};

// The columns of the marks a word holds ("K3b" is column 3's caption, "V3b" its value); a
// shortened caption that touches the next label reads as one word with both marks.
QList<int> columnsOf(const QString &word, QChar mark)
{
    static const QRegularExpression marks(QStringLiteral("([KV])(\\d+)"));
    QList<int> columns;
    for (auto it = marks.globalMatch(word); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(1).at(0) == mark)
            columns << m.captured(2).toInt();
    }
    return columns;
}

struct Direction {
    const char *name;
    Qt::LayoutDirection direction;
};

class PrintedColumns : public ::testing::TestWithParam<Direction> {
protected:
    void TearDown() override { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }
    testsupport::TempFolder folder;
};

TEST_P(PrintedColumns, LongCaptionsAndValuesStayInsideTheirColumns)
{
    ASSERT_TRUE(pdftext::available());
    QGuiApplication::setLayoutDirection(GetParam().direction);
    const bool rtl = GetParam().direction == Qt::RightToLeft;
    const ReportLayout &layout = GenelRapor();
    LongRow row(layout);
    PrintedReport report;
    report.layout = &layout;
    report.title = QStringLiteral("Report");
    for (int i = 0; i < int(layout.columns.size()); ++i)
        report.captions << QStringLiteral("K%1a K%1b K%1c K%1d").arg(i);
    report.totalCaption = QStringLiteral("Total:");
    report.rows = &row;
    const QString pdf = folder.file("report.pdf");
    ASSERT_EQ(ReportPrinter::writePdf(report, pdf), 1);

    // A twip is a twentieth of a point; half a point is left for the drawing's rounding.
    auto columnBox = [&](int i, bool label) {
        const ReportColumn &c = layout.columns[std::size_t(i)];
        const int width = label ? c.labelWidth : c.boxWidth;
        const int left = rtl ? layout.reportWidth - c.left - width : c.left;
        return std::pair<double, double>((layout.leftMargin + left) / 20.0 - 0.5,
                                         (layout.leftMargin + left + width) / 20.0 + 0.5);
    };
    QStringList outside;
    int seen = 0;
    for (const pdftext::Word &w : pdftext::words(pdf)) {
        for (const QChar mark : {QLatin1Char('K'), QLatin1Char('V')}) {
            const QList<int> columns = columnsOf(w.text, mark);
            if (columns.isEmpty() || columns.last() >= int(layout.columns.size()))
                continue;
            ++seen;
            const bool label = mark == QLatin1Char('K');
            const double left = rtl ? columnBox(columns.last(), label).first : columnBox(columns.first(), label).first;
            const double right = rtl ? columnBox(columns.first(), label).second : columnBox(columns.last(), label).second;
            if (w.left < left || w.right > right)
                outside << QStringLiteral("%1 at %2..%3, column %4..%5")
                               .arg(w.text).arg(w.left).arg(w.right).arg(left).arg(right);
        }
    }
    EXPECT_GE(seen, 2 * int(layout.columns.size()));
    EXPECT_TRUE(outside.isEmpty()) << outside.join(QStringLiteral("\n")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Directions, PrintedColumns,
                         ::testing::Values(Direction{"LeftToRight", Qt::LeftToRight},
                                           Direction{"RightToLeft", Qt::RightToLeft}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

// Rows numbered by their position, with the access report's columns: the card number tells
// which row a printed line is (1,000,000 + its position).
class NumberedRows : public ReportRows {
public:
    explicit NumberedRows(int count) : m_count(count) {}
    // The positions of the rows read, in the order they were read.
    mutable QList<int> read;
    QStringList columns() const override
    {
        return {QStringLiteral("ID"),        QStringLiteral("Kart ID"),   QStringLiteral("Adi"),
                QStringLiteral("Soyadi"),    QStringLiteral("Grup Adi"),  QStringLiteral("Sirket"),
                QStringLiteral("Bolum"),     QStringLiteral("Departman"), QStringLiteral("Kart Tipi"),
                QStringLiteral("Cihaz ID"),  QStringLiteral("Gecis Tipi"), QStringLiteral("Tarih")};
    }
    int count() const override { return m_count; }
    QVariant value(int row, int column) const override
    {
        if (read.isEmpty() || read.last() != row)
            read << row;
        const int user = row % 60000;
        switch (column) {
        case 0:
            return qint64(user);
        case 1:
            return qint64(1000000 + row);
        case 2:
            return QStringLiteral("Ad%1").arg(user);
        case 3:
            return QStringLiteral("Soyad%1").arg(user);
        case 9:
            return qint64(1 + row % 9);
        case 10:
            return qint64(1 + row % 2);
        case 11: {
            // Newest first, one a minute from 2024-03-04 17:30 back, as stored.
            const qint64 minute = QDate(2024, 3, 4).toJulianDay() * 1440 + 17 * 60 + 30 - row;
            const QDate day = QDate::fromJulianDay(minute / 1440);
            return QString::asprintf("%04d-%02d-%02d %02d:%02d:00", day.year(), day.month(), day.day(),
                                     int(minute % 1440 / 60), int(minute % 60));
        }
        default:
            return QStringLiteral("Ad %1").arg(row % 7);
        }
    }

private:
    int m_count;
};

// The positions from first up to last, both included.
QList<int> positions(int first, int last)
{
    QList<int> rows;
    for (int row = first; row <= last; ++row)
        rows << row;
    return rows;
}

PrintedReport reportOf(const ReportLayout &layout, ReportRows &rows)
{
    PrintedReport report;
    report.layout = &layout;
    report.title = QStringLiteral("Genel Geçiş Raporu");
    report.captions = layout.captions();
    report.totalCaption = layout.totalCaption;
    report.rows = &rows;
    return report;
}

// The card numbers on each page of a printed report.
QList<QList<int>> cardsByPage(const QString &text)
{
    static const QRegularExpression card(QStringLiteral(R"(\b1\d{6}\b)"));
    QList<QList<int>> pages;
    for (const QString &page : pdftext::pages(text)) {
        QList<int> cards;
        for (auto it = card.globalMatch(page); it.hasNext();)
            cards << it.next().captured(0).toInt() - 1000000;
        pages << cards;
    }
    return pages;
}

struct PagesCase {
    const char *name;
    const ReportLayout &(*layout)();
    int rows;
    // Rows the first page and the later pages hold (the report header takes room on the first).
    int firstCapacity;
    int capacity;
    int pages;
};

class ReportPagesTest : public ::testing::TestWithParam<PagesCase> {
protected:
    testsupport::TempFolder folder;
};

// A report's pages are known from its row count: the PDF holds them, each page the rows
// that follow the last page's, the footer on a page of its own when it does not fit under
// the last row, and the preview counts the same pages.
TEST_P(ReportPagesTest, PagesComeFromTheRowCount)
{
    ASSERT_TRUE(pdftext::available());
    const PagesCase &c = GetParam();
    NumberedRows rows(c.rows);
    const PrintedReport report = reportOf(c.layout(), rows);
    const QString pdf = folder.file("report.pdf");
    EXPECT_EQ(ReportPrinter::writePdf(report, pdf), c.pages);
    const QString text = pdftext::read(pdf);
    const QList<QList<int>> pages = cardsByPage(text);
    ASSERT_EQ(pages.size(), c.pages);
    int next = 0;
    for (int page = 0; page < pages.size(); ++page) {
        const int holds = std::min(page == 0 ? c.firstCapacity : c.capacity, c.rows - next);
        QList<int> expected;
        for (int i = 0; i < holds; ++i)
            expected << next + i;
        EXPECT_EQ(pages[page], expected) << "page " << page + 1;
        next += holds;
    }
    EXPECT_TRUE(pdftext::pages(text).last().contains(QStringLiteral("Toplam")));

    QString counted;
    PreviewWatch watch([&](ReportPreview &preview) { counted = preview.lblPageCount->text().trimmed(); });
    ReportPrinter::preview(report, nullptr);
    EXPECT_EQ(watch.pages, c.pages);
    EXPECT_EQ(counted, QStringLiteral("/ %1").arg(c.pages));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ReportPagesTest,
    ::testing::Values(PagesCase{"AccessNone", GenelRapor, 0, 53, 53, 1},
                      PagesCase{"AccessFooterUnderTheLastRow", GenelRapor, 51, 53, 53, 1},
                      PagesCase{"AccessFooterOnAPageOfItsOwn", GenelRapor, 52, 53, 53, 2},
                      PagesCase{"AccessFirstPageFull", GenelRapor, 53, 53, 53, 2},
                      PagesCase{"AccessOneRowOnTheSecondPage", GenelRapor, 54, 53, 53, 2},
                      PagesCase{"AccessTwoFullPages", GenelRapor, 106, 53, 53, 3},
                      PagesCase{"AccessManyPages", GenelRapor, 1000, 53, 53, 19},
                      PagesCase{"PersonnelFooterUnderTheLastRow", PersonelRapor, 50, 51, 54, 1},
                      PagesCase{"PersonnelFirstPageFull", PersonelRapor, 51, 51, 54, 2},
                      PagesCase{"PersonnelSecondPageFull", PersonelRapor, 105, 51, 54, 3},
                      PagesCase{"PersonnelFooterUnderTheSecondPage", PersonelRapor, 103, 51, 54, 2}),
    testsupport::caseName);

struct MarginCase {
    const char *name;
    const ReportLayout &(*layout)();
    // The page's height, in twips.
    int page;
    // Rows on the first page.
    int first;
};

class BottomMargin : public ::testing::TestWithParam<MarginCase> {
protected:
    testsupport::TempFolder folder;
};

// A row that ends exactly at the bottom margin stays on its page: printed from the preview
// onto a page whose margin falls exactly under a row, a point (20 twips) higher and lower,
// the PDF holds the rows the preview counts its pages by.
TEST_P(BottomMargin, RowsEndingAtTheMarginStayOnTheirPage)
{
    ASSERT_TRUE(pdftext::available());
    const MarginCase &c = GetParam();
    NumberedRows source(c.first + 5);
    const PrintedReport report = reportOf(c.layout(), source);
    int pageHeight = 0;
    int counted = 0;
    PreviewWatch watch([&](ReportPreview &preview) {
        preview.choosePrinter = [&](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(folder.file("printed.pdf"));
            // A twip a dot, so that the page is a whole number of twips.
            printer.setResolution(1440);
            printer.setPageLayout(QPageLayout(QPageSize(QSizeF(595, c.page / 20.0), QPageSize::Point, QString(),
                                                        QPageSize::ExactMatch),
                                              QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
            pageHeight = printer.height();
            return true;
        };
        QTest::mouseClick(preview.toolBar->widgetForAction(preview.actPrint), Qt::LeftButton);
        counted = preview.pageCount();
    });
    ReportPrinter::preview(report, nullptr);

    ASSERT_EQ(pageHeight, c.page);
    const QList<QList<int>> pages = cardsByPage(pdftext::read(folder.file("printed.pdf")));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0], positions(0, c.first - 1));
    EXPECT_EQ(pages[1], positions(c.first, c.first + 4));
    EXPECT_EQ(counted, 2);
}

// The access report's rows start 2540 twips down its first page, the personnel list's 2940
// (under the report header); a row is 240 twips and the bottom margin 1440.
INSTANTIATE_TEST_SUITE_P(
    Pages, BottomMargin,
    ::testing::Values(MarginCase{"AccessRowEndsAtTheMargin", GenelRapor, 2540 + 53 * 240 + 1440, 53},
                      MarginCase{"AccessRowEndsAPointBelowTheMargin", GenelRapor, 2540 + 53 * 240 + 1420, 52},
                      MarginCase{"AccessRowEndsAPointAboveTheMargin", GenelRapor, 2540 + 53 * 240 + 1460, 53},
                      MarginCase{"PersonnelRowEndsAtTheMargin", PersonelRapor, 2940 + 51 * 240 + 1440, 51},
                      MarginCase{"PersonnelRowEndsAPointBelowTheMargin", PersonelRapor, 2940 + 51 * 240 + 1420, 50}),
    testsupport::caseName);

// The rows of the pages of a report of rows rows in the access report's layout (53 a page).
QList<int> rowsOfPages(const QList<int> &pages, int rows)
{
    QList<int> read;
    for (int page : pages)
        read += positions(53 * (page - 1), std::min(53 * page, rows) - 1);
    return read;
}

// A preview of 200,000 rows draws the pages that come into view, each from its own rows and
// no other: the first page when it opens, a far page reached by the page box or by
// scrolling; its last-page button shows exactly the last page.
TEST(ReportPreviewTest, DrawsOnlyThePagesShown)
{
    NumberedRows source(200000);
    PrintedReport report = reportOf(GenelRapor(), source);
    struct Step {
        QList<int> drawn;
        QList<int> read;
        int current = 0;
        int pageBox = 0;
    };
    QList<Step> steps;
    bool lastButtonShown = false;
    PreviewWatch watch([&](ReportPreview &preview) {
        qsizetype seen = 0;
        qsizetype readSeen = 0;
        const auto step = [&] {
            steps.append({preview.drawnPages().mid(seen), source.read.mid(readSeen), preview.currentPage(),
                          preview.spnPage->value()});
            seen = preview.drawnPages().size();
            readSeen = source.read.size();
        };
        const auto drawnAfter = [&](const std::function<void()> &action) {
            action();
            EXPECT_TRUE(QTest::qWaitFor([&] { return preview.drawnPages().size() > seen; }, 5000));
            QCoreApplication::processEvents();
            step();
        };
        step();
        drawnAfter([&] { typePage(preview, 2000); });
        drawnAfter([&] {
            QWidget *last = preview.toolBar->widgetForAction(preview.actLast);
            lastButtonShown = last && last->isVisible();
            QTest::mouseClick(last, Qt::LeftButton);
        });
        drawnAfter([&] {
            auto *view = preview.findChild<QAbstractScrollArea *>();
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 4);
        });
    });
    ReportPrinter::preview(report, nullptr);

    EXPECT_EQ(watch.pages, 3774);
    EXPECT_TRUE(lastButtonShown);
    ASSERT_EQ(steps.size(), 4);
    const struct {
        const char *name;
        int firstDrawn;
    } expected[] = {{"opened", 1}, {"page box", 2000}, {"last page", 3774}, {"scrolled", 944}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].name);
        const Step &s = steps[i];
        ASSERT_FALSE(s.drawn.isEmpty());
        // The page asked for, and at most the next that shows under it.
        EXPECT_LE(s.drawn.size(), 2);
        EXPECT_NEAR(s.drawn.first(), expected[i].firstDrawn, 1);
        EXPECT_NEAR(s.current, expected[i].firstDrawn, 1);
        EXPECT_EQ(s.pageBox, s.current);
        for (int page : s.drawn)
            EXPECT_LE(std::abs(page - s.drawn.first()), 1);
        // Each page from its own rows, read once.
        EXPECT_EQ(s.read, rowsOfPages(s.drawn, 200000));
    }
    // The last page and its 31 rows, nothing else.
    EXPECT_EQ(steps[2].drawn, QList<int>{3774});
    EXPECT_EQ(steps[2].current, 3774);
    EXPECT_EQ(steps[2].read, positions(199969, 199999));
}

// Zoomed in and out and paged through, the preview keeps a bounded number of bytes of drawn
// pages, whatever the zoom.
TEST(ReportPreviewTest, DrawnPagesKeptAreBoundedAtAnyZoom)
{
    NumberedRows source(20000);
    PrintedReport report = reportOf(GenelRapor(), source);
    qint64 mostKept = 0;
    int drawn = 0;
    PreviewWatch watch([&](ReportPreview &preview) {
        for (const char *zoom : {"100%", "150%", "200%", "75%", "50%", "25%"}) {
            preview.cmbZoom->lineEdit()->selectAll();
            QTest::keyClicks(preview.cmbZoom->lineEdit(), QString::fromLatin1(zoom));
            QTest::keyClick(preview.cmbZoom->lineEdit(), Qt::Key_Return);
            for (int page = 1; page <= 12; ++page) {
                QTest::mouseClick(preview.toolBar->widgetForAction(preview.actNext), Qt::LeftButton);
                QCoreApplication::processEvents();
                mostKept = std::max(mostKept, preview.keptBytes());
            }
        }
        drawn = int(preview.drawnPages().size());
    });
    ReportPrinter::preview(report, nullptr);

    EXPECT_GT(drawn, 12);
    EXPECT_GT(mostKept, 0);
    EXPECT_LE(mostKept, 32LL * 1024 * 1024);
}

// Printing from the preview draws every page once, in order, onto the printer chosen (here
// a PDF file), the bar counting the rows: the same pages as the report's PDF.
TEST(ReportPreviewTest, PrintsEveryPageOnceWithTheBarCounting)
{
    ASSERT_TRUE(pdftext::available());
    testsupport::TempFolder folder;
    NumberedRows source(2000);
    PrintedReport report = reportOf(GenelRapor(), source);
    int told = 0;
    report.progress = [&told](int drawn) { told = drawn; };
    QList<int> bar;
    int barMaximum = 0;
    bool barHidden = false;
    PreviewWatch watch([&](ReportPreview &preview) {
        preview.choosePrinter = [&](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(folder.file("printed.pdf"));
            return true;
        };
        QObject::connect(preview.prgPrint, &QProgressBar::valueChanged, [&](int value) {
            if (preview.prgPrint->isVisible())
                bar << value;
        });
        QTest::mouseClick(preview.toolBar->widgetForAction(preview.actPrint), Qt::LeftButton);
        barMaximum = preview.prgPrint->maximum();
        barHidden = preview.prgPrint->isHidden();
    });
    ReportPrinter::preview(report, nullptr);

    // The first page's rows when it opened, then every row once, in order, for the printer
    // (and the page in view drawn again for the screen).
    EXPECT_EQ(source.read.mid(0, 53 + 2000), positions(0, 52) + positions(0, 1999));
    EXPECT_LE(source.read.size(), 53 + 2000 + 53);
    EXPECT_EQ(watch.opened, QList<int>{1});
    ASSERT_FALSE(bar.isEmpty());
    EXPECT_GT(bar.first(), 0);
    EXPECT_EQ(barMaximum, 2000);
    EXPECT_TRUE(barHidden);
    EXPECT_EQ(told, 2000);
    report.progress = nullptr;
    const QString pdf = folder.file("report.pdf");
    ASSERT_EQ(ReportPrinter::writePdf(report, pdf), 38);
    const QString printed = pdftext::read(folder.file("printed.pdf"));
    EXPECT_EQ(pdftext::pages(printed).size(), 38);
    EXPECT_EQ(printed, pdftext::read(pdf));
}

} // namespace
