#pragma once

// The table an offline-record download fills: entries 1..Size, of which one download writes
// 1..n in stream order. Entries above n keep what earlier downloads left; nothing clears it.
// A program keeps one table for its whole run.

#include <QDateTime>

#include <vector>

namespace reader {

struct OfflineLogEntry {
    qint16 DeviceId = 0; // the device number written in the record
    qint16 PassType = 0; // 1 entry, 2 exit
    qint32 CardId = 0;   // CardIdCoding of the record's card digits
    QDateTime PassTime;  // whole seconds, years 2000..2099
};

class OfflineLogTable {
public:
    static constexpr int Size = 200008;
    // The most records one download takes; more stay on the reader.
    static constexpr int DownloadLimit = 200001;

    OfflineLogTable() : m_entries(Size + 1) {}

    // i from 1 to Size.
    const OfflineLogEntry &entry(int i) const { return m_entries.at(std::size_t(i)); }
    OfflineLogEntry &entry(int i) { return m_entries.at(std::size_t(i)); }

private:
    std::vector<OfflineLogEntry> m_entries; // index 0 unused
};

} // namespace reader
