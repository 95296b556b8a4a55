/*
 * Holds the reader table in memory and moves it whole to and from Config.cfg. load fills it
 * through fromBytes, callers change records through the pointers that record returns, and save
 * writes the lot through toBytes. Position alone identifies a record: reader n sits at index n -
 * 1.
 */
#include "suite/Devices.h"

#include "suite/RecordFile.h"

#include <QDir>

namespace {

RecordFile configFile(const QString &programFolder)
{
    return RecordFile(Devices::filePath(programFolder), true);
}

} // namespace

Devices::Devices() : m_records(Count) {}

DeviceRec *Devices::record(int deviceId)
{
    return deviceId >= 1 && deviceId <= Count ? &m_records[deviceId - 1] : nullptr;
}

const DeviceRec *Devices::record(int deviceId) const
{
    return deviceId >= 1 && deviceId <= Count ? &m_records[deviceId - 1] : nullptr;
}

void Devices::clear()
{
    m_records.assign(Count, DeviceRec{});
}

QByteArray Devices::toBytes() const
{
    QByteArray bytes;
    bytes.reserve(FileSize);
    for (const DeviceRec &rec : m_records)
        bytes.append(rec.toBytes());
    return bytes;
}

void Devices::fromBytes(const QByteArray &bytes)
{
    clear();
    const qsizetype covered = qMin(bytes.size(), FileSize);
    // With 200 bytes, record 0 gets its 159, record 1 is given the remaining 41 and the rest stay
    // zero. The cap on covered keeps i below Count.
    for (int i = 0; i * DeviceRec::Size < covered; ++i) {
        const qsizetype offset = i * DeviceRec::Size;
        m_records[i] = DeviceRec::fromBytes(bytes.constData() + offset, covered - offset);
    }
}

void Devices::load(const QString &programFolder)
{
    fromBytes(configFile(programFolder).read(FileSize));
    m_loaded = true;
}

bool Devices::save(const QString &programFolder, platform::db::Reason *reason) const
{
    return configFile(programFolder).write(toBytes(), reason);
}

QString Devices::filePath(const QString &programFolder)
{
    return QDir(programFolder).filePath(fileName());
}

void Devices::CopyDeviceSettings(int target, int source)
{
    DeviceRec *to = record(target);
    const DeviceRec *from = record(source);
    if (!to || !from || to == from)
        return;
    // Everything is copied and the listed fields are then put back, so a field added to DeviceRec
    // is copied unless it is named here.
    DeviceRec copy = *from;
    copy.Reserved2 = to->Reserved2;
    copy.Reserved45 = to->Reserved45;
    copy.Reserved91 = to->Reserved91;
    copy.Reserved127 = to->Reserved127;
    *to = copy;
}
