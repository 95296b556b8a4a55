// A settings file that cannot be written: the save says why, and the file keeps what it held.

#include "suite/Devices.h"
#include "suite/ProgConfig.h"
#include "tests/support/CaseName.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using platform::db::Reason;

// Saves Config.cfg and ProgConfig.cfg once undisturbed and once under each of three faults, and
// compares the returned flag, the reported Reason and what is left on disk. A row picks the file
// and the fault; the test puts known bytes in place, brings the fault about, saves, and lifts the
// fault's size limit before it compares. Order matters: the starting bytes have to be written
// while the file is still writable and unlimited.
enum class Fault { None, ReadOnlyFile, FolderMissing, DiskFull };

struct SaveFailureCase {
    const char *name;
    bool config; // Config.cfg, else ProgConfig.cfg
    Fault fault;
    Reason reason;
};

using testsupport::PrintTo;

class SettingsFileSave : public ::testing::TestWithParam<SaveFailureCase> {};

TEST_P(SettingsFileSave, SaysWhyNothingWasWritten)
{
    const SaveFailureCase &c = GetParam();
    testsupport::TempFolder root;
    // "gone" is never created inside root, so the save gets the path of a folder that does not
    // exist.
    const QString folder = c.fault == Fault::FolderMissing ? root.file(QStringLiteral("gone")) : root.path();
    const QString path = c.config ? Devices::filePath(folder) : ProgConfigPath(folder);
    // Random bytes rather than a valid record, so a failed save that truncated or partly overwrote
    // the file shows in the comparison at the end.
    const QByteArray before = filebytes::randomBytes(c.config ? int(Devices::FileSize) : 44, 3);
    if (c.fault != Fault::FolderMissing)
        ASSERT_TRUE(filebytes::writeAll(path, before));
    if (c.fault == Fault::ReadOnlyFile)
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner));
    // Empty until the starting bytes are written. The limit of 20 bytes is below the 44 of a
    // ProgConfig.cfg, so its record cannot fit.
    std::optional<testsupport::FileSizeLimit> disk;
    if (c.fault == Fault::DiskFull)
        disk.emplace(20);

    // No row expects Other, so a save that leaves reason untouched fails the check, even in the
    // rows where saving succeeds.
    Reason reason = Reason::Other;
    bool saved = false;
    if (c.config) {
        Devices devices;
        devices.record(1)->Active = 1;
        saved = devices.save(folder, &reason);
    } else {
        ProgConfigRecord record;
        record.LanguageIndex = 1;
        saved = SaveProgConfig(folder, record, &reason);
    }
    disk.reset();

    EXPECT_EQ(saved, c.fault == Fault::None);
    EXPECT_EQ(reason, c.reason);
    if (c.fault == Fault::FolderMissing) {
        // A save into a missing folder must not create it.
        EXPECT_FALSE(QDir(folder).exists());
    } else if (c.fault != Fault::None) {
        EXPECT_EQ(filebytes::readAll(path), before);
    }
    // Gives the write permission back after the read-only rows; the result is ignored because the
    // missing-folder rows have no file to change.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

// caseName turns each row's name into part of the test's name, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFileSave,
    ::testing::Values(SaveFailureCase{"ConfigWritten", true, Fault::None, Reason::None},
                      SaveFailureCase{"ConfigReadOnly", true, Fault::ReadOnlyFile, Reason::ReadOnly},
                      SaveFailureCase{"ConfigFolderMissing", true, Fault::FolderMissing, Reason::FolderMissing},
                      SaveFailureCase{"ConfigDiskFull", true, Fault::DiskFull, Reason::DiskFull},
                      SaveFailureCase{"ProgConfigWritten", false, Fault::None, Reason::None},
                      SaveFailureCase{"ProgConfigReadOnly", false, Fault::ReadOnlyFile, Reason::ReadOnly},
                      SaveFailureCase{"ProgConfigFolderMissing", false, Fault::FolderMissing,
                                      Reason::FolderMissing},
                      SaveFailureCase{"ProgConfigDiskFull", false, Fault::DiskFull, Reason::DiskFull}),
    testsupport::caseName);

} // namespace
