#include "admin/records/reports/PersonnelListReport.h"

#include "admin/records/reports/ReportDatabase.h"
#include "admin/records/reports/ReportQueries.h"
#include "suite/Language.h"

bool PersonnelListReport::print(platform::db::Connection &mainConnection, const Language &language,
                                const ReportOutput &output, QWidget *parent,
                                const std::function<void(int rowsDrawn, int rows)> &progress)
{
    bool read = false;
    {
        ReportQuery users(mainConnection, ReportQueries::personnelList());
        read = users.isValid();
        // Read once before the drawing, so that its progress knows the whole, and the preview
        // reaches a page's rows by their positions.
        KeptReportRows kept(users);
        if (read)
            for (bool more = kept.first(); more; more = kept.next()) {
            }
        const ReportLayout &layout = PersonelRapor();
        PrintedReport report;
        report.layout = &layout;
        report.rows = read ? &kept : nullptr;
        report.title = language.Translate(QStringLiteral("Genel Personel Listesi"));
        // The labels keep their design captions.
        report.captions = layout.captions();
        report.totalCaption = layout.totalCaption;
        report.translate = [&language](const QString &text) { return language.Translate(text); };
        if (progress)
            report.progress = [&progress, &kept](int drawn) { progress(drawn, kept.count()); };
        if (output)
            output(report);
        else
            ReportPrinter::preview(report, parent);
    }
    // Nothing of the list stays once it is closed.
    ReportPrinter::releaseFreedMemory();
    return read;
}
