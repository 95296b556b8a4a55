#pragma once

#include <QString>

#include <optional>

namespace platform::db {
class Recordset;
}

// The find criterion of the search dialog: "[column]=value" as a number when the value reads
// as one, else as a date, else as a text. The column must be one the recordset has; the value
// is written as a literal of its kind (a text with its apostrophes doubled), so whatever the
// operator types is only ever compared, never read as part of the criterion.
namespace SearchCriterion {

// No value when the recordset has no such column or the value is blank.
std::optional<QString> build(const platform::db::Recordset &rs, const QString &column, const QString &value);

} // namespace SearchCriterion
