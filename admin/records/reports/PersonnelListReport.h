#pragma once

#include "admin/records/reports/ReportPrinter.h"
#include "admin/records/reports/ResultRows.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <optional>

class Language;

// The personnel list of the main window: every user of the main database once, by ID, under
// the design captions of the presence report's layout, with the translated title. The list
// is read on a connection of its own, so that the reading can run off the window's thread;
// its rows are copied once as they are read, and printed by their positions.
class PersonnelListReport {
public:
    explicit PersonnelListReport(const QString &databasePath);

    // Reads the list and counts it; false when it cannot be read (the report then lists no
    // one). Touches nothing of the window's thread.
    bool read();
    // The report of what was read, titled in language; its rows live as long as this list.
    PrintedReport report(const Language &language) const;

private:
    QString m_path;
    platform::db::Connection m_connection;
    platform::db::Recordset m_users;
    std::optional<ResultRows> m_rows;
};
