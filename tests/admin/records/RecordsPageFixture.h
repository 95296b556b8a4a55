#pragma once

// The records page over a copy of the shipped main database in a temporary program folder
// (with Yedek), its reader link down at start, the connect step connecting it to the fake
// reader line on loopback TCP, or on the pseudo-terminal behind COM1 when the test selects
// the serial transport. The wall clock stands still at Sunday 15 December 2024 10:30:05. The
// page's grid refresh requeries AccessDatasRecordset.

#include "admin/records/RecordsPage.h"
#include "tests/support/TestClock.h"
#include "reader/link/ReaderCommands.h"
#include "reader/link/ReaderLink.h"
#include "suite/MainData.h"
#include "tests/reader/link/FixedLinkSettings.h"
#include "tests/reader/link/RecordingLinkView.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempFolder.h"
#include "tests/support/fake/FakeOfflineStream.h"
#include "tests/support/fake/FakeReader.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

class RecordsPageFixture : public ::testing::Test {
protected:
    // CurrentDeviceID; txtOldID names the other reader.
    static constexpr int CurrentReader = 9;
    static constexpr int PageReader = 7;

    void SetUp() override;
    void TearDown() override;

    void addUser(qint32 id, qint32 card, qint32 password);
    void addAccessRow(qint32 card, const QDateTime &time);
    qint64 accessRows();
    // "ID,card,device,pass type,date" of every row in stored order.
    QStringList accessRowTexts();

    testsupport::TestClock clock{QDateTime(QDate(2024, 12, 15), QTime(10, 30, 5))};
    std::unique_ptr<testsupport::ScopedClock> scopedClock;
    testsupport::TempFolder folder;
    testsupport::ScriptedPrompt prompt;
    testsupport::FakeReader fake;
    testsupport::FakeOfflineStream *streamer = nullptr;
    linktest::FixedLinkSettings settings;
    linktest::RecordingLinkView view;
    std::unique_ptr<MainData> data;
    std::unique_ptr<reader::ReaderLink> link;
    std::unique_ptr<reader::ReaderCommands> commands;
    std::unique_ptr<RecordsPage> page;
    QLabel lblStatus;
    qint16 currentDevice = CurrentReader;
    int connectRuns = 0;
    int refreshRuns = 0;
};
