#include "admin/records/reports/PersonnelListReport.h"

#include "admin/records/reports/ReportDatabase.h"
#include "admin/records/reports/ReportQueries.h"
#include "suite/Language.h"

bool PersonnelListReport::print(platform::db::Connection &mainConnection, const Language &language,
                                const ReportOutput &output, QWidget *parent,
                                const std::function<void(int rowsDrawn, int rows)> &progress)
{
    ReportQuery users(mainConnection, ReportQueries::personnelList());
    // Read once before the drawing, so that its progress knows the whole.
    KeptReportRows kept(users);
    if (users.isValid())
        for (bool more = kept.first(); more; more = kept.next()) {
        }
    const ReportLayout &layout = PersonelRapor();
    PrintedReport report;
    report.layout = &layout;
    report.rows = users.isValid() ? &kept : nullptr;
    report.title = language.Translate(QStringLiteral("Genel Personel Listesi"));
    // The labels keep their design captions.
    report.captions = layout.captions();
    report.totalCaption = layout.totalCaption;
    if (progress)
        report.progress = [&progress, &kept](int drawn) { progress(drawn, kept.count()); };
    if (output)
        output(report);
    else
        ReportPrinter::preview(report, parent);
    return users.isValid();
}
