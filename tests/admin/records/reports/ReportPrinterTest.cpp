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
#include <QLabel>
#include <QLineEdit>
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
    bool first() override { return true; }
    bool next() override { return false; }
    QVariant value(int column) const override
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

// Rows of every kind of value a statement gives, counting how often they are read.
class CountedRows : public ReportRows {
public:
    QList<QVariantList> rows;
    int firsts = 0;
    int reads = 0;
    QStringList columns() const override { return {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}; }
    bool first() override
    {
        ++firsts;
        m_at = 0;
        return !rows.isEmpty();
    }
    bool next() override { return ++m_at < rows.size(); }
    QVariant value(int column) const override
    {
        ++const_cast<CountedRows *>(this)->reads;
        return rows.value(m_at).value(column);
    }

private:
    qsizetype m_at = 0;
};

QList<QVariantList> readAll(ReportRows &rows)
{
    QList<QVariantList> out;
    for (bool more = rows.first(); more; more = rows.next())
        out << QVariantList{rows.value(0), rows.value(1), rows.value(2)};
    return out;
}

TEST(KeptReportRowsTest, ASecondPassGivesTheSameValuesWithoutReadingTheSourceAgain)
{
    CountedRows source;
    // Numbers of every size, stored moments and texts shaped almost like them, a text that
    // comes back and one too long to be kept once, and values of other kinds.
    source.rows = {{10, QStringLiteral("Çağrı Şükrü"), QStringLiteral("2024-03-04 17:30:00")},
                   {qint64(3000000000LL), QVariant(), 2.5},
                   {-1, QString(), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))},
                   {std::numeric_limits<qint64>::min(), QStringLiteral("2024-03-04T17:30:00"),
                    QStringLiteral("9999-12-31 23:59:59")},
                   {std::numeric_limits<int>::min(), QString(100, QLatin1Char('x')), QByteArray("\0\1", 2)},
                   {0, QStringLiteral("Çağrı Şükrü"), QStringLiteral("0000-00-00 00:00:0x")}};
    KeptReportRows kept(source);
    const QList<QVariantList> firstPass = readAll(kept);
    EXPECT_EQ(firstPass, source.rows);
    const int reads = source.reads;
    const QList<QVariantList> secondPass = readAll(kept);
    EXPECT_EQ(secondPass, source.rows);
    for (qsizetype r = 0; r < secondPass.size(); ++r)
        for (qsizetype c = 0; c < 3; ++c)
            EXPECT_EQ(secondPass[r][c].typeId(), source.rows[r][c].typeId()) << r << "," << c;
    // Each row by its position, the last first.
    for (int r = int(source.rows.size()) - 1; r >= 0; --r) {
        ASSERT_TRUE(kept.seek(r));
        EXPECT_EQ((QVariantList{kept.value(0), kept.value(1), kept.value(2)}), source.rows[r]) << r;
    }
    EXPECT_FALSE(kept.seek(int(source.rows.size())));
    EXPECT_EQ(source.firsts, 1);
    EXPECT_EQ(source.reads, reads);

    CountedRows none;
    KeptReportRows keptNone(none);
    EXPECT_FALSE(keptNone.first());
    EXPECT_FALSE(keptNone.first());
    EXPECT_EQ(none.firsts, 1);
}

// Rows numbered by their position, with the access report's columns: the card number tells
// which row a printed line is (1,000,000 + its position).
class NumberedRows : public ReportRows {
public:
    explicit NumberedRows(int count) : m_count(count) {}
    int firsts = 0;
    QStringList columns() const override
    {
        return {QStringLiteral("ID"),        QStringLiteral("Kart ID"),   QStringLiteral("Adi"),
                QStringLiteral("Soyadi"),    QStringLiteral("Grup Adi"),  QStringLiteral("Sirket"),
                QStringLiteral("Bolum"),     QStringLiteral("Departman"), QStringLiteral("Kart Tipi"),
                QStringLiteral("Cihaz ID"),  QStringLiteral("Gecis Tipi"), QStringLiteral("Tarih")};
    }
    bool first() override
    {
        ++firsts;
        m_at = 0;
        return m_count > 0;
    }
    bool next() override { return ++m_at < m_count; }
    QVariant value(int column) const override
    {
        const int user = m_at % 60000;
        switch (column) {
        case 0:
            return qint64(user);
        case 1:
            return qint64(1000000 + m_at);
        case 2:
            return QStringLiteral("Ad%1").arg(user);
        case 3:
            return QStringLiteral("Soyad%1").arg(user);
        case 9:
            return qint64(1 + m_at % 9);
        case 10:
            return qint64(1 + m_at % 2);
        case 11: {
            // Newest first, one a minute from 2024-03-04 17:30 back, as stored.
            const qint64 minute = QDate(2024, 3, 4).toJulianDay() * 1440 + 17 * 60 + 30 - m_at;
            const QDate day = QDate::fromJulianDay(minute / 1440);
            return QString::asprintf("%04d-%02d-%02d %02d:%02d:00", day.year(), day.month(), day.day(),
                                     int(minute % 1440 / 60), int(minute % 60));
        }
        default:
            return QStringLiteral("Ad %1").arg(m_at % 7);
        }
    }

private:
    int m_count;
    int m_at = 0;
};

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

// A preview of 200,000 rows draws the pages that come into view, each from its own rows:
// the first page when it opens, a far page reached by the page box or by scrolling, the
// last by its button; the statement's rows are read once.
TEST(ReportPreviewTest, DrawsOnlyThePagesShown)
{
    NumberedRows source(200000);
    KeptReportRows kept(source);
    for (bool more = kept.first(); more; more = kept.next()) {
    }
    PrintedReport report = reportOf(GenelRapor(), kept);
    const qint64 readBefore = kept.rowsReadBack();
    struct Step {
        QList<int> drawn;
        qint64 rowsRead = 0;
        int current = 0;
    };
    QList<Step> steps;
    PreviewWatch watch([&](ReportPreview &preview) {
        qsizetype seen = 0;
        qint64 read = readBefore;
        const auto step = [&] {
            steps.append({preview.drawnPages().mid(seen), kept.rowsReadBack() - read, preview.currentPage()});
            seen = preview.drawnPages().size();
            read = kept.rowsReadBack();
        };
        const auto drawnAfter = [&](const std::function<void()> &action) {
            action();
            EXPECT_TRUE(QTest::qWaitFor([&] { return preview.drawnPages().size() > seen; }, 5000));
            QCoreApplication::processEvents();
            step();
        };
        step();
        drawnAfter([&] { typePage(preview, 2000); });
        drawnAfter([&] { preview.actLast->trigger(); });
        drawnAfter([&] {
            auto *view = preview.findChild<QAbstractScrollArea *>();
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 4);
        });
    });
    ReportPrinter::preview(report, nullptr);

    EXPECT_EQ(watch.pages, 3774);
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
        for (int page : s.drawn)
            EXPECT_LE(std::abs(page - s.drawn.first()), 1);
        EXPECT_LE(s.rowsRead, 53 * s.drawn.size());
        EXPECT_GT(s.rowsRead, 0);
    }
    EXPECT_EQ(source.firsts, 1);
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

    EXPECT_EQ(source.firsts, 1);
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

// A million rows are kept in tens of megabytes: whole numbers in the bytes they need, stored
// moments as numbers, names and lookups once.
TEST(KeptReportRowsTest, RowsAreKeptCompactly)
{
    NumberedRows source(1000000);
    KeptReportRows kept(source);
    for (bool more = kept.first(); more; more = kept.next()) {
    }
    EXPECT_EQ(kept.count(), 1000000);
    EXPECT_LT(kept.bytes(), 56LL * 1000000) << kept.bytes();
    // The last row read back by its position.
    ASSERT_TRUE(kept.seek(999999));
    EXPECT_EQ(kept.value(1).toLongLong(), 1999999);
    EXPECT_EQ(kept.value(3).toString(), QStringLiteral("Soyad%1").arg(999999 % 60000));
    EXPECT_EQ(kept.value(11).toString(), QStringLiteral("2022-04-10 06:51:00"));
}

} // namespace
