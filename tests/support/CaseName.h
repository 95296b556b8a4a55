#pragma once

// Names of table-driven cases: each row of a case table has a `name`. gtest prints a row by
// that name once a test file says `using testsupport::PrintTo;` next to its row types, and
// `testsupport::caseName` names the instances after their rows.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace testsupport {

template <class Row>
    requires requires(const Row &row) { row.name; }
void PrintTo(const Row &row, std::ostream *os)
{
    *os << row.name;
}

// The name generator of INSTANTIATE_TEST_SUITE_P for a table of named rows.
inline constexpr auto caseName = [](const auto &info) { return std::string(info.param.name); };

} // namespace testsupport
