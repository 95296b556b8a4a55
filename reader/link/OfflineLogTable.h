#pragma once

// The table an offline-record download fills: entries from 1, of which one download writes
// 1..n in stream order. Entries above n keep what earlier downloads left; nothing clears it.
// A program keeps one table for its whole run. It starts with Size entries and grows when a
// download brings more: every record a reader sends has its entry.

#include <QDate>
#include <QTime>

#include <vector>

namespace reader {

// The date and time of day a record gives, kept as written: no time zone is worked out for
// them, so a record costs no look-up of the zone's rules and a moment that summer time skips
// is not moved.
class PassDateTime {
public:
    PassDateTime() = default;
    PassDateTime(const QDate &date, const QTime &time) : m_date(date), m_time(time) {}
    QDate date() const { return m_date; }
    QTime time() const { return m_time; }
    bool operator==(const PassDateTime &) const = default;

private:
    QDate m_date;
    QTime m_time;
};

struct OfflineLogEntry {
    qint16 DeviceId = 0;   // the device number written in the record
    qint16 PassType = 0;   // 1 entry, 2 exit
    qint32 CardId = 0;     // CardIdCoding of the record's card digits
    PassDateTime PassTime; // whole seconds, years 2000..2099
};

class OfflineLogTable {
public:
    static constexpr int Size = 200008;

    OfflineLogTable() : m_entries(Size + 1) {}

    // Entries 1..size().
    int size() const { return int(m_entries.size()) - 1; }
    // i from 1 to size().
    const OfflineLogEntry &entry(int i) const { return m_entries.at(std::size_t(i)); }
    // i from 1; an entry beyond size() is added, the table growing to it.
    OfflineLogEntry &entry(int i)
    {
        if (std::size_t(i) >= m_entries.size())
            m_entries.resize(std::size_t(i) + 1);
        return m_entries.at(std::size_t(i));
    }

private:
    std::vector<OfflineLogEntry> m_entries; // index 0 unused
};

} // namespace reader
