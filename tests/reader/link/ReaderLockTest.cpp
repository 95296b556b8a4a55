// The per-reader lock: which reader a lock stands for (its number and the address the link is
// open to, the same however the address was typed) and that one holder excludes another.

#include "LinkFixture.h"
#include "reader/link/ReaderLock.h"
#include "tests/support/CaseName.h"

using namespace linktest;
using reader::LockFile;
using reader::ReaderLock;

namespace {

struct AddressCase {
    const char *name;
    const char *typed; // the address as the settings hold it
};

class TcpAddress : public LinkFixture, public ::testing::WithParamInterface<AddressCase> {};

// The link names a TCP reader by the address it connected to, so a reader typed in any form
// of its address is one reader.
TEST_P(TcpAddress, IsTheConnectedPeer)
{
    link->ConnectTcp(QString::fromLatin1(GetParam().typed), qint16(fake.tcpPort()));
    ASSERT_TRUE(link->isSocketConnected());
    EXPECT_EQ(link->transportAddress(false), QStringLiteral("127.0.0.1:%1").arg(fake.tcpPort()));
}

INSTANTIATE_TEST_SUITE_P(
    ReaderLock, TcpAddress,
    ::testing::Values(AddressCase{"Dotted", "127.0.0.1"}, AddressCase{"Short", "127.1"},
                      AddressCase{"MappedIntoV6", "::ffff:127.0.0.1"}),
    testsupport::caseName);

class ReaderLockTest : public LinkFixture {};

// A serial reader is named by the device its COM link leads to; a transport that is not open
// names nothing.
TEST_F(ReaderLockTest, SerialAddressIsTheDevice)
{
    EXPECT_EQ(link->transportAddress(true), fake.serialDevicePath());
    link->CloseTransports();
    EXPECT_TRUE(link->transportAddress(true).isEmpty());
    EXPECT_TRUE(link->transportAddress(false).isEmpty());
}

TEST_F(ReaderLockTest, FileNameCarriesTheNumberAndTheAddress)
{
    EXPECT_EQ(ReaderLock::fileName(7, QStringLiteral("127.0.0.1:5600")),
              QStringLiteral("Reader-007-127.0.0.1_5600.lck"));
    EXPECT_EQ(ReaderLock::fileName(255, QStringLiteral("[::1]:5600")),
              QStringLiteral("Reader-255-___1__5600.lck"));
    EXPECT_EQ(ReaderLock::fileName(12, QStringLiteral("/dev/pts/3")),
              QStringLiteral("Reader-012-_dev_pts_3.lck"));
}

struct HolderCase {
    const char *name;
    qint16 device;       // of the second lock
    const char *address; // of the second lock
    LockFile::Result result;
};

class SecondHolder : public ::testing::TestWithParam<HolderCase> {};

// Reader 3 at 127.0.0.1:5600 is held: a second lock on it waits in vain; the same number at
// another address, or another number at the same address, is another reader.
TEST_P(SecondHolder, WaitsOnlyForTheSameReader)
{
    testsupport::TestClock clock;
    testsupport::ScopedClock scoped(clock);
    testsupport::TempFolder folder;
    ReaderLock first(folder.path(), 3, QStringLiteral("127.0.0.1:5600"));
    ASSERT_EQ(first.acquire(0), LockFile::Result::Held);
    ReaderLock second(folder.path(), GetParam().device, QString::fromLatin1(GetParam().address));
    EXPECT_EQ(second.acquire(1000), GetParam().result);
    // Let go, the reader is free for the next.
    first.release();
    EXPECT_EQ(ReaderLock(folder.path(), 3, QStringLiteral("127.0.0.1:5600")).acquire(0),
              LockFile::Result::Held);
}

INSTANTIATE_TEST_SUITE_P(
    ReaderLock, SecondHolder,
    ::testing::Values(HolderCase{"SameReader", 3, "127.0.0.1:5600", LockFile::Result::InUse},
                      HolderCase{"OtherPort", 3, "127.0.0.1:5601", LockFile::Result::Held},
                      HolderCase{"OtherAddress", 3, "127.0.0.2:5600", LockFile::Result::Held},
                      HolderCase{"OtherNumber", 4, "127.0.0.1:5600", LockFile::Result::Held}),
    testsupport::caseName);

// A program folder where no file can be made: the lock cannot be had.
TEST(ReaderLockFolder, MissingFolderGivesNoAccess)
{
    testsupport::TempFolder folder;
    ReaderLock lock(folder.file(QStringLiteral("missing")), 1, QStringLiteral("127.0.0.1:5600"));
    EXPECT_EQ(lock.acquire(0), LockFile::Result::NoAccess);
    EXPECT_FALSE(lock.isHeld());
}

} // namespace
