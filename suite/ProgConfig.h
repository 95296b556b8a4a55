#pragma once

#include "platform/db/Error.h"

#include <QByteArray>
#include <QString>

#include <array>

// The program settings record kept in ProgConfig.cfg and shared with LogCollector. Only
// LanguageIndex has a meaning; the other members are carried from the file read at start to
// the file written later, unchanged.
struct ProgConfigRecord {
    std::array<char, 12> Reserved0{};
    QByteArray Text1;
    QByteArray Text2;
    qint16 LanguageIndex = 0;
    std::array<char, 4> Reserved18{};
    std::array<char, 10> Reserved22{};
    std::array<char, 10> Reserved32{};
    QByteArray Text3;

    bool operator==(const ProgConfigRecord &) const = default;
};

inline constexpr char ProgConfigFileName[] = "ProgConfig.cfg";
// The most the layout can hold: 44 bytes and three texts of the longest count.
inline constexpr qsizetype ProgConfigMaxSize = 44 + 3 * 0xFFFF;

// The record in its file layout: 44 bytes while the three texts are empty.
QByteArray encodeProgConfig(const ProgConfigRecord &record);
// Reads the fields in their order; a field the bytes do not hold keeps its value. The texts
// are emptied first; a text whose count runs past the end takes the bytes that are there.
void decodeProgConfig(const QByteArray &bytes, ProgConfigRecord &record);

// ProgConfig.cfg of the program folder into record; a missing file is created empty. Bytes
// beyond ProgConfigMaxSize are not read.
void ReadProgConfig(const QString &programFolder, ProgConfigRecord &record);
// The record into ProgConfig.cfg, keeping bytes beyond it. False when it could not be written,
// with the reason when asked.
[[nodiscard]] bool SaveProgConfig(const QString &programFolder, const ProgConfigRecord &record,
                                  platform::db::Reason *reason = nullptr);
// ProgConfig.cfg of the program folder, for the messages that name it.
QString ProgConfigPath(const QString &programFolder);

// The start-up check: a language index below 0 or above 50 becomes 0 (Turkish).
void ValidateLanguageIndex(ProgConfigRecord &record);
