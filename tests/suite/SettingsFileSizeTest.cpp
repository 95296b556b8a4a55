// Settings files far longer than their record: a read takes no more than the record can use,
// and a save keeps the bytes beyond the record without holding them in memory.

#include "suite/Devices.h"
#include "tests/support/CaseName.h"
#include "suite/ProgConfig.h"

#include "tests/support/TempFolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

qint64 peakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

enum class ChildResult { Done, Failed, TooMuchMemory, NotRun };

// Runs work in a child process, whose peak memory starts from what the process holds now
// (not from the peak of earlier tests), and says whether it succeeded within limitBytes more.
ChildResult runInChild(const std::function<bool()> &work, qint64 limitBytes)
{
    const pid_t child = fork();
    if (child < 0)
        return ChildResult::NotRun;
    if (child == 0) {
        const qint64 before = peakResidentBytes();
        const bool done = work();
        const qint64 grown = peakResidentBytes() - before;
        _exit(!done ? 1 : grown >= limitBytes ? 2 : 0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return ChildResult::NotRun;
    switch (WEXITSTATUS(status)) {
    case 0: return ChildResult::Done;
    case 1: return ChildResult::Failed;
    case 2: return ChildResult::TooMuchMemory;
    default: return ChildResult::NotRun;
    }
}

struct SettingsFileCase {
    const char *name;
    const char *file;
    QByteArray record;                                 // the start of the file
    std::function<bool(const QString &folder)> readBack; // reads it; true when the record was taken
    std::function<bool(const QString &folder)> save;
};

using testsupport::PrintTo;

QByteArray progConfigWithEnglish()
{
    QByteArray bytes(44, '\0');
    bytes[16] = 1;
    return bytes;
}

QByteArray configWithReaderOneActive()
{
    QByteArray bytes(Devices::FileSize, '\0');
    bytes[0] = 1;
    return bytes;
}

const SettingsFileCase kFiles[] = {
    {"ProgConfig", "ProgConfig.cfg", progConfigWithEnglish(),
     [](const QString &folder) {
         ProgConfigRecord record;
         ReadProgConfig(folder, record);
         return record.LanguageIndex == 1;
     },
     [](const QString &folder) {
         ProgConfigRecord record;
         ReadProgConfig(folder, record);
         return SaveProgConfig(folder, record);
     }},
    {"Config", "Config.cfg", configWithReaderOneActive(),
     [](const QString &folder) {
         Devices devices;
         devices.load(folder);
         return devices.record(1)->Active == 1;
     },
     [](const QString &folder) {
         Devices devices;
         devices.load(folder);
         return devices.save(folder);
     }},
};

class LongSettingsFile : public ::testing::TestWithParam<SettingsFileCase> {
protected:
    // The record, then zeros (a hole, taking no room) up to size with "TAIL-END" at its end.
    void makeFile(qint64 size)
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(GetParam().record), GetParam().record.size());
        ASSERT_TRUE(file.resize(size));
        ASSERT_TRUE(file.seek(size - 8));
        ASSERT_EQ(file.write("TAIL-END"), 8);
    }
    QString path() const { return folder.file(QLatin1String(GetParam().file)); }

    testsupport::TempFolder folder;
};

constexpr qint64 kMiB = 1024 * 1024;

TEST_P(LongSettingsFile, TwoGibibytesAreNotReadWhole)
{
    makeFile(2048 * kMiB + 8);
    const QString dir = folder.path();
    EXPECT_EQ(runInChild([&] { return GetParam().readBack(dir); }, 16 * kMiB), ChildResult::Done);
}

TEST_P(LongSettingsFile, SaveCopiesTheTailInPieces)
{
    const qint64 size = 96 * kMiB + 8;
    makeFile(size);
    const QString dir = folder.path();
    ASSERT_EQ(runInChild([&] { return GetParam().save(dir); }, 32 * kMiB), ChildResult::Done);

    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.size(), size);
    EXPECT_EQ(file.read(GetParam().record.size()), GetParam().record);
    ASSERT_TRUE(file.seek(size - 8));
    EXPECT_EQ(file.read(8), QByteArray("TAIL-END"));
}

INSTANTIATE_TEST_SUITE_P(Files, LongSettingsFile, ::testing::ValuesIn(kFiles),
                         testsupport::caseName);

} // namespace
