// The printed reports in any language: long captions and values stay inside their columns,
// and right to left mirrors the page.
#include "admin/records/reports/ReportLayout.h"
#include "admin/records/reports/ReportPrinter.h"
#include "tests/admin/records/reports/PdfText.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <QRegularExpression>

#include <gtest/gtest.h>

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
    source.rows = {{10, QStringLiteral("Çağrı Şükrü"), QStringLiteral("2024-03-04 17:30:00")},
                   {qint64(3000000000LL), QVariant(), 2.5},
                   {-1, QString(), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))}};
    KeptReportRows kept(source);
    const QList<QVariantList> firstPass = readAll(kept);
    EXPECT_EQ(firstPass, source.rows);
    const int reads = source.reads;
    const QList<QVariantList> secondPass = readAll(kept);
    EXPECT_EQ(secondPass, source.rows);
    for (qsizetype r = 0; r < secondPass.size(); ++r)
        for (qsizetype c = 0; c < 3; ++c)
            EXPECT_EQ(secondPass[r][c].typeId(), source.rows[r][c].typeId()) << r << "," << c;
    EXPECT_EQ(source.firsts, 1);
    EXPECT_EQ(source.reads, reads);

    CountedRows none;
    KeptReportRows keptNone(none);
    EXPECT_FALSE(keptNone.first());
    EXPECT_FALSE(keptNone.first());
    EXPECT_EQ(none.firsts, 1);
}

// The preview draws its pages again when asked (a page set-up, the print): the statement's
// rows are read once all the same.
TEST(KeptReportRowsTest, ThePreviewReadsTheRowsOnceForEveryDrawing)
{
    CountedRows source;
    for (int i = 0; i < 100; ++i)
        source.rows << QVariantList{i, QStringLiteral("Ad"), QStringLiteral("2024-03-04 17:30:00")};
    PrintedReport report;
    report.layout = &GenelRapor();
    report.rows = &source;
    int drawings = 0;
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QPrintPreviewDialog *>(w)) {
                auto *view = dialog->findChild<QPrintPreviewWidget *>();
                QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, [&] { ++drawings; });
                view->updatePreview();
                view->updatePreview();
                dialog->reject();
            }
    });
    ReportPrinter::preview(report, nullptr);
    EXPECT_EQ(drawings, 2);
    EXPECT_EQ(source.firsts, 1);
}

} // namespace
