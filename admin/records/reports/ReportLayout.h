#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The two banded report layouts: a report header, a page header repeated on every page, one
// detail row per record, and a report footer with the number of records. Places and sizes
// are in twips, relative to the section; fonts are named by family, point size and weight.
struct ReportFont {
    QString family;
    double points = 8.25;
    bool bold = false;
};

struct ReportLabel {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    ReportFont font;
    bool centred = false;
};

struct ReportColumn {
    int left = 0;
    int labelWidth = 0;
    int boxWidth = 0;
    int labelHeight = 240;
    QString caption; // design caption of the column label
    QString field;   // the field its text box prints
    bool dateTime = false;
};

struct ReportLayout {
    QString name;
    QString previewCaption;
    int reportWidth = 0;
    int leftMargin = 0;
    int rightMargin = 0;
    int topMargin = 0;
    int bottomMargin = 0;

    int reportHeaderHeight = 0;
    bool titleInReportHeader = false;
    ReportLabel reportHeaderTitle;

    int pageHeaderHeight = 0;
    ReportLabel pageHeaderTitle;
    int columnTop = 567;
    ReportFont labelFont;
    ReportFont boxFont;
    std::vector<ReportColumn> columns;
    int pageRuleTop = 0;
    int pageRuleWidth = 0;

    int detailHeight = 240;

    int footerHeight = 0;
    int footerRuleWidth = 0;
    QString totalCaption;
    ReportLabel totalLabel;
    ReportLabel totalValue;

    QStringList captions() const;
};

// The access report's layout.
const ReportLayout &GenelRapor();
// The presence report's and the personnel list's layout.
const ReportLayout &PersonelRapor();
