/*
 * Tests reading and saving the small settings file that holds the language index. Its layout is 12
 * bytes, two texts each led by a two-byte count, the index, 24 more bytes and a third counted
 * text: with empty texts that is 12 + 2 + 2 + 2 + 24 + 2 = 44 bytes, with the index at offset 16.
 * The tests write raw bytes, read them into a record, and compare the record or the bytes left by
 * a save. The range check is a step of its own, run after the read.
 */
#include "suite/ProgConfig.h"
#include "tests/support/CaseName.h"

#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using filebytes::randomBytes;
using filebytes::readAll;

// ASSERT_TRUE needs a function that returns void. On failure it leaves this helper and marks the
// test as failed, but the calling test goes on.
void writeAll(const QString &path, const QByteArray &bytes)
{
    ASSERT_TRUE(filebytes::writeAll(path, bytes));
}

// A 44-byte file as the program writes it, with the language index at offset 16.
QByteArray fileWithLanguage(qint16 index)
{
    QByteArray bytes(44, '\0');
    // Low byte first: 50 is stored as 32 00, and -1 as FF FF in hexadecimal.
    bytes[16] = char(index & 0xFF);
    bytes[17] = char((index >> 8) & 0xFF);
    return bytes;
}

class ProgConfigTest : public ::testing::Test {
protected:
    testsupport::TempFolder folder;
    QString path() const { return folder.file(QStringLiteral("ProgConfig.cfg")); }
};

TEST_F(ProgConfigTest, MissingFileIsCreatedEmptyAndStartsInTurkish)
{
    ProgConfigRecord record;
    // The read itself creates the missing file, with no bytes in it, and leaves the record for the
    // range check.
    ReadProgConfig(folder.path(), record);
    ValidateLanguageIndex(record);

    EXPECT_EQ(record.LanguageIndex, 0);
    ASSERT_TRUE(QFile::exists(path()));
    EXPECT_EQ(QFile(path()).size(), 0);
}

TEST_F(ProgConfigTest, SavedEnglishIs44BytesWithOneAtOffset16)
{
    ProgConfigRecord record;
    ReadProgConfig(folder.path(), record);
    record.LanguageIndex = 1;
    ASSERT_TRUE(SaveProgConfig(folder.path(), record));

    QByteArray expected(44, '\0');
    expected[16] = 1;
    EXPECT_EQ(readAll(path()), expected);
}

struct LanguageCase {
    const char *name;
    qint16 inFile;
    qint16 atStart;
};

class StartLanguageTest : public ProgConfigTest,
                          public ::testing::WithParamInterface<LanguageCase> {};

// The index is read as a signed number: bytes 00 80 give -32768, which is below the range and
// becomes 0. 50 is the highest value kept.
TEST_P(StartLanguageTest, OutOfRangeBecomesTurkish)
{
    writeAll(path(), fileWithLanguage(GetParam().inFile));
    ProgConfigRecord record;
    ReadProgConfig(folder.path(), record);
    ValidateLanguageIndex(record);
    EXPECT_EQ(record.LanguageIndex, GetParam().atStart);
}

INSTANTIATE_TEST_SUITE_P(Values, StartLanguageTest,
                         ::testing::Values(LanguageCase{"minusOne", -1, 0},
                                           LanguageCase{"fiftyOne", 51, 0},
                                           LanguageCase{"lowest", -32768, 0},
                                           LanguageCase{"twelveStays", 12, 12},
                                           LanguageCase{"fiftyStays", 50, 50},
                                           LanguageCase{"bahasaMelayu", 10, 10}),
                         testsupport::caseName);

TEST_F(ProgConfigTest, LongerFileKeepsItsTailAndReservedBytes)
{
    // The 16 bytes past offset 44 belong to no field, and a save must carry them over.
    QByteArray original = randomBytes(60, 7);
    // Empty texts, so the fixed offsets hold.
    original[12] = original[13] = original[14] = original[15] = 0;
    original[42] = original[43] = 0;
    writeAll(path(), original);

    ProgConfigRecord record;
    ReadProgConfig(folder.path(), record);
    record.LanguageIndex = 1;
    ASSERT_TRUE(SaveProgConfig(folder.path(), record));

    QByteArray expected = original;
    // Both bytes of the index are set, because the high one held a random value before.
    expected[16] = 1;
    expected[17] = 0;
    EXPECT_EQ(readAll(path()), expected);
}

TEST_F(ProgConfigTest, TextFieldsShiftTheFollowingFields)
{
    QByteArray bytes(12, 'r');
    // The length is given because the literal contains zero bytes. It is split after \x00 because
    // a hex escape would otherwise take in "abc" as further digits. With three letters in the
    // first text, the index moves from offset 16 to 19.
    bytes += QByteArray("\x03\x00" "abc" "\x00\x00", 7);
    bytes += QByteArray("\x05\x00", 2);                 // LanguageIndex 5
    bytes += QByteArray(24, 's');
    bytes += QByteArray("\x02\x00" "xy", 4);
    writeAll(path(), bytes);

    ProgConfigRecord record;
    ReadProgConfig(folder.path(), record);
    EXPECT_EQ(record.Text1, QByteArray("abc"));
    EXPECT_TRUE(record.Text2.isEmpty());
    EXPECT_EQ(record.LanguageIndex, 5);
    EXPECT_EQ(record.Text3, QByteArray("xy"));
    // Encoding must give back the filler bytes too, not just the fields compared above.
    EXPECT_EQ(encodeProgConfig(record), bytes);
}

TEST_F(ProgConfigTest, CountBeyondTheEndReadsWhatIsThere)
{
    QByteArray bytes(12, '\0');
    bytes += QByteArray("\x64\x00" "hello", 7); // 100 announced, 5 present
    writeAll(path(), bytes);

    ProgConfigRecord record;
    // A value the file does not contain, to show whether the read touched the field.
    record.LanguageIndex = 3;
    ReadProgConfig(folder.path(), record);
    EXPECT_EQ(record.Text1, QByteArray("hello"));
    EXPECT_EQ(record.LanguageIndex, 3); // not reached: keeps its value
}

TEST_F(ProgConfigTest, ShortFileKeepsTheFieldsItDoesNotHold)
{
    // The index takes offsets 16 and 17, and 17 bytes hold just the first of them. Half a number
    // must not be used.
    writeAll(path(), QByteArray(17, '\0')); // ends inside the language index

    ProgConfigRecord record;
    record.LanguageIndex = 4;
    ReadProgConfig(folder.path(), record);
    EXPECT_EQ(record.LanguageIndex, 4);
}

TEST_F(ProgConfigTest, SaveReplacesTheFileInsteadOfWritingIntoIt)
{
    const QByteArray original = fileWithLanguage(2);
    writeAll(path(), original);
    const QString otherName = folder.file(QStringLiteral("link.cfg"));
    // A hard link gives the same file a second name. Writing into the file would show under both
    // names; putting a new file in its place leaves the old content under this one.
    ASSERT_EQ(::link(QFile::encodeName(path()).constData(), QFile::encodeName(otherName).constData()), 0);

    ProgConfigRecord record;
    ReadProgConfig(folder.path(), record);
    record.LanguageIndex = 1;
    ASSERT_TRUE(SaveProgConfig(folder.path(), record));

    // The old file, still reachable by its second name, was never touched.
    EXPECT_EQ(readAll(otherName), original);
    EXPECT_EQ(readAll(path()), fileWithLanguage(1));
}

TEST_F(ProgConfigTest, ReadOnlyFileIsLeftAsItWas)
{
    const QByteArray original = fileWithLanguage(2);
    writeAll(path(), original);
    // On POSIX systems, putting a new file in place of another depends on the rights to the
    // folder, not to the file, so the refusal expected below does not come by itself.
    QFile::setPermissions(path(), QFile::ReadOwner);

    ProgConfigRecord record;
    ReadProgConfig(folder.path(), record);
    record.LanguageIndex = 1;
    EXPECT_FALSE(SaveProgConfig(folder.path(), record));
    EXPECT_EQ(readAll(path()), original);
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace
