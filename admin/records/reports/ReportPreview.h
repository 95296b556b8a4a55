#pragma once

#include "admin/records/reports/ReportPrinter.h"

#include <QDialog>
#include <QList>
#include <QPrinter>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QProgressBar;
class QSpinBox;
class QToolBar;
class ReportPainter;

// The print preview of a report: its pages, one under the other, to scroll through, go to
// by number and zoom. The page count comes from the row count, and a page is drawn from its
// own rows when it comes into view, so a preview of a million rows opens at once and holds
// what a short one holds; a few drawn pages are kept while they may come back into view, in
// a bounded number of bytes at any zoom. Printing draws every page once onto the printer,
// the bar counting the rows.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(const PrintedReport &report, QWidget *parent = nullptr);
    ~ReportPreview() override;

    int pageCount() const;
    // The page in view, 1 the first.
    int currentPage() const;
    // Brings a page into view (1 the first).
    void showPage(int page);
    // The pages drawn since the preview opened, as they came into view (1 the first).
    const QList<int> &drawnPages() const;
    // What the drawn pages kept for the screen take in memory.
    qint64 keptBytes() const;

    // Lets the operator choose the printer and its settings; false cancels the print. The
    // print dialog unless set.
    std::function<bool(QPrinter &)> choosePrinter;
    // Prints every page on the printer chosen.
    void print();

    QToolBar *toolBar = nullptr;
    QAction *actFitWidth = nullptr;
    QAction *actFitPage = nullptr;
    QAction *actZoomIn = nullptr;
    QAction *actZoomOut = nullptr;
    QComboBox *cmbZoom = nullptr;
    QAction *actFirst = nullptr;
    QAction *actPrevious = nullptr;
    QSpinBox *spnPage = nullptr;
    QLabel *lblPageCount = nullptr;
    QAction *actNext = nullptr;
    QAction *actLast = nullptr;
    QAction *actPrint = nullptr;
    QProgressBar *prgPrint = nullptr;

signals:
    // A page (1 the first) was drawn for the screen.
    void pageDrawn(int page);

private:
    class PageView;
    void buildControls();
    void showZoom();
    void zoomTyped();

    int rowCount() const;

    PrintedReport m_report;
    // The printer the pages are laid out for, and printed on.
    QPrinter m_printer{QPrinter::HighResolution};
    std::unique_ptr<ReportPainter> m_painter;
    PageView *m_view = nullptr;
};
