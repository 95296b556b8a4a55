#include "admin/records/reports/ReportPages.h"

#include "admin/records/reports/ReportLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// Rows of height that fit from top down to bottom.
int rowsBetween(double top, double bottom, int height)
{
    int rows = std::max(0, int(std::floor((bottom - top) / height)));
    // The division is checked against the sums a drawing makes row by row.
    while (rows > 0 && top + double(rows) * height > bottom)
        --rows;
    while (top + double(rows + 1) * height <= bottom)
        ++rows;
    return rows;
}

} // namespace

ReportPages::ReportPages(const ReportLayout &layout, double pageHeight)
    : m_layout(layout), m_bottom(pageHeight - layout.bottomMargin)
{
    const int height = std::max(1, layout.detailHeight);
    m_firstCapacity = rowsBetween(bodyTop(0), m_bottom, height);
    // A row taller than a later page still gets a page of its own.
    m_capacity = std::max(1, rowsBetween(bodyTop(1), m_bottom, height));
}

double ReportPages::bodyTop(int page) const
{
    return m_layout.topMargin + (page == 0 ? m_layout.reportHeaderHeight : 0) + m_layout.pageHeaderHeight;
}

double ReportPages::rowTop(int page, int row) const
{
    return bodyTop(page) + double(row) * m_layout.detailHeight;
}

bool ReportPages::footerFits(int page, int rowsOnPage) const
{
    return rowTop(page, rowsOnPage) + m_layout.footerHeight <= m_bottom;
}

int ReportPages::count(int rows) const
{
    int lastPage = 0;
    int onLast = rows;
    if (rows > m_firstCapacity) {
        const int rest = rows - m_firstCapacity;
        lastPage = (rest + m_capacity - 1) / m_capacity;
        onLast = rest - (lastPage - 1) * m_capacity;
    }
    return footerFits(lastPage, onLast) ? lastPage + 1 : lastPage + 2;
}

int ReportPages::firstRow(int page) const
{
    return page == 0 ? 0 : m_firstCapacity + (page - 1) * m_capacity;
}

int ReportPages::rowsOn(int page, int rows) const
{
    return std::clamp(rows - firstRow(page), 0, capacity(page));
}
