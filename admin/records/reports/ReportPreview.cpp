/*
 * Shows a report in a dialog as a scrolled column of pages and prints it. The dialog owns the
 * printer and a ReportPainter measured on it; the inner view turns the painter's page size in
 * twips into pixels, works out which pages a repaint touches and draws those, keeping some as
 * images. Toolbar actions call into the view, and the view reports back through two callbacks that
 * bring the page box and the zoom controls up to date. The painter and the page count must be in
 * place before the view is laid out, and again after printing, since the printer may have changed.
 */
#include "admin/records/reports/ReportPreview.h"

#include "admin/records/reports/ReportPainter.h"
#include "platform/text/Digits.h"
#include "platform/ui/WorkProgress.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// 1440 twips make an inch, so a pixel of a 96 dpi screen is 15 twips and the preview's 12000 twips
// come to 800 pixels.
constexpr double TwipsPerInch = 1440.0;
constexpr int TwipsPerPixel = 15;
constexpr int PreviewWidth = 12000;
// Room around and between the pages, in pixels.
constexpr int Gap = 12;
constexpr double MinZoom = 0.1;
constexpr double MaxZoom = 8.0;
constexpr double ZoomStep = 1.25;
// Drawn pages kept while they may come back into view: a few, in a bounded number of bytes
// at any zoom; a page whose image alone is large is drawn again where it shows.
constexpr int KeptPages = 6;
constexpr qint64 KeptPageBytes = 16 * 1024 * 1024;
constexpr qint64 KeptBytes = 32 * 1024 * 1024;
constexpr double ZoomChoices[] = {0.125, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 4.0, 8.0};

QIcon icon(const char *theme, const char *builtIn)
{
    // The desktop theme's icon comes first; where the theme has none, the image is taken from Qt's
    // own print preview resources.
    return QIcon::fromTheme(QLatin1String(theme),
                            QIcon(QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/")
                                  + QLatin1String(builtIn) + QStringLiteral("-32.png")));
}

// " / 76 " beside the page box, in the digits the box shows.
QString pageCountText(int count)
{
    return QStringLiteral(" / ") + platform::displayNumber(count) + QLatin1Char(' ');
}

QString zoomText(double zoom)
{
    // Rounded to a tenth of a percent: 0.125 gives 125, then "12.5%". The decimal sign is a dot in
    // any locale, which zoomTyped allows for.
    return QString::number(std::round(zoom * 1000) / 10) + QLatin1Char('%');
}

} // namespace

// The pages one under the other, each drawn when it comes into view.
class ReportPreview::PageView : public QAbstractScrollArea {
public:
    enum class Fit { Width, Page, None };

    PageView(ReportPreview &preview, QWidget *parent) : QAbstractScrollArea(parent), m_preview(preview)
    {
        // The bar stays on so that the viewport's width does not depend on the zoom. A bar that
        // came and went would change the width the zoom is fitted to, and with it the layout
        // again.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        viewport()->setBackgroundRole(QPalette::Dark);
        // paintEvent fills the exposed background itself.
        viewport()->setAutoFillBackground(false);
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { followScroll(); });
    }

    // The clamps to 0 .. count - 1 need a count of at least 1. The current page counts from 0
    // here, while the list of drawn pages counts from 1 and names a page again when it is drawn
    // again.
    int count = 1;
    int current = 0;
    QList<int> drawn;
    std::function<void()> currentChanged;
    std::function<void()> zoomChanged;

    Fit fit() const { return m_fit; }
    double zoom() const { return m_zoom; }

    qint64 keptBytes() const
    {
        qint64 bytes = 0;
        for (const Kept &kept : m_kept)
            bytes += kept.image.sizeInBytes();
        return bytes;
    }

    void setFit(Fit fit)
    {
        m_fit = fit;
        relayout();
    }

    void setZoom(double zoom)
    {
        // A zoom set by hand ends the fitting; otherwise relayout would compute the zoom from the
        // viewport again and lose this one.
        m_fit = Fit::None;
        m_zoom = std::clamp(zoom, MinZoom, MaxZoom);
        relayout();
    }

    // The pages laid out anew (another zoom, size or printer), the current page kept in view.
    void relayout()
    {
        // Screen pixels per twip at 100%. At 96 dpi a page 12000 twips wide is 800 pixels, so a
        // viewport of 824 pixels, less a gap of 12 on each side, gives a fitted zoom of 1.
        const double pixelsX = logicalDpiX() / TwipsPerInch;
        const double pixelsY = logicalDpiY() / TwipsPerInch;
        const double width = m_preview.m_painter->pageWidth();
        const double height = m_preview.m_painter->pageHeight();
        const double byWidth = (viewport()->width() - 2.0 * Gap) / (width * pixelsX);
        if (m_fit == Fit::Width)
            m_zoom = byWidth;
        else if (m_fit == Fit::Page)
            m_zoom = std::min(byWidth, (viewport()->height() - 2.0 * Gap) / (height * pixelsY));
        // A viewport smaller than its two gaps would give a negative zoom. With this and the
        // minimum of one pixel below, the page height can be divided by safely elsewhere.
        m_zoom = std::clamp(m_zoom, MinZoom, MaxZoom);
        m_page = QSize(std::max(1, int(std::lround(width * pixelsX * m_zoom))),
                       std::max(1, int(std::lround(height * pixelsY * m_zoom))));
        // The kept images have the old size, and perhaps another printer's layout, so none can be
        // reused.
        m_kept.clear();
        // One gap above the first page and one below each: three pages of 1123 pixels take 12 + 3
        // * 1135 = 3417, and a viewport 800 high scrolls from 0 to 2617.
        const qint64 full = Gap + qint64(count) * (m_page.height() + Gap);
        verticalScrollBar()->setRange(0, int(std::max<qint64>(0, full - viewport()->height())));
        verticalScrollBar()->setPageStep(viewport()->height());
        verticalScrollBar()->setSingleStep(std::max(1, m_page.height() / 20));
        horizontalScrollBar()->setRange(0, std::max(0, m_page.width() + 2 * Gap - viewport()->width()));
        horizontalScrollBar()->setPageStep(viewport()->width());
        horizontalScrollBar()->setSingleStep(std::max(1, m_page.width() / 20));
        showPage(current);
        viewport()->update();
        if (zoomChanged)
            zoomChanged();
    }

    // Scrolls to a page's top (0 the first); it is the current page even where the last
    // pages cannot scroll to the top.
    void showPage(int page)
    {
        page = std::clamp(page, 0, count - 1);
        // setValue calls followScroll at once, which would pick the page in the middle instead.
        // With those three pages in a viewport 2600 high the scroll ends at 817; asking for the
        // third page would then make the second one current.
        m_showing = true;
        verticalScrollBar()->setValue(int(std::min<qint64>(pageTop(page) - Gap / 2, verticalScrollBar()->maximum())));
        m_showing = false;
        setCurrent(page);
    }

    // Pages are shown only from those kept meanwhile (the report is being printed).
    void setHolding(bool holding)
    {
        // Pages left white while holding were not stored, so the repaint on release draws them.
        m_holding = holding;
        if (!holding)
            viewport()->update();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        // The scroll ranges depend on the viewport's size, so a new layout is needed even when the
        // zoom is not fitted.
        relayout();
    }

    void wheelEvent(QWheelEvent *event) override
    {
        if (!(event->modifiers() & Qt::ControlModifier)) {
            QAbstractScrollArea::wheelEvent(event);
            return;
        }
        // Only the direction counts, one zoom step per event; a purely sideways movement gives 0
        // and changes nothing.
        const int steps = event->angleDelta().y();
        if (steps != 0)
            setZoom(steps > 0 ? m_zoom * ZoomStep : m_zoom / ZoomStep);
        event->accept();
    }

    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(viewport());
        painter.fillRect(event->rect(), palette().color(QPalette::Dark));
        const int room = viewport()->width();
        // Centred when there is room. Otherwise, with a view of 500 and a page of 800, left to
        // right starts at 12 and ends at -312 as the bar goes from 0 to 324; right to left runs
        // the other way.
        int left = (room - m_page.width()) / 2;
        // A page wider than the view starts at its leading edge, which right to left is the right.
        if (room < m_page.width() + 2 * Gap)
            left = isRightToLeft() ? room - Gap - m_page.width() + horizontalScrollBar()->value()
                                   : Gap - horizontalScrollBar()->value();
        const qint64 scrolled = verticalScrollBar()->value();
        // The division counts a page together with the gap below it, so the first page found may
        // already be out of sight: scrolled to 2276 with pages of 1123, it gives the second page,
        // which ended at 2270. The intersection test below skips it.
        const int first = int(std::clamp<qint64>((scrolled - Gap) / (m_page.height() + Gap), 0, count - 1));
        for (int page = first; page < count; ++page) {
            const qint64 top = pageTop(page) - scrolled;
            if (top >= viewport()->height())
                break;
            const QRect place(left, int(top), m_page.width(), m_page.height());
            if (!place.intersects(event->rect()))
                continue;
            painter.setPen(palette().color(QPalette::Shadow));
            // drawRect strokes one pixel past the rectangle's right and bottom, so the frame lies
            // just outside the page and the page does not cover it.
            painter.drawRect(place.adjusted(-1, -1, 0, 0));
            paintPage(painter, page, place);
        }
    }

private:
    qint64 pageTop(int page) const { return Gap + qint64(page) * (m_page.height() + Gap); }

    void setCurrent(int page)
    {
        // An unchanged page reports nothing, so scrolling within one page does not touch the page
        // box.
        if (page == current)
            return;
        current = page;
        if (currentChanged)
            currentChanged();
    }

    // The page in the middle of the view becomes the current one.
    void followScroll()
    {
        if (m_showing)
            return;
        // With pages of 1123 and a viewport 800 high, a scroll of 800 gives (800 + 400 - 12) /
        // 1135 = 1, the second page.
        const qint64 middle = verticalScrollBar()->value() + viewport()->height() / 2 - Gap;
        setCurrent(int(std::clamp<qint64>(middle / (m_page.height() + Gap), 0, count - 1)));
    }

    void paintPage(QPainter &painter, int page, const QRect &place)
    {
        const qreal ratio = devicePixelRatioF();
        // Counted in device pixels, with the same rounding up as the image below: a screen ratio
        // of 2 takes four times the bytes.
        const qint64 bytes = qint64(std::ceil(m_page.width() * ratio)) * qint64(std::ceil(m_page.height() * ratio)) * 4;
        if (bytes > KeptPageBytes) {
            // Too large to keep: drawn where it shows.
            painter.fillRect(place, Qt::white);
            if (m_holding)
                return;
            // The clip, the shift and the scale set by draw must be undone before the next page is
            // painted.
            painter.save();
            painter.setClipRect(place);
            painter.translate(place.topLeft());
            draw(painter, page);
            painter.restore();
            return;
        }
        for (auto kept = m_kept.begin(); kept != m_kept.end(); ++kept) {
            if (kept->page != page)
                continue;
            painter.drawImage(place.topLeft(), kept->image);
            // The most recent last.
            std::rotate(kept, kept + 1, m_kept.end());
            return;
        }
        if (m_holding) {
            painter.fillRect(place, Qt::white);
            return;
        }
        QImage image(QSize(int(std::ceil(m_page.width() * ratio)), int(std::ceil(m_page.height() * ratio))),
                     QImage::Format_RGB32);
        // With the ratio set, painting on the image is in the same logical pixels as on the view,
        // so draw serves both.
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        {
            // The painter must end before the image is shown and moved, hence the inner scope.
            QPainter onImage(&image);
            draw(onImage, page);
        }
        painter.drawImage(place.topLeft(), image);
        // The least recently shown go first.
        while (!m_kept.empty() && (int(m_kept.size()) >= KeptPages || keptBytes() + bytes > KeptBytes))
            m_kept.erase(m_kept.begin());
        // Room was made before adding. No single image here exceeds half the total, so the loop
        // above ends at the latest with an empty list.
        m_kept.push_back({page, std::move(image)});
    }

    // One page, in the page's size on the screen.
    void draw(QPainter &painter, int page)
    {
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        // From twips to the page's rounded pixel size, each direction by its own factor, so the
        // drawing fills the page exactly.
        painter.scale(m_page.width() / m_preview.m_painter->pageWidth(),
                      m_page.height() / m_preview.m_painter->pageHeight());
        m_preview.m_painter->drawPage(painter, page);
        drawn << page + 1;
        emit m_preview.pageDrawn(page + 1);
    }

    ReportPreview &m_preview;
    Fit m_fit = Fit::Width;
    double m_zoom = 1;
    // Not empty even before the first layout, as page positions are found by dividing by the
    // height.
    QSize m_page{1, 1};
    bool m_showing = false;
    bool m_holding = false;
    struct Kept {
        int page;
        QImage image;
    };
    // Least recently shown first; paintPage keeps this order and drops from the front.
    std::vector<Kept> m_kept;
};

ReportPreview::ReportPreview(const PrintedReport &report, QWidget *parent)
    : QDialog(parent), m_report(report)
{
    setObjectName(QStringLiteral("ReportPreview"));
    // Positions count from the paper's corner, not from the printable area, to match the zero
    // margins set next.
    m_printer.setFullPage(true);
    m_printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    // The painter keeps references to the report and the device, so it gets the dialog's own copy
    // and printer, not the caller's argument. The page layout must be set first, as the painter
    // takes its page size from the printer.
    m_painter = std::make_unique<ReportPainter>(m_report, m_printer);
    setWindowTitle(!report.previewCaption.isEmpty() ? report.previewCaption : report.layout->previewCaption);
    buildControls();
    // A page tall enough to read: most of the screen's height, the page fitted to the width.
    QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    resize(std::min(PreviewWidth / TwipsPerPixel, room.width()), room.height() * 9 / 10);
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::buildControls()
{
    // The texts in the code are Turkish and also serve as keys for the report's translation, if it
    // has one.
    const auto T = [this](const char *text) {
        const QString turkish = QString::fromUtf8(text);
        return m_report.translate ? m_report.translate(turkish) : turkish;
    };
    m_view = new PageView(*this, this);
    m_view->count = m_painter->pages().count(rowCount());

    toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("toolBar"));
    const auto action = [this](const char *name, const QIcon &icon, const QString &text) {
        QAction *a = toolBar->addAction(icon, text);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    actFitWidth = action("actFitWidth", icon("zoom-fit-width", "zoom-fit-width"), T("Sayfa genişliğine sığdır"));
    actFitPage = action("actFitPage", icon("zoom-fit-best", "zoom-fit-page"), T("Sayfanın tamamını göster"));
    for (QAction *a : {actFitWidth, actFitPage})
        a->setCheckable(true);
    actFitWidth->setChecked(true);
    cmbZoom = new QComboBox(toolBar);
    cmbZoom->setObjectName(QStringLiteral("cmbZoom"));
    cmbZoom->setEditable(true);
    cmbZoom->setInsertPolicy(QComboBox::NoInsert);
    // Room for "187.5%".
    cmbZoom->setMinimumContentsLength(7);
    cmbZoom->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    for (double zoom : ZoomChoices)
        cmbZoom->addItem(zoomText(zoom), zoom);
    toolBar->addWidget(cmbZoom);
    actZoomIn = action("actZoomIn", icon("zoom-in", "zoom-in"), T("Yakınlaştır"));
    actZoomOut = action("actZoomOut", icon("zoom-out", "zoom-out"), T("Uzaklaştır"));
    actZoomIn->setShortcut(QKeySequence::ZoomIn);
    actZoomOut->setShortcut(QKeySequence::ZoomOut);
    toolBar->addSeparator();
    actFirst = action("actFirst", icon("go-first", "go-first"), T("İlk sayfa"));
    actPrevious = action("actPrevious", icon("go-previous", "go-previous"), T("Önceki sayfa"));
    spnPage = new QSpinBox(toolBar);
    spnPage->setObjectName(QStringLiteral("spnPage"));
    spnPage->setRange(1, m_view->count);
    // The page typed is shown when it is entered, not at every digit.
    spnPage->setKeyboardTracking(false);
    spnPage->setAlignment(Qt::AlignRight);
    toolBar->addWidget(spnPage);
    lblPageCount = new QLabel(pageCountText(m_view->count), toolBar);
    lblPageCount->setObjectName(QStringLiteral("lblPageCount"));
    toolBar->addWidget(lblPageCount);
    actNext = action("actNext", icon("go-next", "go-next"), T("Sonraki sayfa"));
    actLast = action("actLast", icon("go-last", "go-last"), T("Son sayfa"));
    toolBar->addSeparator();
    actPrint = action("actPrint", icon("document-print", "printer"), T("Yazdır"));
    actPrint->setShortcut(QKeySequence::Print);

    prgPrint = new QProgressBar(this);
    prgPrint->setObjectName(QStringLiteral("prgPrint"));
    prgPrint->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(m_view, 1);
    layout->addWidget(prgPrint);

    connect(actFitWidth, &QAction::triggered, this, [this] { m_view->setFit(PageView::Fit::Width); });
    connect(actFitPage, &QAction::triggered, this, [this] { m_view->setFit(PageView::Fit::Page); });
    connect(actZoomIn, &QAction::triggered, this, [this] { m_view->setZoom(m_view->zoom() * ZoomStep); });
    connect(actZoomOut, &QAction::triggered, this, [this] { m_view->setZoom(m_view->zoom() / ZoomStep); });
    // The item's data holds the exact factor, so the rounded text need not be read back.
    connect(cmbZoom, &QComboBox::activated, this, [this](int index) {
        m_view->setZoom(cmbZoom->itemData(index).toDouble());
    });
    connect(cmbZoom->lineEdit(), &QLineEdit::editingFinished, this, [this] { zoomTyped(); });
    connect(actFirst, &QAction::triggered, this, [this] { showPage(1); });
    connect(actPrevious, &QAction::triggered, this, [this] { showPage(currentPage() - 1); });
    connect(actNext, &QAction::triggered, this, [this] { showPage(currentPage() + 1); });
    connect(actLast, &QAction::triggered, this, [this] { showPage(pageCount()); });
    // The way back, from the view to the box, is blocked in the callback below. Without that,
    // scrolling onto another page would set the box, which would call showPage and jump to that
    // page's top.
    connect(spnPage, &QSpinBox::valueChanged, this, [this](int page) { showPage(page); });
    connect(actPrint, &QAction::triggered, this, &ReportPreview::print);
    m_view->currentChanged = [this] {
        const QSignalBlocker quiet(spnPage);
        spnPage->setValue(currentPage());
    };
    m_view->zoomChanged = [this] { showZoom(); };
    // Keys then scroll the pages instead of editing a toolbar box.
    m_view->setFocus();
}

int ReportPreview::pageCount() const
{
    return m_view->count;
}

int ReportPreview::currentPage() const
{
    return m_view->current + 1;
}

void ReportPreview::showPage(int page)
{
    // The view clamps the page, so going back from the first page or on from the last stays there.
    m_view->showPage(page - 1);
}

const QList<int> &ReportPreview::drawnPages() const
{
    return m_view->drawn;
}

qint64 ReportPreview::keptBytes() const
{
    return m_view->keptBytes();
}

int ReportPreview::rowCount() const
{
    return m_report.rows ? m_report.rows->count() : 0;
}

void ReportPreview::showZoom()
{
    // A click on the button already checked unchecks it; this checks it again. setChecked does not
    // emit triggered, so the fit is not set a second time. Text being typed in the zoom box is
    // left alone.
    actFitWidth->setChecked(m_view->fit() == PageView::Fit::Width);
    actFitPage->setChecked(m_view->fit() == PageView::Fit::Page);
    if (!cmbZoom->lineEdit()->hasFocus())
        cmbZoom->setEditText(zoomText(m_view->zoom()));
}

void ReportPreview::zoomTyped()
{
    QString text = cmbZoom->currentText().trimmed();
    if (text.endsWith(QLatin1Char('%')))
        text.chop(1);
    bool number = false;
    // The operator's locale is tried first, then the plain form with a dot that zoomText writes.
    // "150%" becomes 1.5, and "5000" becomes 50, which setZoom limits to 8. Zero, negative numbers
    // and other text leave the zoom as it is.
    const double percent = QLocale().toDouble(text, &number);
    const double zoom = number ? percent : text.toDouble(&number);
    if (number && zoom > 0)
        m_view->setZoom(zoom / 100);
    else
        showZoom();
}

void ReportPreview::print()
{
    const bool chosen = choosePrinter ? choosePrinter(m_printer)
                                      : QPrintDialog(&m_printer, this).exec() == QDialog::Accepted;
    if (!chosen)
        return;
    const int total = rowCount();
    // A range of 0 to 0 would make the bar show a busy indicator, so an empty report gets a
    // maximum of 1.
    prgPrint->setRange(0, std::max(1, total));
    prgPrint->setValue(0);
    prgPrint->show();
    platform::ui::WorkProgress counting([this](int drawn) { prgPrint->setValue(drawn); });
    // A copy, so that the bar's callback lasts for this print alone; the report's own progress
    // callback is still called. Rendering ends before this method returns, so the reference to the
    // counter stays valid.
    PrintedReport printed = m_report;
    printed.progress = [this, &counting](int drawn) {
        if (m_report.progress)
            m_report.progress(drawn);
        counting.step(drawn);
    };
    // The view draws no page meanwhile: the time goes to the printer's pages.
    m_view->setHolding(true);
    ReportPrinter::render(printed, m_printer);
    // This only schedules a repaint, which comes after the painter has been replaced below.
    m_view->setHolding(false);
    prgPrint->hide();
    // The printer chosen may have another page.
    m_painter = std::make_unique<ReportPainter>(m_report, m_printer);
    // The count must be set before relayout, which derives the scroll range from it and limits the
    // current page to it.
    m_view->count = m_painter->pages().count(total);
    spnPage->setRange(1, m_view->count);
    lblPageCount->setText(pageCountText(m_view->count));
    m_view->relayout();
}
