#include "admin/records/reports/ReportPainter.h"

#include "admin/records/reports/ReportPrinter.h"
#include "platform/db/JetDate.h"
#include "platform/text/Blanks.h"
#include "platform/text/DisplayDate.h"

#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>

namespace {

constexpr double TwipsPerInch = 1440.0;
// Texts measured or laid out once, at most; then they are measured anew.
constexpr qsizetype MaxRepeatedTexts = 16384;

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

// A date cell's moment. A stored moment is read by the places of its digits, so no time zone
// is worked out for a cell. False when the value is no moment.
bool momentOf(const QVariant &value, QDate &date, QTime &time)
{
    if (value.typeId() != QMetaType::QDateTime)
        return platform::db::JetDate::fromStorage(value.toString(), date, time);
    const QDateTime t = value.toDateTime();
    date = t.date();
    time = t.time();
    return t.isValid();
}

// What follows the date: a blank and the time, nothing at midnight (a moment at midnight
// prints as its date alone).
QString timeTail(const QTime &time)
{
    return time == QTime(0, 0) ? QString() : QLatin1Char(' ') + platform::DisplayTime(time);
}

// Sets the painter's font only when it changes.
void useFont(QPainter &painter, const QFont &font)
{
    if (painter.font() != font)
        painter.setFont(font);
}

} // namespace

QString ReportPrinter::valueText(const QVariant &value, bool dateTime)
{
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QDateTime || dateTime) {
        QDate date;
        QTime time;
        if (!momentOf(value, date, time))
            return value.toString();
        return platform::DisplayDate(date) + timeTail(time);
    }
    // Fixed-width text columns come back blank-padded.
    return platform::trimTrailingBlanks(value.toString());
}

ReportPainter::ReportPainter(const PrintedReport &report, QPaintDevice &device)
    : m_report(report),
      m_layout(*report.layout),
      m_device(device),
      m_pageWidth(device.width() / (device.logicalDpiX() / TwipsPerInch)),
      m_pageHeight(device.height() / (device.logicalDpiY() / TwipsPerInch)),
      m_pages(*report.layout, m_pageHeight)
{
    // Right to left (Arabic) mirrors the page: the first column stands at the right.
    m_rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    m_labelFont = fontOf(m_layout.labelFont);
    m_boxFont = fontOf(m_layout.boxFont);
    m_boxMetrics.emplace(m_boxFont, &m_device);
    prepareLabels();
}

int ReportPainter::print(QPagedPaintDevice &device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    painter.scale(device.logicalDpiX() / TwipsPerInch, device.logicalDpiY() / TwipsPerInch);
    begin(painter);
    int page = 0;
    startPage(painter, page);
    int onPage = 0;
    const ReportRows *rows = m_report.rows;
    const int count = rows ? rows->count() : 0;
    if (count > 0)
        fieldIndexes(rows->columns());
    for (int row = 0; row < count; ++row) {
        if (onPage >= m_pages.capacity(page)) {
            device.newPage();
            startPage(painter, ++page);
            onPage = 0;
        }
        detail(painter, *rows, row, m_pages.rowTop(page, onPage));
        ++onPage;
        if (m_report.progress)
            m_report.progress(row + 1);
    }
    if (!m_pages.footerFits(page, onPage)) {
        device.newPage();
        startPage(painter, ++page);
        onPage = 0;
    }
    reportFooter(painter, m_pages.rowTop(page, onPage), count);
    painter.end();
    return page + 1;
}

void ReportPainter::drawPage(QPainter &painter, int page)
{
    begin(painter);
    startPage(painter, page);
    const ReportRows *rows = m_report.rows;
    const int total = rows ? rows->count() : 0;
    const int onPage = m_pages.rowsOn(page, total);
    if (onPage > 0 && !m_fieldsKnown)
        fieldIndexes(rows->columns());
    const int first = m_pages.firstRow(page);
    for (int i = 0; i < onPage; ++i)
        detail(painter, *rows, first + i, m_pages.rowTop(page, i));
    if (m_pages.hasFooter(page, total))
        reportFooter(painter, m_pages.rowTop(page, onPage), total);
}

void ReportPainter::begin(QPainter &painter)
{
    painter.setLayoutDirection(m_rtl ? Qt::RightToLeft : Qt::LeftToRight);
}

// A box of the design, mirrored across the report's width when right to left.
QRectF ReportPainter::box(int left, double top, double width, double height) const
{
    const double at = m_rtl ? m_layout.reportWidth - left - width : left;
    return QRectF(m_layout.leftMargin + at, top, width, height);
}

// Where a line of text starts: the left, or the right when right to left.
Qt::Alignment ReportPainter::leading() const
{
    return m_rtl ? Qt::AlignRight : Qt::AlignLeft;
}

void ReportPainter::startPage(QPainter &painter, int page)
{
    double top = m_layout.topMargin;
    if (page == 0) {
        if (m_layout.titleInReportHeader)
            title(painter, m_layout.reportHeaderTitle, top);
        top += m_layout.reportHeaderHeight;
    }
    pageHeader(painter, top);
}

void ReportPainter::title(QPainter &painter, const ReportLabel &label, double top)
{
    if (&label != m_titleLabel) {
        m_titleLabel = &label;
        m_titleFont = fontOf(label.font);
    }
    useFont(painter, m_titleFont);
    painter.drawText(box(label.left, top + label.top, label.width, label.height),
                     (label.centred ? Qt::AlignHCenter : leading()) | Qt::AlignTop | Qt::TextSingleLine,
                     m_report.title);
}

void ReportPainter::rule(QPainter &painter, double top, int width)
{
    const QRectF line = box(0, top, width, 0);
    painter.drawLine(line.topLeft(), line.topRight());
}

// The column labels as every page prints them, worked out once for the report.
void ReportPainter::prepareLabels()
{
    m_labels.clear();
    for (size_t i = 0; i < m_layout.columns.size(); ++i) {
        const ReportColumn &c = m_layout.columns[i];
        const QString caption = i < size_t(m_report.captions.size()) ? m_report.captions.at(int(i)) : c.caption;
        // A label two lines high wraps its caption; the others keep one line, in a smaller
        // face where the language's caption is longer than the label, shortened at its end
        // where even that is too long: never into the next label.
        Label label{m_labelFont, caption, c.labelHeight > m_layout.detailHeight};
        if (!label.wraps) {
            label.font = fittedFont(m_labelFont, caption, c.labelWidth, &m_device);
            label.shown = QFontMetricsF(label.font, &m_device).elidedText(caption, Qt::ElideRight, c.labelWidth);
        }
        m_labels.push_back(label);
    }
}

void ReportPainter::pageHeader(QPainter &painter, double top)
{
    title(painter, m_layout.pageHeaderTitle, top);
    for (size_t i = 0; i < m_layout.columns.size(); ++i) {
        const ReportColumn &c = m_layout.columns[i];
        const Label &label = m_labels[i];
        useFont(painter, label.font);
        painter.drawText(box(c.left, top + m_layout.columnTop, c.labelWidth, c.labelHeight),
                         leading() | Qt::AlignTop | (label.wraps ? Qt::TextWordWrap : Qt::TextSingleLine),
                         label.shown);
    }
    rule(painter, top + m_layout.pageRuleTop, m_layout.pageRuleWidth);
}

void ReportPainter::fieldIndexes(const QStringList &columns)
{
    m_fields.clear();
    for (const ReportColumn &c : m_layout.columns)
        m_fields.push_back(int(columns.indexOf(c.field)));
    m_fieldsKnown = true;
}

// A text box prints what fits in its width, on one line, centred in the row's height.
void ReportPainter::detail(QPainter &painter, const ReportRows &rows, int row, double top)
{
    const double baseline = top + (m_layout.detailHeight + m_boxMetrics->ascent() - m_boxMetrics->descent()) / 2;
    for (size_t i = 0; i < m_layout.columns.size(); ++i) {
        if (m_fields[i] < 0)
            continue;
        const ReportColumn &c = m_layout.columns[i];
        const QVariant value = rows.value(row, m_fields[i]);
        QDate date;
        QTime time;
        const bool moment = !value.isNull() && (c.dateTime || value.typeId() == QMetaType::QDateTime)
                            && momentOf(value, date, time);
        // Rows come in date order: a day's text is made once.
        if (moment && date != m_lastDate) {
            m_lastDate = date;
            m_lastDateText = platform::DisplayDate(date);
        }
        const QString datePart = moment ? m_lastDateText : QString();
        const QString timePart = moment ? timeTail(time) : QString();
        QString text = moment ? datePart + timePart : ReportPrinter::valueText(value, c.dateTime);
        if (text.isEmpty())
            continue;
        // Measured only when it might not fit, once when it does: a smaller face first,
        // then what still does not fit is cut.
        const QFont *font = &m_boxFont;
        QFont fitted;
        double advance = -1;
        if (text.size() * m_boxMetrics->maxWidth() > c.boxWidth
            && !(moment && surelyFits(datePart, timePart, c.boxWidth))) {
            advance = boxAdvance(text, moment);
            if (advance > c.boxWidth) {
                fitted = fittedFont(m_boxFont, text, c.boxWidth, &m_device);
                const QFontMetricsF metrics(fitted, &m_device);
                while (!text.isEmpty() && metrics.horizontalAdvance(text) > c.boxWidth)
                    text.chop(1);
                advance = metrics.horizontalAdvance(text);
                font = &fitted;
            }
        }
        useFont(painter, *font);
        const QRectF place = box(c.left, top, c.boxWidth, m_layout.detailHeight);
        if (!m_rtl) {
            if (font == &m_boxFont && !moment)
                drawRepeated(painter, QPointF(place.left(), baseline), text);
            else
                painter.drawText(QPointF(place.left(), baseline), text);
            continue;
        }
        if (advance < 0)
            advance = boxAdvance(text, moment);
        painter.drawText(QPointF(place.right() - advance, baseline), text);
    }
}

// The width of a text in the text boxes' face; names, numbers and lookups come back row
// after row and are measured once. A date and time seldom comes twice.
double ReportPainter::boxAdvance(const QString &text, bool once)
{
    if (once)
        return m_boxMetrics->horizontalAdvance(text);
    auto known = m_advances.constFind(text);
    if (known == m_advances.cend()) {
        if (m_advances.size() >= MaxRepeatedTexts)
            m_advances.clear();
        known = m_advances.insert(text, m_boxMetrics->horizontalAdvance(text));
    }
    return *known;
}

// A date and a time that fit with room to spare, by the widths of the two parts, each
// measured once (days and times come back): drawn together they differ from the parts
// measured apart only where the two meet, by far less than a quarter of a letter's size.
// Right to left needs the exact width.
bool ReportPainter::surelyFits(const QString &datePart, const QString &timePart, int width)
{
    if (m_rtl)
        return false;
    const double parts = boxAdvance(datePart, false) + (timePart.isEmpty() ? 0 : boxAdvance(timePart, false));
    return parts + m_boxFont.pixelSize() / 4.0 <= width;
}

// A text of the boxes' face that comes back row after row (a name, a number, a lookup) is
// laid out once and its glyphs drawn again, as drawing the text would draw them.
void ReportPainter::drawRepeated(QPainter &painter, const QPointF &baseline, const QString &text)
{
    auto known = m_glyphs.constFind(text);
    if (known == m_glyphs.cend()) {
        if (m_glyphs.size() >= MaxRepeatedTexts)
            m_glyphs.clear();
        QTextLayout layout(text, m_boxFont, &m_device);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        known = m_glyphs.insert(text, {layout.glyphRuns(), line.ascent()});
    }
    const QPointF top(baseline.x(), baseline.y() - known->ascent);
    for (const QGlyphRun &run : known->runs)
        painter.drawGlyphRun(top, run);
}

void ReportPainter::reportFooter(QPainter &painter, double top, int count)
{
    rule(painter, top + 50, m_layout.footerRuleWidth);
    const ReportLabel &l = m_layout.totalLabel;
    const ReportLabel &v = m_layout.totalValue;
    painter.setFont(fittedFont(fontOf(l.font), m_report.totalCaption, l.width, &m_device));
    painter.drawText(box(l.left, top + l.top, l.width, l.height), leading() | Qt::AlignTop | Qt::TextSingleLine,
                     m_report.totalCaption);
    painter.setFont(fontOf(v.font));
    painter.drawText(box(v.left, top + v.top, v.width, v.height), leading() | Qt::AlignTop | Qt::TextSingleLine,
                     QString::number(count));
}
