#pragma once

// A link in a temporary program folder whose COM1 is the fake reader line's pseudo-terminal
// and whose TCP address is the fake's loopback port; both transports open. The wall clock
// stands still at Sunday 15 December 2024 10:30:05.

#include "FixedLinkSettings.h"
#include "RecordingLinkView.h"

#include "tests/support/TestClock.h"
#include "reader/link/ReaderCommands.h"
#include "reader/link/ReaderLink.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempFolder.h"
#include "tests/support/fake/FakeReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>

namespace linktest {

enum class Via { Serial, Tcp };

inline const char *viaName(Via via)
{
    return via == Via::Serial ? "Serial" : "Tcp";
}

inline void PrintTo(Via via, std::ostream *os) { *os << viaName(via); }

// Instance names: of a case by its transport, and of a (named row, transport) case.
inline constexpr auto viaCaseName = [](const auto &info) { return std::string(viaName(info.param)); };
inline constexpr auto rowViaName = [](const auto &info) {
    return std::string(std::get<0>(info.param).name) + viaName(std::get<1>(info.param));
};

// A link in a temporary program folder and the commands on it.
struct LinkToLine {
    // Opens both transports to a reader line: the serial one at COM1 (the line's
    // pseudo-terminal, linked in the folder), the TCP one at tcpPort on loopback.
    void openBoth(quint16 tcpPort);

    testsupport::TempFolder folder;
    FixedLinkSettings settings;
    RecordingLinkView view;
    std::unique_ptr<reader::ReaderLink> link;
    std::unique_ptr<reader::ReaderCommands> commands;
};

class LinkFixture : public ::testing::Test, protected LinkToLine {
protected:
    void SetUp() override;
    void TearDown() override;

    // Lets the event loop run for ms milliseconds of the test clock (fake's late replies,
    // closes).
    void spin(int ms);

    testsupport::TestClock clock{QDateTime(QDate(2024, 12, 15), QTime(10, 30, 5))};
    std::unique_ptr<testsupport::ScopedClock> scopedClock;
    testsupport::ScriptedPrompt prompt;
    testsupport::FakeReader fake;
};

} // namespace linktest
