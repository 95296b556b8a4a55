#pragma once

namespace platform::db {
class Connection;
}

// Rows as a site's database holds them after some years of use, for the tests that look at
// windows as an operator sees them: lookup and group names as long as real firms give them
// (stored in their fixed-width columns), a few hundred users pointing at them, rights, and a
// few thousand access records. The tables are the ones the start-up has made.
namespace siterows {

// Lookup and group names, longest first in each table.
inline constexpr const char *LongestCompany =
    "Anadolu Lojistik ve Dağıtım Hizmetleri Sanayi ve Ticaret Anonim Şirketi";

bool fill(platform::db::Connection &db);

} // namespace siterows
