#pragma once

// The device settings page, its reader link and a fake reader line on loopback TCP, in a
// temporary program folder holding a copy of the shipped main database. The link starts
// down; the connect step connects it to the fake. The wall clock stands still at Sunday
// 15 December 2024 10:30:05.

#include "admin/devices/SettingsPage.h"
#include "suite/Devices.h"
#include "tests/support/TestClock.h"
#include "platform/db/Connection.h"
#include "reader/link/ReaderCommands.h"
#include "reader/link/ReaderLink.h"
#include "tests/reader/link/FixedLinkSettings.h"
#include "tests/reader/link/RecordingLinkView.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempFolder.h"
#include "tests/support/fake/FakeReader.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class ReaderPageFixture : public ::testing::Test {
protected:
    // txtOldID names this reader; CurrentDeviceID is the other.
    static constexpr int PageReader = 7;
    static constexpr int CurrentReader = 9;

    void SetUp() override;
    void TearDown() override;

    // The connect step the window binds: counts its runs, connects the link to the fake.
    std::function<bool()> connectStep();
    static void spin(int ms);

    testsupport::TestClock clock{QDateTime(QDate(2024, 12, 15), QTime(10, 30, 5))};
    std::unique_ptr<testsupport::ScopedClock> scopedClock;
    testsupport::TempFolder folder;
    testsupport::ScriptedPrompt prompt;
    testsupport::FakeReader fake;
    linktest::FixedLinkSettings settings;
    linktest::RecordingLinkView view;
    Devices devices;
    platform::db::Connection db;
    std::unique_ptr<reader::ReaderLink> link;
    std::unique_ptr<reader::ReaderCommands> commands;
    std::unique_ptr<SettingsPage> page;
    QLabel lblStatus;
    int connectRuns = 0;
    bool connectFails = false;
};
