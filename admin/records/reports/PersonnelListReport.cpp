#include "admin/records/reports/PersonnelListReport.h"

#include "admin/records/reports/ReportDatabase.h"
#include "admin/records/reports/ReportQueries.h"
#include "suite/Language.h"

bool PersonnelListReport::print(platform::db::Connection &mainConnection, const Language &language,
                                const ReportOutput &output, QWidget *parent)
{
    ReportQuery users(mainConnection, ReportQueries::personnelList());
    const ReportLayout &layout = PersonelRapor();
    PrintedReport report;
    report.layout = &layout;
    report.rows = users.isValid() ? &users : nullptr;
    report.title = language.Translate(QStringLiteral("Genel Personel Listesi"));
    // The labels keep their design captions.
    report.captions = layout.captions();
    report.totalCaption = layout.totalCaption;
    if (output)
        output(report);
    else
        ReportPrinter::preview(report, parent);
    return users.isValid();
}
