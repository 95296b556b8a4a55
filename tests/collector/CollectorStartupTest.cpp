// The collector window's load: language setting, the two databases, Config.cfg read once and
// the device grid with its marking.

#include "CollectorFolder.h"

#include "collector/frmTransferRecordsV10.h"
#include "suite/Language.h"
#include "suite/MainData.h"
#include "suite/ProgConfig.h"
#include "tests/support/CaseName.h"
#include "tests/support/FileBytes.h"
#include "tests/support/HeldDatabase.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/UnusableMainDb.h"

#include <QFile>
#include <QListWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

using collector::frmTransferRecordsV10;
using collectortest::CollectorFolder;

namespace {

// Each test works on a folder of its own, prepared in SetUp. A test first puts its device records,
// settings or damaged databases there, then calls load(), which builds the window on that path and
// runs Form_Load. The grid helpers read the loaded window, and every message the program would
// have shown is looked up in prompt.shown.
class CollectorStartup : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works on a half prepared
    // folder.
    void SetUp() override { ASSERT_TRUE(folder.prepare()); }

    // Every setting but the language keeps the default of a fresh record. A failed assertion
    // leaves only this helper, the test itself goes on.
    void setLanguage(qint16 index)
    {
        ProgConfigRecord config;
        config.LanguageIndex = index;
        ASSERT_TRUE(SaveProgConfig(folder.path(), config));
    }
    // Window and item are used without a check, so this and the two helpers below need a built
    // window and a cell that exists.
    QString cell(int row, int column) const { return window->FlexReader->item(row, column)->text(); }
    bool bold(int row, int column) const { return window->FlexReader->item(row, column)->font().bold(); }
    QRgb colour(int row, int column) const
    {
        // rgb() carries the alpha in its top byte, and the mask takes it off so that the result
        // compares with the plain colour constants: 0xFF112233 becomes 0x112233.
        return window->FlexReader->item(row, column)->background().color().rgb() & 0xFFFFFF;
    }
    // Files must be in place before this call. The window is kept in the fixture, so a test can
    // look at it after a failed load too.
    frmTransferRecordsV10::LoadResult load()
    {
        window = std::make_unique<frmTransferRecordsV10>(folder.path());
        return window->Form_Load();
    }

    // Members go in reverse order: the window first, then the folder it works on, and last the
    // prompt, which is still there if the closing window has something to say.
    testsupport::ScriptedPrompt prompt;
    CollectorFolder folder;
    std::unique_ptr<frmTransferRecordsV10> window;
};

TEST_F(CollectorStartup, GridShowsEveryDeviceAndConfigIsNotWritten)
{
    folder.tcpReader(3, 5600);
    folder.serialReader(7, 2);
    folder.devices().record(200)->PortType = 2; // inactive, and not TCP/IP to the grid
    // The bytes written are kept to be compared with the file at the end.
    const QByteArray config = folder.writeConfig();

    ASSERT_EQ(load(), frmTransferRecordsV10::LoadResult::Loaded);
    EXPECT_TRUE(prompt.shown.isEmpty());
    // Row 0 is the header and rows 1 to 255 are the devices, so a row number is also the device
    // ID.
    ASSERT_EQ(window->FlexReader->rowCount(), 256);
    EXPECT_EQ(cell(0, 0), "Cihaz ID");
    EXPECT_EQ(cell(0, 1), "Port Tipi");
    EXPECT_EQ(cell(0, 2), "Aktif");
    EXPECT_EQ(cell(255, 0), "255");
    EXPECT_EQ(cell(3, 1), "TCP/IP");
    EXPECT_EQ(cell(3, 2), "Evet");
    // Bold in the port and state columns marks an active device. The inactive device 200 below has
    // both in plain type, while its ID cell and the header are bold all the same.
    EXPECT_TRUE(bold(3, 1) && bold(3, 2));
    EXPECT_EQ(cell(7, 1), "RS232/485");
    EXPECT_EQ(cell(7, 2), "Evet");
    EXPECT_EQ(cell(200, 1), "RS232/485");
    EXPECT_EQ(cell(200, 2), "Hayır");
    EXPECT_FALSE(bold(200, 1) || bold(200, 2));
    EXPECT_TRUE(bold(200, 0) && bold(0, 1));

    // Device 1 marked at start.
    EXPECT_EQ(window->CurrentDeviceID(), 1);
    EXPECT_EQ(colour(1, 1), frmTransferRecordsV10::MarkedColour);
    EXPECT_EQ(colour(1, 2), frmTransferRecordsV10::MarkedColour);
    EXPECT_EQ(colour(2, 1), frmTransferRecordsV10::UnmarkedColour);

    // The window is destroyed before the file is compared, so that a write made while closing
    // would be seen as well.
    window.reset();
    EXPECT_EQ(filebytes::readAll(folder.file(Devices::fileName())), config);
}

TEST_F(CollectorStartup, ClickMarksOnlyThatRow)
{
    folder.writeConfig();
    ASSERT_EQ(load(), frmTransferRecordsV10::LoadResult::Loaded);
    // Taken before the click: the ID column has a colour of its own, which the marking must leave
    // as it is.
    const QRgb fixedColour = colour(37, 0);
    // The handler is called directly, without a mouse event, so the row has to be made current
    // first.
    window->FlexReader->setCurrentCell(37, 1);
    window->FlexReader_Click();
    EXPECT_EQ(window->CurrentDeviceID(), 37);
    // The loop takes in row 1, which was marked by the load, and so also proves that the old mark
    // is taken away.
    for (int row = 1; row <= 255; ++row) {
        const QRgb expected = row == 37 ? frmTransferRecordsV10::MarkedColour
                                        : frmTransferRecordsV10::UnmarkedColour;
        ASSERT_EQ(colour(row, 1), expected) << row;
        ASSERT_EQ(colour(row, 2), expected) << row;
    }
    EXPECT_EQ(colour(37, 0), fixedColour);
    // The header row is no device.
    window->FlexReader->setCurrentCell(0, 1);
    // With row 0 current the handler must change nothing, so the device stays 37 and does not
    // become 0.
    window->FlexReader_Click();
    EXPECT_EQ(window->CurrentDeviceID(), 37);
}

struct ConfigCase {
    const char *name;
    qsizetype size; // -1: no file
    // Whether device 255 is expected to be active. Its record is the last one, so this tells
    // whether the file was read to its end.
    bool lastActive;
};

using testsupport::PrintTo;

// The row of the table comes in through the second base, while folder, prompt and window are those
// of the fixture above.
class ConfigFile : public CollectorStartup, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(ConfigFile, IsReadAsFarAsItReachesAndLeftAlone)
{
    // Devices 1 and 255 are the ones looked at below: the first record is there in every case with
    // a file, the last one only when the file is whole.
    for (int id : {1, 100, 255})
        folder.tcpReader(id, 5600);
    // The full image is made in memory first and written only after it has been cut or lengthened.
    // Without a file it is not written at all.
    QByteArray bytes = folder.devices().toBytes();
    const QString path = folder.file(Devices::fileName());
    if (GetParam().size >= 0) {
        // A size above the full one is filled up with 'x', so FileSize + 100 gets 100 bytes after
        // the last record. Any other size keeps the front part, and FileSize itself keeps
        // everything.
        bytes = GetParam().size > bytes.size()
                    ? bytes + QByteArray(GetParam().size - bytes.size(), 'x')
                    : bytes.left(GetParam().size);
        ASSERT_TRUE(filebytes::writeAll(path, bytes));
    }
    ASSERT_EQ(load(), frmTransferRecordsV10::LoadResult::Loaded);
    // Checked in the record and again in the grid cell, so a grid filled from something other than
    // the records would be noticed.
    EXPECT_EQ(window->devices().record(255)->Active == 1, GetParam().lastActive);
    EXPECT_EQ(cell(255, 2), GetParam().lastActive ? "Evet" : "Hayır");
    if (GetParam().size >= 0) {
        // A cut must not cost the records before it. Without a file device 1 is not active, so the
        // check is left out there.
        EXPECT_EQ(window->devices().record(1)->Active, 1);
    }
    // Created empty when missing; never written.
    EXPECT_EQ(filebytes::readAll(path), GetParam().size >= 0 ? bytes : QByteArray());
    // The missing case expects empty content, so the file itself is looked for as well.
    EXPECT_TRUE(QFile::exists(path));
}

// 159 * 199 + 10 is 31651 bytes: 199 stretches of 159 bytes and 10 bytes of the next, which ends
// the file inside record 200. Device 255 then reads as inactive, just as it does without a file,
// and the load still succeeds.
INSTANTIATE_TEST_SUITE_P(Rows, ConfigFile,
                         ::testing::Values(ConfigCase{"Exact", Devices::FileSize, true},
                                           ConfigCase{"Longer", Devices::FileSize + 100, true},
                                           ConfigCase{"ShortInRecord200", 159 * 199 + 10, false},
                                           ConfigCase{"Missing", -1, false}),
                         testsupport::caseName);

struct LanguageCase {
    const char *name;
    bool file; // ProgConfig.cfg is there
    // Looked at only when the file is written, so the 0 of the first case has no effect.
    int index;
    const char *header;
    const char *yes;
};

// The texts of a case are UTF-8 bytes and are turned into QString before they are compared with a
// cell.
class LanguageSetting : public CollectorStartup,
                        public ::testing::WithParamInterface<LanguageCase> {};

// Device 2 is active, so its row shows the word for yes. The port type and the window title must
// be the same under every index.
TEST_P(LanguageSetting, ChoosesTheGridTexts)
{
    // Without this call no settings file is written, and the load has to find its language without
    // one.
    if (GetParam().file)
        setLanguage(qint16(GetParam().index));
    folder.tcpReader(2, 5600);
    folder.writeConfig();
    ASSERT_EQ(load(), frmTransferRecordsV10::LoadResult::Loaded);
    EXPECT_EQ(cell(0, 0), QString::fromUtf8(GetParam().header));
    EXPECT_EQ(cell(2, 2), QString::fromUtf8(GetParam().yes));
    // Not translated.
    EXPECT_EQ(cell(2, 1), "TCP/IP");
    EXPECT_EQ(window->windowTitle(), "Kordane TQ-200 Log Collector V3.0");
}

// The indexes 11 and -3 name no language of the table. They are not an error: the load succeeds
// and the grid has the texts of index 0.
INSTANTIATE_TEST_SUITE_P(Rows, LanguageSetting,
                         ::testing::Values(LanguageCase{"NoFile", false, 0, "Cihaz ID", "Evet"},
                                           LanguageCase{"Turkish", true, 0, "Cihaz ID", "Evet"},
                                           LanguageCase{"English", true, 1, "Device ID", "Yes"},
                                           LanguageCase{"BeyondTen", true, 11, "Cihaz ID", "Evet"},
                                           LanguageCase{"Negative", true, -3, "Cihaz ID", "Evet"}),
                         testsupport::caseName);

// English is set, yet the message is expected in Turkish, since the table that would give the
// English wording is the one that is gone.
TEST_F(CollectorStartup, MissingLanguageDatabaseEndsInTurkish)
{
    setLanguage(1);
    ASSERT_TRUE(QFile::remove(folder.file(Language::fileName())));
    EXPECT_EQ(load(), frmTransferRecordsV10::LoadResult::NoLanguage);
    EXPECT_EQ(prompt.shown, QStringList{"Dil seçenekleri veritabanına bağlantı sağlanamadı: "
                                        + folder.file(Language::fileName())
                                        + " (Dosya bulunamadı). Program kapatılacak!"});
}

TEST_F(CollectorStartup, MissingMainDatabaseEnds)
{
    // The language database stays in place, so the load gets past it and stops at the main one.
    ASSERT_TRUE(QFile::remove(folder.file(MainData::fileName())));
    EXPECT_EQ(load(), frmTransferRecordsV10::LoadResult::NoDatabase);
    EXPECT_EQ(prompt.shown, QStringList{"Veritabanına bağlantı sağlanamadı: " + folder.file(MainData::fileName())
                                        + " (Dosya bulunamadı), Lutfen kontrol ediniz, Program kapatılacak!"});
    // Trying to open the database must not create it: an empty file left here would be found by
    // the next start.
    EXPECT_FALSE(QFile::exists(folder.file(MainData::fileName())));
}

// Another program holds the database at the start: the window comes up and its list says what
// the start waits for, painted while it waits, its seconds counting as CardAdmin's splash counts
// them; once a second was painted the lock goes, the start goes on and the line goes with the
// wait.
TEST_F(CollectorStartup, StartWaitingForALockedDatabaseSaysSoInTheWindow)
{
    // The limit is set before the database is held and before the load begins. It has to outlast
    // the moment when the count reaches 1, or the load would give up first.
    testsupport::BusyTimeout wait(10000);
    testsupport::HeldDatabase other(folder.file(MainData::fileName()));
    ASSERT_TRUE(other.held());
    // load() is not used here, because the paint watch must be attached between building the
    // window and running Form_Load.
    window = std::make_unique<frmTransferRecordsV10>(folder.path());
    const QString waiting = QStringLiteral("Veritabanı başka bir program tarafından kullanılıyor, BEKLEYİNİZ... ");
    // The line as each paint of the list drew it, once per text.
    QStringList paintedWhileHeld;
    // Form_Load does not return while it waits, so the test can act only from inside a paint.
    // Paints of other widgets, of an empty list and those after the release are passed over. A
    // list draws its items on its viewport, so that is the widget to compare with.
    testsupport::PaintWatch painted([&](QWidget *w) {
        if (!other.held() || w != window->lstProcess->viewport() || window->lstProcess->count() == 0)
            return;
        const QString text = window->lstProcess->item(0)->text();
        // The same text may be painted several times in a row. Paints of 0, 0 and 1 are kept as 0
        // and 1.
        if (paintedWhileHeld.isEmpty() || paintedWhileHeld.last() != text)
            paintedWhileHeld << text;
        // The release hangs on the painted text and not on a timer. If the count were never
        // painted the lock would stay and the load could not succeed.
        if (text == waiting + QStringLiteral("1"))
            other.release();
    });
    painted.watch(window.get());

    EXPECT_EQ(window->Form_Load(), frmTransferRecordsV10::LoadResult::Loaded);

    // Both lists are joined to one string, so that a failure prints readable text. The expected
    // one is the line ending in 0, a bar, and the line ending in 1.
    EXPECT_EQ(paintedWhileHeld.join(u'|').toStdString(),
              (QStringList{waiting + QStringLiteral("0"), waiting + QStringLiteral("1")}).join(u'|').toStdString());
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join(u'|').toStdString();
    EXPECT_EQ(window->lstProcess->count(), 0);
}

class UnusableDatabase : public CollectorStartup,
                         public ::testing::WithParamInterface<unusabledb::Case> {};

// Said, and the program ends before any reader is visited or the file is written.
TEST_P(UnusableDatabase, IsSaidAtStartAndTheProgramEnds)
{
    const QString path = folder.file(MainData::fileName());
    // The damage is done to the prepared database, and the bytes are read after it, so the
    // comparison at the end covers only what the load did.
    ASSERT_TRUE(GetParam().damage(path));
    const QByteArray before = filebytes::readAll(path);
    {
        // The inner block ends the hold before the file is read again. The bytes before were
        // likewise read while nothing held it.
        unusabledb::Holder holder(path, GetParam().held);
        ASSERT_TRUE(holder.ok(GetParam().held));
        EXPECT_EQ(load(), frmTransferRecordsV10::LoadResult::NoDatabase);
    }
    EXPECT_EQ(prompt.shown, QStringList{unusabledb::message(GetParam(), path)});
    EXPECT_EQ(filebytes::readAll(path), before);
}

INSTANTIATE_TEST_SUITE_P(Files, UnusableDatabase, ::testing::ValuesIn(unusabledb::kCases),
                         testsupport::caseName);

} // namespace
