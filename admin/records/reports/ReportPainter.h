#pragma once

#include "admin/records/reports/ReportPages.h"

#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class ReportRows;
struct PrintedReport;
struct ReportLabel;
struct ReportLayout;

// Draws the pages of a banded report with QPainter, in twips of the page: the report header
// on the first page, the page header on every page, one detail row per record in the
// rows' order and the report footer with the number of records after the last row. Texts are
// measured as on the device the report is for (the printer, the PDF), so a page looks the
// same wherever it is drawn: streamed onto that device, or one page at a time for a preview.
class ReportPainter {
public:
    ReportPainter(const PrintedReport &report, QPaintDevice &device);

    // How the rows fall on the device's pages.
    const ReportPages &pages() const { return m_pages; }
    // The page in twips.
    double pageWidth() const { return m_pageWidth; }
    double pageHeight() const { return m_pageHeight; }

    // Every page onto the device, each once, the rows read from the first to the last;
    // the number of pages, 0 when the device cannot be painted on.
    int print(QPagedPaintDevice &device);
    // One page, its rows read by their positions, on a painter whose units are twips.
    void drawPage(QPainter &painter, int page);

private:
    QRectF box(int left, double top, double width, double height) const;
    Qt::Alignment leading() const;
    void begin(QPainter &painter);
    void startPage(QPainter &painter, int page);
    void title(QPainter &painter, const ReportLabel &label, double top);
    void rule(QPainter &painter, double top, int width);
    void prepareLabels();
    void pageHeader(QPainter &painter, double top);
    void fieldIndexes(const QStringList &columns);
    void detail(QPainter &painter, const ReportRows &rows, int row, double top);
    double boxAdvance(const QString &text, bool once);
    bool surelyFits(const QString &datePart, const QString &timePart, int width);
    void drawRepeated(QPainter &painter, const QPointF &baseline, const QString &text);
    void reportFooter(QPainter &painter, double top, int count);

    const PrintedReport &m_report;
    const ReportLayout &m_layout;
    QPaintDevice &m_device;
    double m_pageWidth = 0;
    double m_pageHeight = 0;
    ReportPages m_pages;
    bool m_rtl = false;
    QFont m_labelFont;
    QFont m_boxFont;
    std::optional<QFontMetricsF> m_boxMetrics;
    std::vector<int> m_fields;
    bool m_fieldsKnown = false;
    struct Label {
        QFont font;
        QString shown;
        bool wraps = false;
    };
    std::vector<Label> m_labels;
    const ReportLabel *m_titleLabel = nullptr;
    QFont m_titleFont;
    QDate m_lastDate;
    QString m_lastDateText;
    // Texts measured and laid out once; let go of when they grow many, so that a long report
    // holds no more of them than a short one.
    QHash<QString, double> m_advances;
    struct Glyphs {
        QList<QGlyphRun> runs;
        double ascent = 0;
    };
    QHash<QString, Glyphs> m_glyphs;
};
