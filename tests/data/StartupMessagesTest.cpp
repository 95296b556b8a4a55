// A start that cannot read one of its databases, in both programs: the message names the file
// (and the table) and the reason, in the interface language where the language database can be
// read, Turkish where it cannot. A main or language database that cannot be opened ends the
// program; a language table without the columns its lookups use is said and the program goes on.
#include "tests/data/LanguageDb.h"

#include "cardadmin/ProgramStart.h"
#include "collector/frmTransferRecordsV10.h"
#include "suite/Language.h"
#include "suite/MainData.h"
#include "suite/ProgConfig.h"
#include "tests/support/AppDbFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UnusableMainDb.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace {

// Starts one of two programs on a data folder with one damaged database and compares what it shows
// with a sentence built from the same case. SetUp copies both databases and saves the interface
// language, the test body then damages one file and runs the start, and expected() assembles the
// wording from the path, the reason and the shipped translations. The damage has to come after the
// copies and before the program object is built.
enum class Program { CardAdmin, LogCollector };
// The first three values spoil the file itself; the last three rename a column in a language
// database that still opens. T(), expected() and goesOn() split on that difference, so a new value
// needs a place in them as well as in damage().
enum class Damage { Missing, RandomBytes, Folder, LanguageColumn, ChPOWithoutFName, ChPOWithoutOName };

struct StartCase {
    // Becomes the front of the test's name, so it has to be unique and made of letters and digits.
    const char *name;
    Damage damage;
    // The main database is damaged (else the language database).
    bool mainDatabase;
};

using testsupport::PrintTo;

// The column damages stand with false only: damage() runs their SQL on damagedFile(), which would
// be the main database if the flag were true.
const StartCase kCases[] = {
    {"MainMissing", Damage::Missing, true},
    {"MainRandomBytes", Damage::RandomBytes, true},
    {"MainAFolder", Damage::Folder, true},
    {"LanguageMissing", Damage::Missing, false},
    {"LanguageRandomBytes", Damage::RandomBytes, false},
    {"LanguageAFolder", Damage::Folder, false},
    {"ChLSWithoutTheLanguageColumn", Damage::LanguageColumn, false},
    {"ChPOWithoutFName", Damage::ChPOWithoutFName, false},
    {"ChPOWithoutOName", Damage::ChPOWithoutOName, false},
};

struct Run {
    StartCase start;
    Program program;
    // Index into Language::columnNames(), also saved as the program's LanguageIndex: 0 is Turkish,
    // 1 English.
    int language;
};

// Runs statements on the language database at path; its text columns' collation is stood in by a
// plain one, enough to rename a column.
bool alterLanguageTable(const QString &path, const QByteArray &statements)
{
    sqlite3 *db = nullptr;
    // Compares the common length first and then the lengths, so "ab" against "abc" gives 2 - 3 =
    // -1. The lambda captures nothing, which lets it convert to the plain function pointer SQLite
    // takes.
    const auto plain = [](void *, int a, const void *x, int b, const void *y) {
        const int c = std::memcmp(x, y, size_t(std::min(a, b)));
        return c != 0 ? c : a - b;
    };
    // Without SQLITE_OPEN_CREATE a missing file is an error instead of a new, empty database. The
    // collation belongs to this connection, so it is registered before the statements run; the
    // chain stops at the first step that fails.
    const bool done = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
                          == SQLITE_OK
                      && sqlite3_create_collation(db, "JET", SQLITE_UTF8, nullptr, plain) == SQLITE_OK
                      && sqlite3_exec(db, statements.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // Reached after a failure too: a failed open can still leave a handle to release, and closing
    // a null one does nothing.
    sqlite3_close(db);
    return done;
}

std::vector<Run> runs()
{
    // Nine cases, two programs and two languages make 36 runs.
    std::vector<Run> all;
    for (const StartCase &c : kCases)
        for (Program p : {Program::CardAdmin, Program::LogCollector})
            for (int language : {0, 1})
                all.push_back({c, p, language});
    return all;
}

// All three parts are needed to keep the names apart, as in "MainMissingInCardAdminTurkish".
std::string runName(const ::testing::TestParamInfo<Run> &info)
{
    return std::string(info.param.start.name)
           + (info.param.program == Program::CardAdmin ? "InCardAdmin" : "InLogCollector")
           + (info.param.language == 0 ? "Turkish" : "English");
}

class DamagedAtStart : public ::testing::TestWithParam<Run> {
protected:
    void SetUp() override
    {
        appdb::startWithCleanSettings(settingsDir.path(), QStringLiteral("CardAdminStartMessageTests"), 5860);
        // Both databases are copied whole, so the later damage is the one difference from a good
        // folder. A failed ASSERT in SetUp also keeps the test body from running.
        ASSERT_TRUE(folder.copyFromProgram(MainData::fileName()));
        ASSERT_TRUE(folder.copyFromProgram(Language::fileName()));
        ASSERT_TRUE(shipped.open());
        ProgConfigRecord config;
        config.LanguageIndex = qint16(GetParam().language);
        ASSERT_TRUE(SaveProgConfig(folder.path(), config));
    }

    QString damagedFile() const
    {
        return folder.file(GetParam().start.mainDatabase ? MainData::fileName() : Language::fileName());
    }

    bool damage()
    {
        const QString path = damagedFile();
        // The run's own language column is the one renamed, since a missing column of the other
        // language would not match the name expected() puts in the message.
        const QString language = Language::columnNames().at(GetParam().language);
        switch (GetParam().start.damage) {
        case Damage::Missing:
            return QFile::remove(path);
        case Damage::RandomBytes:
            return unusabledb::randomBytes(path);
        case Damage::Folder:
            return unusabledb::folderInstead(path);
        case Damage::LanguageColumn:
            return alterLanguageTable(
                path, QStringLiteral("ALTER TABLE ChLS RENAME COLUMN [%1] TO [Eski %1]").arg(language).toUtf8());
        case Damage::ChPOWithoutFName:
            return alterLanguageTable(path, "ALTER TABLE ChPO RENAME COLUMN FName TO FormAdi");
        case Damage::ChPOWithoutOName:
            return alterLanguageTable(path, "ALTER TABLE ChPO RENAME COLUMN OName TO NesneAdi");
        }
        // No listed value gets here; false would stop the test at its ASSERT.
        return false;
    }

    // A Turkish text as the program shows it: in the run's language when the language
    // database's free texts can be read.
    QString T(const QString &turkish)
    {
        // A renamed ChPO column leaves the free texts readable, so those messages are still
        // translated. A renamed ChLS column counts as unreadable, and the text stays Turkish even
        // in an English run.
        const bool textsRead = GetParam().start.mainDatabase || GetParam().start.damage == Damage::ChPOWithoutFName
                               || GetParam().start.damage == Damage::ChPOWithoutOName;
        if (GetParam().language == 0 || !textsRead)
            return turkish;
        return shipped.wording(turkish, Language::columnNames().at(GetParam().language));
    }

    QString reason()
    {
        switch (GetParam().start.damage) {
        case Damage::Missing:
            return T(QStringLiteral("Dosya bulunamadı"));
        case Damage::RandomBytes:
            return T(QStringLiteral("Dosya bir veritabanı değil veya bozuk"));
        case Damage::Folder:
            return T(QStringLiteral("Bu bir klasör, dosya değil"));
        default:
            break;
        }
        // Column damages have no file reason; expected() names the missing column for them
        // instead.
        return QString();
    }

    QString expected()
    {
        const QString path = damagedFile();
        const StartCase &c = GetParam().start;
        // The pieces are translated one by one and joined as "text: path (reason), text, text!",
        // so the punctuation is the same in both languages.
        if (c.mainDatabase)
            return T(QStringLiteral("Veritabanına bağlantı sağlanamadı")) + QStringLiteral(": ") + path
                   + QStringLiteral(" (") + reason() + QStringLiteral("), ") + T(QStringLiteral("Lutfen kontrol ediniz"))
                   + QStringLiteral(", ") + T(QStringLiteral("Program kapatılacak")) + QLatin1Char('!');
        // The frame of this sentence is fixed Turkish, and reason() agrees with it because T()
        // returns its argument unchanged for these cases.
        if (c.damage == Damage::Missing || c.damage == Damage::RandomBytes || c.damage == Damage::Folder)
            return QStringLiteral("Dil seçenekleri veritabanına bağlantı sağlanamadı: ") + path + QStringLiteral(" (")
                   + reason() + QStringLiteral("). Program kapatılacak!");
        const QString table = c.damage == Damage::LanguageColumn ? QStringLiteral("ChLS") : QStringLiteral("ChPO");
        const QString column = c.damage == Damage::LanguageColumn   ? Language::columnNames().at(GetParam().language)
                               : c.damage == Damage::ChPOWithoutFName ? QStringLiteral("FName")
                                                                      : QStringLiteral("OName");
        return T(QStringLiteral("Dil seçenekleri veritabanındaki tablo okunamadı")) + QStringLiteral(": ") + table
               + QStringLiteral(" (") + path + QStringLiteral("): ") + T(QStringLiteral("Tabloda gerekli sütunlar yok"))
               + QStringLiteral(" (") + column + QStringLiteral("). ")
               + T(QStringLiteral("Bu tablodaki metinler Türkçe gösterilecek")) + QLatin1Char('.');
    }

    // Whether the program goes on after the message.
    bool goesOn() const
    {
        const Damage d = GetParam().start.damage;
        return d == Damage::LanguageColumn || d == Damage::ChPOWithoutFName || d == Damage::ChPOWithoutOName;
    }

    QTemporaryDir settingsDir;
    testsupport::TempFolder folder;
    testsupport::ScriptedPrompt prompt;
    langdb::ShippedTables shipped;
};

TEST_P(DamagedAtStart, IsSaidWithTheFileAndTheReason)
{
    ASSERT_TRUE(damage());
    if (GetParam().program == Program::CardAdmin) {
        ProgramStart start(folder.path());
        start.setLoginHook([](Language &, LoginTable &, LoginState &, QWidget *) { return false; });
        // Starts at a value no check expects, so an ended signal that does not arrive is told
        // apart from exit code 1.
        int ended = -1;
        QObject::connect(&start, &ProgramStart::ended, [&](int code) { ended = code; });
        const bool begun = start.begin();
        // begin() succeeds even with an unreadable main database, as that failure is reported
        // after splashFinished(). It returns false just for a language database that cannot be
        // opened.
        EXPECT_EQ(begun, GetParam().start.mainDatabase || goesOn());
        if (begun && GetParam().start.mainDatabase) {
            start.splashFinished();
            EXPECT_EQ(start.loadResult(), frmMain::LoadResult::NoDatabase);
            EXPECT_EQ(ended, 1);
        }
    } else {
        using Window = collector::frmTransferRecordsV10;
        Window window(folder.path());
        const Window::LoadResult result = window.Form_Load();
        // goesOn() and mainDatabase are not both true in any row, so the three results do not
        // overlap.
        EXPECT_EQ(result, goesOn()                       ? Window::LoadResult::Loaded
                          : GetParam().start.mainDatabase ? Window::LoadResult::NoDatabase
                                                          : Window::LoadResult::NoLanguage);
    }
    // Comparing the whole list also fails on a second message or on none.
    EXPECT_EQ(prompt.shown, QStringList{expected()});
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedAtStart, ::testing::ValuesIn(runs()), runName);

} // namespace
