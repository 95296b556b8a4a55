#pragma once

#include "platform/db/Error.h"
#include "suite/DeviceRec.h"

#include <QString>

#include <vector>

// The device table: one DeviceRec for each reader number 1..255, kept whole in Config.cfg
// (the records one after the other, no header). LogCollector reads the same file.
class Devices {
public:
    static constexpr int Count = 255;
    static constexpr qsizetype FileSize = Count * DeviceRec::Size;
    static QString fileName() { return QStringLiteral("Config.cfg"); }

    Devices();

    // nullptr for a number outside 1..255 (there is no record 0).
    DeviceRec *record(int deviceId);
    const DeviceRec *record(int deviceId) const;

    // Every field of every record back to zero.
    void clear();

    // The table in file layout, FileSize bytes.
    QByteArray toBytes() const;
    // Zero first, then the records (and the part of a record) that bytes cover.
    void fromBytes(const QByteArray &bytes);

    // Config.cfg of the program folder into the table; a missing file is created empty and
    // readable by its owner only. Bytes beyond the table are ignored.
    void load(const QString &programFolder);
    // The whole table into Config.cfg through a new file and a rename, keeping bytes beyond
    // the table; the file is left readable by its owner only. False when nothing was written,
    // with the reason when asked.
    [[nodiscard]] bool save(const QString &programFolder, platform::db::Reason *reason = nullptr) const;
    // Config.cfg of the program folder, for the messages that name it.
    static QString filePath(const QString &programFolder);
    // True once load() has run: before that a save would overwrite the file with zeros.
    bool isLoaded() const { return m_loaded; }

    // Copies the source's named fields and its reserved word at offset 6 into the target;
    // the target's other reserved bytes stay. Nothing happens for a number outside 1..255.
    void CopyDeviceSettings(int target, int source);

private:
    std::vector<DeviceRec> m_records;
    bool m_loaded = false;
};
