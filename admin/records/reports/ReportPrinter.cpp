#include "admin/records/reports/ReportPrinter.h"

#include "platform/db/JetDate.h"
#include "platform/text/Blanks.h"
#include "platform/text/DisplayDate.h"

#include <QDataStream>
#include <QDateTime>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGraphicsView>
#include <QHash>
#include <QTextLayout>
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

#include <malloc.h>

#include <optional>
#include <vector>


namespace {

constexpr double TwipsPerInch = 1440.0;
constexpr int TwipsPerPixel = 15;
constexpr int PreviewWidth = 12000;
constexpr int KeptHeap = 256 * 1024 * 1024;
// The C library's own threshold.
constexpr int DefaultTrimThreshold = 128 * 1024;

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
        prepareLabels();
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
                if (m_report.progress)
                    m_report.progress(count);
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
        if (&label != m_titleLabel) {
            m_titleLabel = &label;
            m_titleFont = fontOf(label.font);
        }
        useFont(m_titleFont);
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

    // The column labels as every page prints them, worked out once for the report.
    void prepareLabels()
    {
        m_labels.clear();
        for (size_t i = 0; i < m_layout.columns.size(); ++i) {
            const ReportColumn &c = m_layout.columns[i];
            const QString caption = i < size_t(m_report.captions.size()) ? m_report.captions.at(int(i))
                                                                           : c.caption;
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

    void pageHeader()
    {
        title(m_layout.pageHeaderTitle);
        for (size_t i = 0; i < m_layout.columns.size(); ++i) {
            const ReportColumn &c = m_layout.columns[i];
            const Label &label = m_labels[i];
            useFont(label.font);
            m_painter.drawText(box(c.left, m_y + m_layout.columnTop, c.labelWidth, c.labelHeight),
                               leading() | Qt::AlignTop | (label.wraps ? Qt::TextWordWrap : Qt::TextSingleLine),
                               label.shown);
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
        const double baseline = m_y + (m_layout.detailHeight + m_boxMetrics->ascent() - m_boxMetrics->descent()) / 2;
        for (size_t i = 0; i < m_layout.columns.size(); ++i) {
            if (m_fields[i] < 0)
                continue;
            const ReportColumn &c = m_layout.columns[i];
            const QVariant value = rows.value(m_fields[i]);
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
            useFont(*font);
            const QRectF place = box(c.left, m_y, c.boxWidth, m_layout.detailHeight);
            if (!m_rtl) {
                if (font == &m_boxFont && !moment)
                    drawRepeated(QPointF(place.left(), baseline), text);
                else
                    m_painter.drawText(QPointF(place.left(), baseline), text);
                continue;
            }
            if (advance < 0)
                advance = boxAdvance(text, moment);
            m_painter.drawText(QPointF(place.right() - advance, baseline), text);
        }
        m_y += m_layout.detailHeight;
    }

    // The width of a text in the text boxes' face; names, numbers and lookups come back row
    // after row and are measured once. A date and time seldom comes twice.
    double boxAdvance(const QString &text, bool once)
    {
        if (once)
            return m_boxMetrics->horizontalAdvance(text);
        auto known = m_advances.constFind(text);
        if (known == m_advances.cend())
            known = m_advances.insert(text, m_boxMetrics->horizontalAdvance(text));
        return *known;
    }

    // A date and a time that fit with room to spare, by the widths of the two parts, each
    // measured once (days and times come back): drawn together they differ from the parts
    // measured apart only where the two meet, by far less than a quarter of a letter's size.
    // Right to left needs the exact width.
    bool surelyFits(const QString &datePart, const QString &timePart, int width)
    {
        if (m_rtl)
            return false;
        const double parts = boxAdvance(datePart, false) + (timePart.isEmpty() ? 0 : boxAdvance(timePart, false));
        return parts + m_boxFont.pixelSize() / 4.0 <= width;
    }

    // A text of the boxes' face that comes back row after row (a name, a number, a lookup) is
    // laid out once and its glyphs drawn again, as drawing the text would draw them.
    void drawRepeated(const QPointF &baseline, const QString &text)
    {
        auto known = m_glyphs.constFind(text);
        if (known == m_glyphs.cend()) {
            QTextLayout layout(text, m_boxFont, &m_device);
            layout.beginLayout();
            const QTextLine line = layout.createLine();
            layout.endLayout();
            known = m_glyphs.insert(text, {layout.glyphRuns(), line.ascent()});
        }
        const QPointF top(baseline.x(), baseline.y() - known->ascent);
        for (const QGlyphRun &run : known->runs)
            m_painter.drawGlyphRun(top, run);
    }

    // Sets the painter's font only when it changes.
    void useFont(const QFont &font)
    {
        if (m_painter.font() != font)
            m_painter.setFont(font);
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
    struct Label {
        QFont font;
        QString shown;
        bool wraps = false;
    };
    std::vector<Label> m_labels;
    const ReportLabel *m_titleLabel = nullptr;
    QDate m_lastDate;
    QString m_lastDateText;
    QFont m_titleFont;
    QHash<QString, double> m_advances;
    struct Glyphs {
        QList<QGlyphRun> runs;
        double ascent = 0;
    };
    QHash<QString, Glyphs> m_glyphs;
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
        QDate date;
        QTime time;
        if (!momentOf(value, date, time))
            return value.toString();
        return platform::DisplayDate(date) + timeTail(time);
    }
    // Fixed-width text columns come back blank-padded.
    return platform::trimTrailingBlanks(value.toString());
}

bool KeptReportRows::first()
{
    if (m_kept) {
        m_row = 0;
        m_current.clear();
        return !m_starts.isEmpty();
    }
    m_rows.clear();
    m_starts.clear();
    m_keeping = true;
    const bool any = m_source.first();
    if (any)
        keepCurrent();
    else
        m_kept = true;
    return any;
}

bool KeptReportRows::next()
{
    if (!m_kept) {
        const bool more = m_keeping && m_source.next();
        if (more)
            keepCurrent();
        else
            m_kept = true;
        return more;
    }
    ++m_row;
    m_current.clear();
    return m_row < m_starts.size();
}

QVariant KeptReportRows::value(int column) const
{
    if (!m_kept)
        return m_source.value(column);
    if (m_row < 0 || m_row >= m_starts.size())
        return {};
    if (m_current.isEmpty()) {
        // Read back once per row.
        qsizetype at = m_starts[m_row];
        const qsizetype end = m_row + 1 < m_starts.size() ? m_starts[m_row + 1] : m_rows.size();
        while (at < end)
            m_current << readAt(at);
    }
    return m_current.value(column);
}

namespace {
// How a kept value is written: a tag, then its bytes.
enum KeptTag : char { KeptNull = 'N', KeptInt = 'I', KeptLong = 'L', KeptText = 'S', KeptOther = 'V' };

// A number in bytes, lowest first.
void putNumber(QByteArray &out, quint64 number, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char(number >> (8 * i)));
}

quint64 takeNumber(const QByteArray &in, qsizetype &at, int bytes)
{
    quint64 number = 0;
    for (int i = 0; i < bytes; ++i)
        number |= quint64(quint8(in.at(at++))) << (8 * i);
    return number;
}
} // namespace

void KeptReportRows::keepCurrent()
{
    m_starts << m_rows.size();
    const qsizetype count = m_source.columns().size();
    for (qsizetype i = 0; i < count; ++i) {
        const QVariant value = m_source.value(int(i));
        const int type = value.typeId();
        if (value.isNull()) {
            m_rows.append(KeptNull);
        } else if (type == QMetaType::Int || type == QMetaType::LongLong) {
            m_rows.append(type == QMetaType::Int ? KeptInt : KeptLong);
            putNumber(m_rows, quint64(value.toLongLong()), 8);
        } else if (type == QMetaType::QString) {
            const QByteArray text = value.toString().toUtf8();
            m_rows.append(KeptText);
            putNumber(m_rows, quint64(text.size()), 4);
            m_rows.append(text);
        } else {
            QByteArray data;
            QDataStream out(&data, QIODevice::WriteOnly);
            out << value;
            m_rows.append(KeptOther);
            putNumber(m_rows, quint64(data.size()), 4);
            m_rows.append(data);
        }
    }
}

QVariant KeptReportRows::readAt(qsizetype &at) const
{
    const char tag = m_rows.at(at++);
    switch (tag) {
    case KeptNull:
        return {};
    case KeptInt:
    case KeptLong: {
        const auto whole = qint64(takeNumber(m_rows, at, 8));
        return tag == KeptInt ? QVariant(int(whole)) : QVariant(whole);
    }
    case KeptText: {
        const auto size = qsizetype(takeNumber(m_rows, at, 4));
        const QString text = QString::fromUtf8(m_rows.constData() + at, size);
        at += size;
        return text;
    }
    default: {
        const auto size = qsizetype(takeNumber(m_rows, at, 4));
        QVariant value;
        QDataStream in(QByteArray::fromRawData(m_rows.constData() + at, size));
        in >> value;
        at += size;
        return value;
    }
    }
}

namespace {
// Holds back the paint events of a widget while set.
class HeldPaint : public QObject {
public:
    bool holding = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        return holding && event->type() == QEvent::Paint;
    }
};
} // namespace

int ReportPrinter::render(const PrintedReport &report, QPagedPaintDevice &device)
{
    if (!report.layout)
        return 0;
    // Every page written lets go of its buffers, and the C library would hand the memory back
    // to the system and ask for it again page after page; it keeps it while a report draws.
    mallopt(M_TRIM_THRESHOLD, KeptHeap);
    const int pages = Painter(report, device).run();
    mallopt(M_TRIM_THRESHOLD, DefaultTrimThreshold);
    return pages;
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
    if (!report.previewCaption.isEmpty())
        dialog.setWindowTitle(report.previewCaption);
    else if (report.layout)
        dialog.setWindowTitle(report.layout->previewCaption);
    // A page tall enough to read: most of the screen's height, the page fitted to the width.
    QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    dialog.resize(std::min(PreviewWidth / TwipsPerPixel, room.width()), room.height() * 9 / 10);
    if (auto *view = dialog.findChild<QPrintPreviewWidget *>())
        view->fitToWidth();
    // The preview and the print made from it draw the rows of one run of the statement (rows
    // kept already are not kept twice).
    std::optional<KeptReportRows> kept;
    PrintedReport shown = report;
    if (report.rows && !dynamic_cast<KeptReportRows *>(report.rows)) {
        kept.emplace(*report.rows);
        shown.rows = &*kept;
    }
    // Windows paint while the pages are drawn (the progress tells them); the preview's own
    // page view waits, since the pages it would paint are being drawn anew.
    HeldPaint held;
    if (auto *pages = dialog.findChild<QGraphicsView *>())
        pages->viewport()->installEventFilter(&held);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&shown, &held](QPrinter *p) {
        held.holding = true;
        ReportPrinter::render(shown, *p);
        held.holding = false;
    });
    dialog.exec();
}
