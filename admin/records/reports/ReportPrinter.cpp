#include "admin/records/reports/ReportPrinter.h"

#include "platform/db/JetDate.h"
#include "platform/text/DisplayDate.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QGuiApplication>
#include <algorithm>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QtMath>
#include <QPrinter>

#include <optional>
#include <vector>


namespace {

constexpr double TwipsPerInch = 1440.0;
constexpr int TwipsPerPixel = 15;
constexpr int PreviewWidth = 12000;

QPageLayout a4WithoutMargins()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

// Everything is drawn in twips; a point is 20 twips.
QFont fontOf(const ReportFont &f)
{
    QFont font(f.family);
    font.setPixelSize(qRound(f.points * 20));
    font.setBold(f.bold);
    // A narrow face: where it is not installed, the substitute is a condensed one.
    if (f.family.endsWith(QLatin1String(" Narrow")))
        font.setStretch(QFont::Condensed);
    return font;
}

// A text drawn in a box that is too narrow for it gets a smaller face, down to this much of
// its own size, before anything is cut.
constexpr double SmallestFit = 0.7;

QFont fittedFont(const QFont &font, const QString &text, double width, QPaintDevice *device)
{
    QFont fitted = font;
    const int full = font.pixelSize();
    for (int size = full; size >= qCeil(full * SmallestFit); size -= qMax(1, full / 20)) {
        fitted.setPixelSize(size);
        if (QFontMetricsF(fitted, device).horizontalAdvance(text) <= width)
            break;
    }
    return fitted;
}

class Painter {
public:
    Painter(const PrintedReport &report, QPagedPaintDevice &device)
        : m_report(report), m_layout(*report.layout), m_device(device)
    {
    }

    int run()
    {
        if (!m_painter.begin(&m_device))
            return 0;
        // Right to left (Arabic) mirrors the page: the first column stands at the right.
        m_rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft;
        m_painter.setLayoutDirection(m_rtl ? Qt::RightToLeft : Qt::LeftToRight);
        const double sx = m_device.logicalDpiX() / TwipsPerInch;
        const double sy = m_device.logicalDpiY() / TwipsPerInch;
        m_painter.scale(sx, sy);
        m_bottom = m_device.height() / sy - m_layout.bottomMargin;
        m_labelFont = fontOf(m_layout.labelFont);
        m_boxFont = fontOf(m_layout.boxFont);
        m_boxMetrics.emplace(m_boxFont, &m_device);
        m_pages = 1;
        m_y = m_layout.topMargin;

        if (m_layout.titleInReportHeader)
            title(m_layout.reportHeaderTitle);
        m_y += m_layout.reportHeaderHeight;
        pageHeader();
        // The total is the number of rows printed.
        int count = 0;
        if (ReportRows *rows = m_report.rows) {
            fieldIndexes(rows->columns());
            for (bool more = rows->first(); more; more = rows->next()) {
                detail(*rows);
                ++count;
            }
        }
        reportFooter(count);
        m_painter.end();
        return m_pages;
    }

private:
    double x(int left) const { return m_layout.leftMargin + left; }

    // A box of the design, mirrored across the report's width when right to left.
    QRectF box(int left, double top, double width, double height) const
    {
        const double at = m_rtl ? m_layout.reportWidth - left - width : left;
        return QRectF(x(0) + at, top, width, height);
    }

    // Where a line of text starts: the left, or the right when right to left.
    Qt::Alignment leading() const { return m_rtl ? Qt::AlignRight : Qt::AlignLeft; }

    void newPage()
    {
        m_device.newPage();
        ++m_pages;
        m_y = m_layout.topMargin;
        pageHeader();
    }

    void ensureRoom(int height)
    {
        if (m_y + height > m_bottom)
            newPage();
    }

    void title(const ReportLabel &label)
    {
        m_painter.setFont(fontOf(label.font));
        m_painter.drawText(box(label.left, m_y + label.top, label.width, label.height),
                           (label.centred ? Qt::AlignHCenter : leading()) | Qt::AlignTop
                               | Qt::TextSingleLine,
                           m_report.title);
    }

    void rule(double top, int width)
    {
        const QRectF line = box(0, top, width, 0);
        m_painter.drawLine(line.topLeft(), line.topRight());
    }

    void pageHeader()
    {
        title(m_layout.pageHeaderTitle);
        m_painter.setFont(m_labelFont);
        for (size_t i = 0; i < m_layout.columns.size(); ++i) {
            const ReportColumn &c = m_layout.columns[i];
            const QString caption = i < size_t(m_report.captions.size()) ? m_report.captions.at(int(i))
                                                                           : c.caption;
            // A label two lines high wraps its caption; the others keep one line, in a smaller
            // face where the language's caption is longer than the label, shortened at its end
            // where even that is too long: never into the next label.
            const bool wraps = c.labelHeight > m_layout.detailHeight;
            QString shown = caption;
            if (!wraps) {
                const QFont font = fittedFont(m_labelFont, caption, c.labelWidth, &m_device);
                m_painter.setFont(font);
                shown = QFontMetricsF(font, &m_device).elidedText(caption, Qt::ElideRight, c.labelWidth);
            } else {
                m_painter.setFont(m_labelFont);
            }
            m_painter.drawText(box(c.left, m_y + m_layout.columnTop, c.labelWidth, c.labelHeight),
                               leading() | Qt::AlignTop | (wraps ? Qt::TextWordWrap : Qt::TextSingleLine),
                               shown);
        }
        rule(m_y + m_layout.pageRuleTop, m_layout.pageRuleWidth);
        m_y += m_layout.pageHeaderHeight;
    }

    void fieldIndexes(const QStringList &columns)
    {
        m_fields.clear();
        for (const ReportColumn &c : m_layout.columns)
            m_fields.push_back(int(columns.indexOf(c.field)));
    }

    // A text box prints what fits in its width, on one line, centred in the row's height.
    void detail(const ReportRows &rows)
    {
        ensureRoom(m_layout.detailHeight);
        m_painter.setFont(m_boxFont);
        const double baseline = m_y + (m_layout.detailHeight + m_boxMetrics->ascent() - m_boxMetrics->descent()) / 2;
        for (size_t i = 0; i < m_layout.columns.size(); ++i) {
            if (m_fields[i] < 0)
                continue;
            const ReportColumn &c = m_layout.columns[i];
            QString text = ReportPrinter::valueText(rows.value(m_fields[i]), c.dateTime);
            if (text.isEmpty())
                continue;
            // Measured only when it might not fit: a smaller face first, then what still does
            // not fit is cut.
            QFont font = m_boxFont;
            double advance = -1;
            if (text.size() * m_boxMetrics->maxWidth() > c.boxWidth) {
                font = fittedFont(m_boxFont, text, c.boxWidth, &m_device);
                const QFontMetricsF metrics(font, &m_device);
                while (!text.isEmpty() && metrics.horizontalAdvance(text) > c.boxWidth)
                    text.chop(1);
                advance = metrics.horizontalAdvance(text);
            }
            m_painter.setFont(font);
            const QRectF place = box(c.left, m_y, c.boxWidth, m_layout.detailHeight);
            if (!m_rtl) {
                m_painter.drawText(QPointF(place.left(), baseline), text);
                continue;
            }
            if (advance < 0)
                advance = QFontMetricsF(font, &m_device).horizontalAdvance(text);
            m_painter.drawText(QPointF(place.right() - advance, baseline), text);
        }
        m_y += m_layout.detailHeight;
    }

    void reportFooter(int count)
    {
        ensureRoom(m_layout.footerHeight);
        rule(m_y + 50, m_layout.footerRuleWidth);
        const ReportLabel &l = m_layout.totalLabel;
        const ReportLabel &v = m_layout.totalValue;
        m_painter.setFont(fontOf(l.font));
        m_painter.setFont(fittedFont(fontOf(l.font), m_report.totalCaption, l.width, &m_device));
        m_painter.drawText(box(l.left, m_y + l.top, l.width, l.height),
                           leading() | Qt::AlignTop | Qt::TextSingleLine, m_report.totalCaption);
        m_painter.setFont(fontOf(v.font));
        m_painter.drawText(box(v.left, m_y + v.top, v.width, v.height),
                           leading() | Qt::AlignTop | Qt::TextSingleLine, QString::number(count));
        m_y += m_layout.footerHeight;
    }

    const PrintedReport &m_report;
    const ReportLayout &m_layout;
    QPagedPaintDevice &m_device;
    QPainter m_painter;
    QFont m_labelFont;
    QFont m_boxFont;
    std::optional<QFontMetricsF> m_boxMetrics;
    std::vector<int> m_fields;
    double m_y = 0;
    double m_bottom = 0;
    int m_pages = 0;
    bool m_rtl = false;
};

} // namespace

QString ReportPrinter::valueText(const QVariant &value, bool dateTime)
{
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QDateTime || dateTime) {
        const QDateTime t = value.typeId() == QMetaType::QDateTime
                                ? value.toDateTime()
                                : platform::db::JetDate::fromStorage(value.toString());
        if (!t.isValid())
            return value.toString();
        // A moment at midnight prints as its date alone.
        if (t.time() == QTime(0, 0))
            return platform::DisplayDate(t.date());
        return platform::DisplayDateTime(t);
    }
    QString text = value.toString();
    // Fixed-width text columns come back blank-padded.
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    text.truncate(end);
    return text;
}

int ReportPrinter::render(const PrintedReport &report, QPagedPaintDevice &device)
{
    if (!report.layout)
        return 0;
    return Painter(report, device).run();
}

int ReportPrinter::writePdf(const PrintedReport &report, const QString &path)
{
    QPdfWriter writer(path);
    writer.setPageLayout(a4WithoutMargins());
    writer.setTitle(report.title);
    return render(report, writer);
}

void ReportPrinter::preview(const PrintedReport &report, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(a4WithoutMargins());
    QPrintPreviewDialog dialog(&printer, parent);
    if (report.layout)
        dialog.setWindowTitle(report.layout->previewCaption);
    // A page tall enough to read: most of the screen's height, the page fitted to the width.
    QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    dialog.resize(std::min(PreviewWidth / TwipsPerPixel, room.width()), room.height() * 9 / 10);
    if (auto *view = dialog.findChild<QPrintPreviewWidget *>())
        view->fitToWidth();
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&report](QPrinter *p) { ReportPrinter::render(report, *p); });
    dialog.exec();
}
