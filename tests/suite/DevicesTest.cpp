/*
 * Checks a table of 255 device records of 159 bytes each, in memory and as the file Config.cfg.
 * load() fills the table from a folder's file, record() hands out a pointer through which a test
 * changes one entry, and save() writes the table back; toBytes() and fromBytes() make the same
 * conversion without a file. The file tests compare raw bytes and permission bits on disk, so they
 * do not rely on the code they check to read its own output. The later tests fix the byte layout,
 * the text fields and the copying of one record to another.
 */
#include "suite/Devices.h"

#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using filebytes::randomBytes;
using filebytes::readAll;

// The assertion needs a function returning void, hence this wrapper. When it fails it leaves only
// the wrapper: the test is marked as failed but runs on.
void writeAll(const QString &path, const QByteArray &bytes)
{
    ASSERT_TRUE(filebytes::writeAll(path, bytes));
}

// The file's permission bits as the system holds them.
unsigned modeOf(const QString &path)
{
    struct stat info {};
    // The mask drops the file type bits that st_mode also carries. A failed stat gives 0, which
    // matches none of the modes expected here.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

qint16 int16At(const QByteArray &bytes, int offset)
{
    // Reads through a byte pointer, so odd offsets such as 33 work and the result does not depend
    // on the machine's byte order. The offset is not checked: two bytes must follow it.
    return qFromLittleEndian<qint16>(bytes.constData() + offset);
}

qint32 int32At(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

class DevicesTest : public ::testing::Test {
protected:
    testsupport::TempFolder folder;
    QString path() const { return folder.file(QStringLiteral("Config.cfg")); }
};

TEST_F(DevicesTest, MissingFileIsCreatedEmptyForTheOwnerOnly)
{
    Devices devices;
    devices.load(folder.path());

    ASSERT_TRUE(QFile::exists(path()));
    EXPECT_EQ(QFile(path()).size(), 0);
    EXPECT_EQ(modeOf(path()), 0600);
    // The new file is empty, yet the table still has its full size, all zero: a missing file
    // counts as loaded.
    EXPECT_EQ(devices.toBytes(), QByteArray(Devices::FileSize, '\0'));
    EXPECT_TRUE(devices.isLoaded());
}

TEST_F(DevicesTest, FullFileRoundTripsByteForByte)
{
    const QByteArray original = randomBytes(Devices::FileSize, 1);
    writeAll(path(), original);

    Devices devices;
    devices.load(folder.path());
    ASSERT_TRUE(devices.save(folder.path()));

    EXPECT_EQ(readAll(path()), original);
}

TEST_F(DevicesTest, ShortFileLoadsInPart)
{
    const QByteArray original = randomBytes(1000, 2);
    writeAll(path(), original);

    Devices devices;
    devices.record(200)->Active = 1; // loading starts from zero
    devices.load(folder.path());

    const QByteArray table = devices.toBytes();
    EXPECT_EQ(table.left(1000), original);
    EXPECT_EQ(table.mid(1000), QByteArray(Devices::FileSize - 1000, '\0'));
    // Record 7 starts at 954: 46 bytes of it are in the file, up to AccessMode.
    EXPECT_EQ(devices.record(7)->AccessMode, int16At(original, 954 + 43));
    // This field is at offset 47 of the record, so at 954 + 47 = 1001 in the file, just past the
    // 1000 bytes that exist; it stays zero.
    EXPECT_EQ(devices.record(7)->SameUserBlock, 0);
}

TEST_F(DevicesTest, LongerFileKeepsItsTailAfterASave)
{
    const QByteArray original = randomBytes(41000, 3);
    writeAll(path(), original);

    Devices devices;
    devices.load(folder.path());
    // Record 255 is the last one and starts at 254 * 159 = 40386, which puts RelayTime, at offset
    // 35, at 40421. The records end at 40545, so the last 455 of the 41000 bytes belong to none of
    // them and have to survive the save.
    devices.record(255)->RelayTime = 9;
    ASSERT_TRUE(devices.save(folder.path()));

    const QByteArray saved = readAll(path());
    ASSERT_EQ(saved.size(), 41000);
    EXPECT_EQ(saved.mid(Devices::FileSize), original.mid(Devices::FileSize));
    EXPECT_EQ(int16At(saved, 254 * 159 + 35), 9);
    EXPECT_EQ(saved.left(254 * 159 + 35), original.left(254 * 159 + 35));
}

TEST_F(DevicesTest, SavedFileIsForTheOwnerOnly)
{
    writeAll(path(), QByteArray(10, '\0'));
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                      | QFile::ReadOther);
    Devices devices;
    devices.load(folder.path());
    ASSERT_TRUE(devices.save(folder.path()));

    EXPECT_EQ(modeOf(path()), 0600);
    EXPECT_EQ(QFile(path()).size(), Devices::FileSize);
}

TEST_F(DevicesTest, SaveReplacesTheFileInsteadOfWritingIntoIt)
{
    const QByteArray original = randomBytes(Devices::FileSize, 8);
    writeAll(path(), original);
    const QString otherName = folder.file(QStringLiteral("link.cfg"));
    // A hard link gives the same file a second name. Writing into the file would show under both
    // names; putting a new file in its place leaves the old bytes under this one.
    ASSERT_EQ(::link(QFile::encodeName(path()).constData(), QFile::encodeName(otherName).constData()), 0);

    Devices devices;
    devices.load(folder.path());
    devices.record(3)->Active = 1;
    ASSERT_TRUE(devices.save(folder.path()));

    // The old file, still reachable by its second name, was never touched.
    EXPECT_EQ(readAll(otherName), original);
    EXPECT_EQ(int16At(readAll(path()), 2 * 159), 1);
}

TEST_F(DevicesTest, DeletedFileIsWrittenAgainWhole)
{
    Devices devices;
    devices.load(folder.path());
    // The save can no longer take anything from the old file, so the full size checked below has
    // to come from the table in memory.
    QFile::remove(path());
    ASSERT_TRUE(devices.save(folder.path()));
    EXPECT_EQ(QFile(path()).size(), Devices::FileSize);
}

TEST_F(DevicesTest, ReadOnlyFileKeepsItsContent)
{
    const QByteArray original = randomBytes(Devices::FileSize, 4);
    writeAll(path(), original);
    QFile::setPermissions(path(), QFile::ReadOwner);

    Devices devices;
    devices.load(folder.path());
    devices.record(1)->Active = 7;
    // Putting a new file over an old one needs write permission on the folder, not on the file, so
    // a save by replacement has to respect the read-only mode explicitly.
    EXPECT_FALSE(devices.save(folder.path()));
    EXPECT_EQ(readAll(path()), original);
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
}

TEST(DeviceRecTest, FieldsSitAtTheirOffsets)
{
    DeviceRec rec;
    rec.Active = 0x0101;
    rec.Reserved2 = 0x0202;
    rec.ParityIndex = 0x0303;
    rec.Reserved6 = 0x0404;
    rec.PortNumberIndex = 0x0505;
    rec.PortType = 0x0606;
    // Four different bytes, where the words above repeat one byte, so the check at offset 12 also
    // shows that the lowest byte is stored first.
    rec.TCPPort = 0x07080910;
    DeviceRec::setText(rec.IPAddress, QStringLiteral("127.0.0.3"));
    rec.OfflineRecordType = 0x1111;
    rec.RelayTime = 0x1212;
    rec.RunMode = 0x1313;
    rec.SubReaderType = 0x1414;
    rec.AllCardsMode = 0x1515;
    rec.AccessMode = 0x1616;
    rec.Reserved45 = 0x1717;
    rec.SameUserBlock = 0x1818;
    DeviceRec::setText(rec.LCDLine1, QStringLiteral("Hoş Geldiniz"));
    rec.GateWayAddress = {0x2001, 0x2002, 0x2003, 0x2004};
    rec.LocalIPAddress = {0x2101, 0x2102, 0x2103, 0x2104};
    rec.LocalTCPPort = 0x2222;
    rec.LocalSubnetMask = {0x2301, 0x2302, 0x2303, 0x2304};
    rec.Reserved91 = {0x2401, 0x2402, 0x2403, 0x2404, 0x2405};
    rec.KeypadActive = 0x2525;
    rec.MenuPassword = -123456789;
    rec.RS485SubReaderActive = 0x2727;
    rec.WiegandSubReaderActive = 0x2828;
    rec.WIGReaderType = 0x2929;
    rec.MIFARESubReaderActive = 0x3030;
    rec.MIFAREReaderType = 0x3131;
    rec.UDPGlobalUpdate = 0x3232;
    rec.UseSingleCounter = 0x3333;
    rec.CancelAccessCounterClear = 0x3434;
    rec.SameUserBlockType = 0x3535;
    rec.CancelAccessCount = 0x3636;
    rec.Reserved127.fill('\x7E');

    const QByteArray b = rec.toBytes();
    ASSERT_EQ(b.size(), 159);
    // The fields are packed without padding: the address takes 17 bytes from 16, so the next word
    // starts at the odd offset 33. For most of the arrays the first and last elements stand for
    // the whole.
    const struct {
        int offset;
        qint16 value;
    } words[] = {{0, 0x0101},    {2, 0x0202},    {4, 0x0303},    {6, 0x0404},   {8, 0x0505},
                 {10, 0x0606},   {33, 0x1111},   {35, 0x1212},   {37, 0x1313},  {39, 0x1414},
                 {41, 0x1515},   {43, 0x1616},   {45, 0x1717},   {47, 0x1818},  {65, 0x2001},
                 {67, 0x2002},   {69, 0x2003},   {71, 0x2004},   {73, 0x2101},  {79, 0x2104},
                 {81, 0x2222},   {83, 0x2301},   {89, 0x2304},   {91, 0x2401},  {99, 0x2405},
                 {101, 0x2525},  {107, 0x2727},  {109, 0x2828},  {111, 0x2929}, {113, 0x3030},
                 {115, 0x3131},  {117, 0x3232},  {119, 0x3333},  {121, 0x3434}, {123, 0x3535},
                 {125, 0x3636}};
    for (const auto &word : words)
        EXPECT_EQ(int16At(b, word.offset), word.value) << "offset " << word.offset;
    EXPECT_EQ(int32At(b, 12), 0x07080910);
    EXPECT_EQ(int32At(b, 103), -123456789);
    EXPECT_EQ(b.mid(16, 17), QByteArray("127.0.0.3        "));
    // Texts are stored with one byte per character, ş as 0xFE, and filled up with spaces: 12
    // characters and 4 spaces make the field's 16 bytes.
    EXPECT_EQ(b.mid(49, 16), QByteArray("Ho\xFE Geldiniz    "));
    EXPECT_EQ(b.mid(127, 32), QByteArray(32, '\x7E'));

    EXPECT_EQ(DeviceRec::fromBytes(b.constData(), b.size()), rec);
}

TEST(DeviceRecTest, TextsAreCutPaddedAndReadUpToAZeroByte)
{
    DeviceRec rec;
    EXPECT_EQ(DeviceRec::text(rec.IPAddress), QString()); // never written
    DeviceRec::setText(rec.LCDLine1, QStringLiteral("ÇOK UZUN BİR SATIR METNİ"));
    EXPECT_EQ(DeviceRec::text(rec.LCDLine1), QStringLiteral("ÇOK UZUN BİR SAT"));
    DeviceRec::setText(rec.IPAddress, QStringLiteral("1.2"));
    // The padding is not trimmed on reading: 3 characters and 14 spaces fill the 17 bytes. Only a
    // zero byte ends a text early, which is why the unwritten field above reads as empty.
    EXPECT_EQ(DeviceRec::text(rec.IPAddress), QStringLiteral("1.2") + QString(14, u' '));
}

TEST(DevicesTableTest, RecordsFollowOneAnotherInTheFile)
{
    Devices devices;
    // Records are numbered from 1 to 255; a number outside that range gives null, so a caller must
    // check before using the pointer.
    EXPECT_EQ(devices.record(0), nullptr);
    EXPECT_EQ(devices.record(256), nullptr);
    devices.record(1)->Active = 1;
    devices.record(2)->Active = 2;
    devices.record(255)->CancelAccessCount = 3;
    const QByteArray table = devices.toBytes();
    ASSERT_EQ(table.size(), 40545);
    EXPECT_EQ(int16At(table, 0), 1);
    EXPECT_EQ(int16At(table, 159), 2);
    EXPECT_EQ(int16At(table, 254 * 159 + 125), 3);
}

TEST(DevicesTableTest, CopyDeviceSettingsCopiesNamedFieldsAndWordSix)
{
    Devices devices;
    devices.fromBytes(randomBytes(Devices::FileSize, 5));
    const QByteArray source = devices.record(4)->toBytes();
    const QByteArray targetBefore = devices.record(9)->toBytes();

    devices.CopyDeviceSettings(9, 4);

    const QByteArray target = devices.record(9)->toBytes();
    // Offsets at which the target keeps its own bytes: Reserved2, Reserved45, the ten bytes of
    // Reserved91 and everything from 127 on. Reserved6 is missing from the list on purpose of the
    // check: bytes 6 and 7 are copied along with the named fields.
    auto reservedKept = [](int offset) {
        return (offset >= 2 && offset < 4) || (offset >= 45 && offset < 47)
               || (offset >= 91 && offset < 101) || offset >= 127;
    };
    for (int offset = 0; offset < 159; ++offset) {
        const char expected = reservedKept(offset) ? targetBefore[offset] : source[offset];
        EXPECT_EQ(target[offset], expected) << "offset " << offset;
    }
    EXPECT_EQ(devices.record(4)->toBytes(), source);
}

TEST(DevicesTableTest, CopyOutsideTheTableChangesNothing)
{
    Devices devices;
    devices.fromBytes(randomBytes(Devices::FileSize, 6));
    const QByteArray before = devices.toBytes();
    // The first argument is the target and the second the source; one number out of range, on
    // either side, is enough to make the call do nothing.
    devices.CopyDeviceSettings(0, 4);
    devices.CopyDeviceSettings(4, 256);
    EXPECT_EQ(devices.toBytes(), before);
}

} // namespace
