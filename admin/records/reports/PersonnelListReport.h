#pragma once

#include "admin/records/reports/ReportPrinter.h"

class Language;

namespace platform::db {
class Connection;
}

// The personnel list of the main window: every user of the main database once, by ID, under
// the design captions of the presence report's layout, with the translated title.
class PersonnelListReport {
public:
    // Runs the list on the main database and hands the report to output (the print preview
    // when output is empty), telling progress the rows drawn of all it lists. False when the
    // list cannot be read; the report still goes out, with no rows.
    static bool print(platform::db::Connection &mainConnection, const Language &language,
                      const ReportOutput &output, QWidget *parent = nullptr,
                      const std::function<void(int rowsDrawn, int rows)> &progress = {});
};
