/*
 * Runs the personnel query on its own read-only connection and hands the rows to a printable
 * report. read() fills the rows that report() points at, so the report must not outlive this
 * object, nor the language its translate function refers to.
 */
#include "admin/records/reports/PersonnelListReport.h"

#include "admin/records/reports/ReportQueries.h"
#include "suite/Language.h"

PersonnelListReport::PersonnelListReport(const QString &databasePath) : m_path(databasePath)
{
    m_users.setCopiedWhenRun(true);
}

bool PersonnelListReport::read()
{
    // Dropped first, so that after a failed read report() passes a null row pointer.
    m_rows.reset();
    const ReportStatement users = ReportQueries::personnelList();
    if (!m_connection.openReadOnly(m_path)
        || !m_users.open(m_connection, users.sql(), platform::db::Recordset::LockType::ReadOnly, users.params)
        || m_users.recordCount() < 0)
        return false;
    m_rows.emplace(m_users);
    return true;
}

PrintedReport PersonnelListReport::report(const Language &language) const
{
    const ReportLayout &layout = PersonelRapor();
    PrintedReport report;
    report.layout = &layout;
    report.rows = m_rows ? &*m_rows : nullptr;
    report.title = language.Translate(QStringLiteral("Genel Personel Listesi"));
    // The labels keep their design captions.
    report.captions = layout.captions();
    report.totalCaption = layout.totalCaption;
    report.translate = [&language](const QString &text) { return language.Translate(text); };
    return report;
}
