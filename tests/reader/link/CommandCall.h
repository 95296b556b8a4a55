#pragma once

// Calls the serial or the TCP procedure of a command pair and gives its result as text, so
// that tables can hold commands of every result type.

#include "LinkFixture.h"

#include <QString>

namespace linktest {

inline QString asText(int value) { return QString::number(value); }
inline QString asText(const QString &value) { return value; }

using CommandCall = std::function<QString(reader::ReaderCommands &, Via)>;

} // namespace linktest

// PAIR(TriggerRelay, 1) calls TriggerRelaySerial(1) or TriggerRelayTcp(1).
#define PAIR(name, ...)                                                                       \
    [](reader::ReaderCommands &c, linktest::Via v) {                                          \
        return linktest::asText(v == linktest::Via::Serial ? c.name##Serial(__VA_ARGS__)      \
                                                           : c.name##Tcp(__VA_ARGS__));       \
    }
