#pragma once

struct ReportLayout;

// Where a report's rows fall on its pages, worked out from the layout and the page's height
// alone: the first page holds the report header and the page header, every later page the
// page header; a detail row goes on while it fits above the bottom margin; the report footer
// follows the last row, on a page of its own when it does not fit under it. So the pages of
// any number of rows are known without drawing them, and a page's rows by their positions.
class ReportPages {
public:
    // pageHeight in twips, as the device the report is drawn on gives it.
    ReportPages(const ReportLayout &layout, double pageHeight);

    // Detail rows a page holds.
    int capacity(int page) const { return page == 0 ? m_firstCapacity : m_capacity; }
    // Where the row-th detail row of a page stands (where the footer stands after its last).
    double rowTop(int page, int row) const;
    // The report footer fits under rowsOnPage rows of the page.
    bool footerFits(int page, int rowsOnPage) const;

    // A report of rows rows: its pages, the position of a page's first row, its rows, and
    // whether it is the page with the footer (the last).
    int count(int rows) const;
    int firstRow(int page) const;
    int rowsOn(int page, int rows) const;
    bool hasFooter(int page, int rows) const { return page == count(rows) - 1; }

private:
    double bodyTop(int page) const;

    const ReportLayout &m_layout;
    double m_bottom = 0;
    int m_firstCapacity = 0;
    int m_capacity = 1;
};
