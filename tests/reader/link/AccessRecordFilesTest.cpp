// The access-record text files: line layout, card fields, daily copies and the Yedek folder.

#include "reader/link/AccessRecordFiles.h"
#include "tests/support/CaseName.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestClock.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace linktest {
namespace {

using reader::AccessRecordFiles;

// Gives "<missing>" for a file that can't be opened, so a comparison tells an absent file from an
// empty one. A count of "\r\n" in that text is 0, so the counting tests fail on an absent file
// too.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class AccessRecordFilesTest : public ::testing::Test {
protected:
    // The folder must exist before the first append, because the daily copies are written only
    // where Yedek is already there. A failed assertion in SetUp also keeps the test body from
    // running.
    void SetUp() override { ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Yedek"))); }

    QString file(const QString &name) const { return folder.file(name); }

    // Both procedures for one record, as the downloads call them.
    void append(qint16 device, qint32 card, qint16 passType, const QDateTime &time)
    {
        // This one writes AccessFile.txt and the daily file; the next writes AccessFile2.txt and
        // the daily file ending in _2.
        files.AppendAccessFile(device, card, passType, time.date(), time.time());
        files.AppendAccessFile2(device, card, passType, time.date(), time.time());
    }

    // Members are built in this order and destroyed in reverse: the clock stands before it is put
    // in force, and the record files go before the folder that holds them. The date differs from
    // the 5 January of most records, so a daily file named by the wrong date shows up as missing.
    testsupport::TestClock clock{QDateTime(QDate(2024, 3, 9), QTime(14, 0, 0))};
    testsupport::ScopedClock scoped{clock};
    testsupport::TempFolder folder;
    AccessRecordFiles files{folder.path()};
};

TEST_F(AccessRecordFilesTest, LineInAllFourFiles)
{
    // The PC's date is set to the record's own, so both give 05-01-2024 here.
    // DailyFileFollowsThePcDate tells the two apart.
    clock.setNow(QDateTime(QDate(2024, 1, 5), QTime(9, 0, 0)));
    append(7, 123, 1, QDateTime(QDate(2024, 1, 5), QTime(8, 9, 3)));
    // Device 7 is filled to three digits and card 123 to ten. The line has the year first, while
    // the daily file's name has the day first. The files are read while the writer is still open,
    // so each line must have reached the file when the append returns.
    const QByteArray line = "007,0000000123,1,2024/01/05,08:09:03\r\n";
    EXPECT_EQ(contents(file("AccessFile.txt")), line);
    EXPECT_EQ(contents(file("AccessFile2.txt")), line);
    EXPECT_EQ(contents(file("Yedek/05-01-2024.txt")), line);
    EXPECT_EQ(contents(file("Yedek/05-01-2024_2.txt")), line);
}

struct CardRow {
    const char *name;
    // Signed, as the procedures take it, though the reader's number is unsigned: -1 stands for
    // 4294967295.
    qint32 card;
    QByteArray full; // AccessFile.txt
    QByteArray low;  // AccessFile2.txt
};

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class CardFieldTest : public AccessRecordFilesTest, public ::testing::WithParamInterface<CardRow> {};

// The first pair writes the reader's unsigned number, the second its low 16 bits.
TEST_P(CardFieldTest, Written)
{
    append(7, GetParam().card, 1, QDateTime(QDate(2024, 1, 5), QTime(8, 9, 3)));
    // The card field starts at index 4, after three device digits and a comma, and is ten
    // characters long.
    EXPECT_EQ(contents(file("AccessFile.txt")).mid(4, 10), GetParam().full);
    EXPECT_EQ(contents(file("AccessFile2.txt")).mid(4, 10), GetParam().low);
    // The record is of 5 January, but the fixture's clock stands at 9 March, which names the daily
    // files.
    EXPECT_EQ(contents(file("Yedek/09-03-2024.txt")).mid(4, 10), GetParam().full);
    EXPECT_EQ(contents(file("Yedek/09-03-2024_2.txt")).mid(4, 10), GetParam().low);
}

// The low half is the number modulo 65536 and is unsigned: 70000 - 65536 gives 4464, 65536 gives
// 0, and 40000 stays 40000 although it is above the signed 16-bit limit of 32767. For -65535 the
// unsigned number is 4294967296 - 65535 = 4294901761, whose low half is 1.
INSTANTIATE_TEST_SUITE_P(
    Cards, CardFieldTest,
    ::testing::Values(CardRow{"Card123", 123, "0000000123", "0000000123"},
                      CardRow{"Card40000", 40000, "0000040000", "0000040000"},
                      CardRow{"Card4294967295", -1, "4294967295", "0000065535"},
                      CardRow{"Card2147483648", qint32(0x80000000u), "2147483648", "0000000000"},
                      CardRow{"Card70000", 70000, "0000070000", "0000004464"},
                      CardRow{"Card65537", 65537, "0000065537", "0000000001"},
                      CardRow{"Card65536", 65536, "0000065536", "0000000000"},
                      CardRow{"Pattern4294901761", -65535, "4294901761", "0000000001"}),
    testsupport::caseName);

struct LineRow {
    const char *name;
    qint16 device;
    qint16 passType;
    QDateTime time;
    // Without CR LF, which is no part of what AccessFileLine returns.
    QByteArray line;
};

class LineLayoutTest : public ::testing::TestWithParam<LineRow> {};

TEST_P(LineLayoutTest, Layout)
{
    const LineRow &row = GetParam();
    // The card is passed as ready text and is the same for all rows, so a row varies just the
    // device, the pass type and the time.
    EXPECT_EQ(AccessRecordFiles::AccessFileLine(row.device, QStringLiteral("0000000123"),
                                                row.passType, row.time.date(), row.time.time()),
              row.line);
}

// Each field keeps its width whatever the value, so the columns never shift. Device 1000 becomes
// "100", the same as device 100 would; -32768 becomes "-32"; pass type -1 leaves just "-". Filling
// goes in front of the sign: -5 becomes "0-5" and year -44 becomes "0-44".
INSTANTIATE_TEST_SUITE_P(
    Lines, LineLayoutTest,
    ::testing::Values(
        LineRow{"Device255Exit", 255, 2, QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59)),
                "255,0000000123,2,2099/12/31,23:59:59"},
        LineRow{"Midnight", 1, 1, QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0)),
                "001,0000000123,1,2000/01/01,00:00:00"},
        // Wider values are cut to their first characters.
        LineRow{"Device1000", 1000, 1, QDateTime(QDate(2024, 1, 5), QTime(8, 9, 3)),
                "100,0000000123,1,2024/01/05,08:09:03"},
        LineRow{"PassType12", 7, 12, QDateTime(QDate(2024, 1, 5), QTime(8, 9, 3)),
                "007,0000000123,1,2024/01/05,08:09:03"},
        LineRow{"Year12345", 7, 1, QDateTime(QDate(12345, 6, 7), QTime(8, 9, 3)),
                "007,0000000123,1,1234/06/07,08:09:03"},
        // Shorter values are "0"-filled in front, before a minus too.
        LineRow{"Year5", 7, 1, QDateTime(QDate(5, 1, 1), QTime(8, 9, 3)),
                "007,0000000123,1,0005/01/01,08:09:03"},
        LineRow{"YearBeforeZero", 7, 1, QDateTime(QDate(-44, 3, 15), QTime(8, 9, 3)),
                "007,0000000123,1,0-44/03/15,08:09:03"},
        LineRow{"DeviceNegative", -5, 1, QDateTime(QDate(2024, 1, 5), QTime(8, 9, 3)),
                "0-5,0000000123,1,2024/01/05,08:09:03"},
        LineRow{"DeviceMinimum", -32768, 2, QDateTime(QDate(2024, 1, 5), QTime(8, 9, 3)),
                "-32,0000000123,2,2024/01/05,08:09:03"},
        LineRow{"PassTypeNegative", 7, -1, QDateTime(QDate(2024, 1, 5), QTime(8, 9, 3)),
                "007,0000000123,-,2024/01/05,08:09:03"}),
    testsupport::caseName);

// Lines are appended to what the files hold, each with CR LF.
TEST_F(AccessRecordFilesTest, AppendsToExistingFiles)
{
    {
        // The inner block closes this file, which flushes the earlier line before the first append
        // opens the same path.
        QFile old(file("AccessFile.txt"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier\r\n");
    }
    append(1, 5, 1, QDateTime(QDate(2024, 1, 5), QTime(8, 9, 3)));
    append(2, 6, 2, QDateTime(QDate(2024, 1, 5), QTime(8, 9, 4)));
    EXPECT_EQ(contents(file("AccessFile.txt")), "earlier\r\n"
                                                "001,0000000005,1,2024/01/05,08:09:03\r\n"
                                                "002,0000000006,2,2024/01/05,08:09:04\r\n");
    EXPECT_EQ(contents(file("AccessFile2.txt")).count("\r\n"), 2);
}

// Daily files are named by the PC's date when the line is written, not by the record's.
TEST_F(AccessRecordFilesTest, DailyFileFollowsThePcDate)
{
    // A date that neither daily file carries, so a name taken from the record would leave both
    // expected files missing.
    const QDateTime pass(QDate(2023, 6, 1), QTime(12, 0, 0));
    clock.setNow(QDateTime(QDate(2024, 3, 9), QTime(23, 59, 59)));
    append(1, 5, 1, pass);
    // One second later, but past midnight: the same object has to change over to a new daily file
    // between two appends.
    clock.setNow(QDateTime(QDate(2024, 3, 10), QTime(0, 0, 0)));
    append(1, 6, 1, pass);
    EXPECT_EQ(contents(file("Yedek/09-03-2024.txt")).count("\r\n"), 1);
    EXPECT_EQ(contents(file("Yedek/10-03-2024.txt")).count("\r\n"), 1);
    EXPECT_EQ(contents(file("Yedek/09-03-2024_2.txt")).count("\r\n"), 1);
    EXPECT_EQ(contents(file("Yedek/10-03-2024_2.txt")).count("\r\n"), 1);
    // The main file is not split by day and gets both lines.
    EXPECT_EQ(contents(file("AccessFile.txt")).count("\r\n"), 2);
}

// Without Yedek only the two main files grow; the folder is never created.
// A full disk takes a line only in part: the part is cut back, so the file ends with a whole
// line and the next line, once there is room, starts a line of its own.
TEST_F(AccessRecordFilesTest, ALineGoesInWholeOrNotAtAll)
{
    const QByteArray first = "007,0000000123,1,2024/01/05,08:09:03\r\n";
    const QByteArray third = "007,0000000125,1,2024/01/05,08:09:05\r\n";
    {
        // Room for 48 bytes: the 38 of the first line and 10 more, so the second line starts to go
        // in but can't be finished. The limit ends with this block.
        const testsupport::FileSizeLimit disk(first.size() + 10);
        files.AppendAccessFile(7, 123, 1, QDate(2024, 1, 5), QTime(8, 9, 3));
        EXPECT_FALSE(files.failed());
        files.AppendAccessFile(7, 124, 1, QDate(2024, 1, 5), QTime(8, 9, 4));
        EXPECT_TRUE(files.failed());
    }
    EXPECT_EQ(contents(file("AccessFile.txt")), first);
    EXPECT_EQ(contents(file("Yedek/09-03-2024.txt")), first);
    // The same object is used after its failure. Had the ten bytes stayed, this line would be
    // joined to them instead of following the first.
    files.AppendAccessFile(7, 125, 1, QDate(2024, 1, 5), QTime(8, 9, 5));
    files.close();
    EXPECT_EQ(contents(file("AccessFile.txt")), first + third);
}

// A plain TEST, because the fixture's SetUp would create Yedek.
TEST(AccessRecordFilesWithoutYedek, OnlyMainFilesGrow)
{
    testsupport::TestClock clock(QDateTime(QDate(2024, 3, 9), QTime(14, 0, 0)));
    testsupport::ScopedClock scoped(clock);
    testsupport::TempFolder folder;
    const AccessRecordFiles files(folder.path());
    // The second round would write into Yedek if the first had created it.
    for (int i = 0; i < 2; ++i) {
        files.AppendAccessFile(7, 123, 1, QDate(2024, 1, 5), QTime(8, 9, 3));
        files.AppendAccessFile2(7, 123, 1, QDate(2024, 1, 5), QTime(8, 9, 3));
    }
    // AllEntries lists folders as well as files, so a Yedek folder would show up here.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"AccessFile.txt", "AccessFile2.txt"}));
    EXPECT_EQ(contents(folder.file("AccessFile.txt")).count("\r\n"), 2);
    EXPECT_EQ(contents(folder.file("AccessFile2.txt")).count("\r\n"), 2);
}

} // namespace
} // namespace linktest
