/*
 * Tests the lookup of wordings in a language database, the captions a window gets from it, and the
 * start-up step that checks the language index and opens the database. The fixture writes known
 * rows into a temporary folder and opens a Language on it; a test then sets an index and compares
 * what Translate, TranslateToTurkish, GetFormText or TranslateForm give. The index picks the
 * column, so it has to be set before the lookup. TestWindow supplies widgets whose object names
 * match the caption rows. The last two groups use a copy of the shipped database and look for
 * gaps.
 */
#include "platform/ui/FormTranslation.h"
#include "suite/Language.h"
#include "suite/ProgConfig.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "tests/support/AppDbFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/HeldDatabase.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempFolder.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// English (1) and Bahasa Melayu (10) are the columns these rows fill.
QVariantList chls(const QString &turkce, const QVariant &english, const QVariant &melayu = {})
{
    // The place in the row is the language index: Turkish lands at 0, English at 1, eight nulls
    // fill 2 to 9, and the wording appended last gets 10. Without the padding it would sit at 2,
    // the place of another language.
    QVariantList row{turkce, english};
    while (row.size() < 10)
        row.append(QVariant());
    // Left out by the caller, this is a null, so the row has no wording under index 10.
    row.append(melayu);
    return row;
}

// Builds one caption row, found by form and object name together. The object name may carry an
// array index, as in opsType(1), or a tab counted from one, as in TabUsers.Tabs(1).
QVariantList chpo(const QString &form, const QString &object, const QString &turkce,
                  const QVariant &english)
{
    return {form, object, turkce, english};
}

// gtest builds a new fixture for each test, so an index set in one test does not reach the next.
class LanguageTest : public ::testing::Test {
protected:
    // An ASSERT that fails in here keeps the test body from running, so no lookup is judged
    // against a database that could not be made or opened.
    void SetUp() override
    {
        // The odd rows carry the edge cases: a blank wording, a null one, a key with apostrophes
        // and a key stored twice. Their order matters, because the first of two equal keys has to
        // win. The gaps among the captions matter too: opsType(0) and TabUsers.Tabs(2) have no
        // row, and txtName has one that must not be used.
        ASSERT_TRUE(appdb::createLanguageDb(
            folder.path(),
            {chls(QStringLiteral("Kaydet"), QStringLiteral("Save"), QStringLiteral("Simpan")),
             chls(QStringLiteral("Kullanıcı adı olarak 'Admin' girilemez"),
                  QStringLiteral("'Admin' cannot be a user name")),
             chls(QStringLiteral("Boş"), QStringLiteral("   ")),
             chls(QStringLiteral("Eksik"), QVariant()),
             chls(QStringLiteral("İki"), QStringLiteral("Two (first)")),
             chls(QStringLiteral("İki"), QStringLiteral("Two (second)")),
             chls(QStringLiteral("Kapat"), QStringLiteral("Close"), QStringLiteral("Tutup")),
             // Two keys that differ in letter case only, the lower-case one first.
             chls(QStringLiteral("Onaylıyor musunuz"), QStringLiteral("Do you confirm")),
             chls(QStringLiteral("ONAYLIYOR MUSUNUZ"), QStringLiteral("DO YOU CONFIRM"))},
            {chpo(QStringLiteral("frmTest"), QStringLiteral("Me"), QStringLiteral("Deneme"),
                  QStringLiteral("Test window")),
             chpo(QStringLiteral("frmTest"), QStringLiteral("lblName"), QStringLiteral("Adı"),
                  QStringLiteral("Name")),
             chpo(QStringLiteral("frmTest"), QStringLiteral("cmdClose"), QStringLiteral("Kapat"),
                  QStringLiteral("Close")),
             chpo(QStringLiteral("frmTest"), QStringLiteral("cmdBlank"), QStringLiteral("Boş"),
                  QStringLiteral("  ")),
             chpo(QStringLiteral("frmTest"), QStringLiteral("txtName"), QStringLiteral("x"),
                  QStringLiteral("must not show")),
             chpo(QStringLiteral("frmTest"), QStringLiteral("mnuChangeLanguage(2)"),
                  QStringLiteral("Arabic"), QStringLiteral("Arabic (2)")),
             chpo(QStringLiteral("frmTest"), QStringLiteral("mnuLang"), QStringLiteral("Dil"),
                  QStringLiteral("Language")),
             chpo(QStringLiteral("frmTest"), QStringLiteral("opsType(1)"), QStringLiteral("B"),
                  QStringLiteral("Option B")),
             chpo(QStringLiteral("frmTest"), QStringLiteral("TabUsers.Tabs(1)"),
                  QStringLiteral("Bir"), QStringLiteral("One")),
             chpo(QStringLiteral("frmTest"), QStringLiteral("TabUsers.Tabs(3)"),
                  QStringLiteral("Üç"), QStringLiteral("Three")),
             chpo(QStringLiteral("frmTest"), QStringLiteral("TabMain.Tabs(2)"),
                  QStringLiteral("Kayıtlar"), QStringLiteral("Records")),
             chpo(QStringLiteral("frmTest"), QStringLiteral("TabArray(1).Tabs(1)"),
                  QStringLiteral("Dizi"), QStringLiteral("Array tab")),
             chpo(QStringLiteral("frmOther"), QStringLiteral("lblOther"), QStringLiteral("Öteki"),
                  QStringLiteral("Other"))}));
        // Has to follow the writing of the rows, since later lookups are answered from what was
        // read here.
        ASSERT_TRUE(language.open());
    }

    // Must stay above language, whose initialiser calls folder.path(). Members are built in this
    // order and destroyed in reverse, so the Language is gone before its folder.
    testsupport::TempFolder folder;
    Language language{folder.path()};
};

// One lookup: the index to set, the text passed in and the exact text expected back, blanks
// included.
struct TranslateCase {
    const char *name;
    int index;
    QString input;
    QString expected;
};

class TranslateLookup : public LanguageTest, public ::testing::WithParamInterface<TranslateCase> {};

TEST_P(TranslateLookup, GivesTheWordingOfTheCurrentLanguage)
{
    language.setLanguageIndex(GetParam().index);
    EXPECT_EQ(language.Translate(GetParam().input), GetParam().expected);
}

// Blanks around the text are ignored in the search but kept when it fails: " Kaydet " gives
// "Save", while " Sil " comes back with its blanks. A blank or null wording counts as none, so
// "Boş" and "Eksik" come back as passed. Where two keys differ in case, an exact match goes first
// and then the earlier row: " onaylıyor MUSUNUZ" equals neither key and takes "Do you confirm".
// Indexes 0, 12 and -1 give the text as it is, so "KAYDET" does not turn into the stored "Kaydet".
INSTANTIATE_TEST_SUITE_P(
    Cases, TranslateLookup,
    ::testing::Values(
        TranslateCase{"BlanksAroundFindTheRow", 1, QStringLiteral(" Kaydet "), QStringLiteral("Save")},
        TranslateCase{"NoRowKeepsTheBlanks", 1, QStringLiteral(" Sil "), QStringLiteral(" Sil ")},
        TranslateCase{"Apostrophes", 1, QStringLiteral("Kullanıcı adı olarak 'Admin' girilemez"),
                      QStringLiteral("'Admin' cannot be a user name")},
        TranslateCase{"QuoteCannotChangeTheQuery", 1, QStringLiteral("x' OR '1'='1"),
                      QStringLiteral("x' OR '1'='1")},
        TranslateCase{"BlankTranslationGivesTheInput", 1, QStringLiteral("Boş"), QStringLiteral("Boş")},
        TranslateCase{"NullTranslationGivesTheInput", 1, QStringLiteral("Eksik"), QStringLiteral("Eksik")},
        TranslateCase{"FirstRowWins", 1, QStringLiteral("İki"), QStringLiteral("Two (first)")},
        TranslateCase{"Index10IsBahasaMelayu", 10, QStringLiteral("Kaydet"), QStringLiteral("Simpan")},
        TranslateCase{"TurkishGivesTheTextAsPassed", 0, QStringLiteral("kaydet  "), QStringLiteral("kaydet  ")},
        TranslateCase{"TurkishKeepsTheCaseOfAKeyWithTwoRows", 0, QStringLiteral("ONAYLIYOR MUSUNUZ"),
                      QStringLiteral("ONAYLIYOR MUSUNUZ")},
        TranslateCase{"Index12IsTurkish", 12, QStringLiteral("KAYDET"), QStringLiteral("KAYDET")},
        TranslateCase{"NegativeIndexIsTurkish", -1, QStringLiteral("Kaydet"), QStringLiteral("Kaydet")},
        TranslateCase{"ExactCaseWinsOverAnEarlierRow", 1, QStringLiteral("ONAYLIYOR MUSUNUZ"),
                      QStringLiteral("DO YOU CONFIRM")},
        TranslateCase{"ExactCaseOfTheEarlierRow", 1, QStringLiteral("Onaylıyor musunuz"),
                      QStringLiteral("Do you confirm")},
        TranslateCase{"NoExactCaseTakesTheFirstRow", 1, QStringLiteral(" onaylıyor MUSUNUZ"),
                      QStringLiteral("Do you confirm")},
        TranslateCase{"OtherCaseOfAKeyWithOneRow", 1, QStringLiteral("KAPAT"), QStringLiteral("Close")}),
    testsupport::caseName);

// Once open, a lookup reads no database: another program holding the language database, or a
// statement waiting for a lock, changes no wording.
TEST_F(LanguageTest, LookupsAnswerWhileAnotherProgramHoldsTheDatabase)
{
    // Declared before the hold, so it is in place when the database is taken and is undone after
    // the hold has ended.
    testsupport::BusyTimeout wait(200);
    testsupport::HeldDatabase held(QDir(folder.path()).filePath(Language::fileName()));
    // Without a real hold the lookups below would pass for the wrong reason.
    ASSERT_TRUE(held.held());
    language.setLanguageIndex(1);
    EXPECT_EQ(language.Translate(QStringLiteral("Kaydet")), QStringLiteral("Save"));
    EXPECT_EQ(language.GetFormText(QStringLiteral("frmTest"), QStringLiteral("Me")), QStringLiteral("Test window"));
    EXPECT_EQ(language.TranslateToTurkish(QStringLiteral("Close")), QStringLiteral("Kapat"));
    // Changing the language during the hold shows that the other columns are in memory as well,
    // not just the one in use when the hold began.
    language.setLanguageIndex(10);
    EXPECT_EQ(language.Translate(QStringLiteral("Kaydet")), QStringLiteral("Simpan"));
}

TEST_F(LanguageTest, TranslateToTurkishSearchesTheColumnOfTheCurrentLanguage)
{
    language.setLanguageIndex(10);
    // The blanks are dropped for the search, as in Translate: " Tutup " finds the row whose index
    // 10 wording is "Tutup" and gives its Turkish key.
    EXPECT_EQ(language.TranslateToTurkish(QStringLiteral(" Tutup ")), QStringLiteral("Kapat"));
    // The English wording is not looked for under Bahasa Melayu.
    EXPECT_EQ(language.TranslateToTurkish(QStringLiteral("Close")), QStringLiteral("Close"));
    language.setLanguageIndex(1);
    EXPECT_EQ(language.TranslateToTurkish(QStringLiteral("Close")), QStringLiteral("Kapat"));
    // A text shaped like part of a query condition matches no wording, so it has to come back
    // unchanged.
    EXPECT_EQ(language.TranslateToTurkish(QStringLiteral("x] = 1 OR [Turkce")),
              QStringLiteral("x] = 1 OR [Turkce"));
    // Turkish and indexes beyond the list return the text without a lookup.
    for (int index : {0, 11, 12, -1}) {
        // "Close" gives "Kapat" under index 1, so getting "Close" back here shows that the English
        // column is not searched for these indexes.
        language.setLanguageIndex(index);
        EXPECT_EQ(language.TranslateToTurkish(QStringLiteral("Close")), QStringLiteral("Close"))
            << index;
    }
}

TEST_F(LanguageTest, GetFormTextReturnsBlankCaptionsButNothingForAMissingRow)
{
    language.setLanguageIndex(1);
    // Both names are trimmed before the search, the form name and the object name.
    EXPECT_EQ(language.GetFormText(QStringLiteral(" frmTest "), QStringLiteral("lblName ")),
              QStringLiteral("Name"));
    // Here the two stored blanks are returned as they are, unlike Translate, which gives its input
    // for a blank wording. The caller has to decide what a blank caption means.
    EXPECT_EQ(language.GetFormText(QStringLiteral("frmTest"), QStringLiteral("cmdBlank")),
              QStringLiteral("  "));
    // lblOther has a row, but under frmOther, so the object name alone must not be enough. The
    // comparison with QString() holds for a null and for an empty string alike.
    EXPECT_EQ(language.GetFormText(QStringLiteral("frmTest"), QStringLiteral("lblOther")), QString());
    EXPECT_EQ(language.GetFormText(QStringLiteral("frmTest"), QStringLiteral("nothing")), QString());
}

// A window with every kind of control TranslateForm handles.
struct TestWindow {
    // Builds widgets, so a QApplication must exist before this runs.
    explicit TestWindow()
    {
        // This name is the form key of the caption rows; with another name no row for frmTest
        // would apply. The title itself is found under the object name "Me".
        window.setObjectName(QStringLiteral("frmTest"));
        window.setWindowTitle(QStringLiteral("Deneme"));
        // Names a control and hands back the same pointer type, so the result can go straight into
        // a typed member.
        auto make = [this](auto *control, const char *name) {
            control->setObjectName(QLatin1String(name));
            return control;
        };
        // The parent argument makes the window own the control, so the raw pointers in this struct
        // are not deleted here and are valid as long as the window is.
        lblName = make(new QLabel(QStringLiteral("Adı"), &window), "lblName");
        cmdClose = make(new QPushButton(QStringLiteral("Kapat"), &window), "cmdClose");
        cmdBlank = make(new QPushButton(QStringLiteral("Boş"), &window), "cmdBlank");
        txtName = make(new QLineEdit(QStringLiteral("typed"), &window), "txtName");
        for (int i = 0; i < 2; ++i) {
            // Both buttons carry one object name, as members of a control array do, and the index
            // property tells them apart. Index 1 belongs to the row opsType(1); index 0 has no
            // row.
            opsType[i] = make(new QRadioButton(QStringLiteral("opt"), &window), "opsType");
            opsType[i]->setProperty("index", i);
        }
        auto *bar = new QMenuBar(&window);
        mnuLang = make(new QMenu(QStringLiteral("Dil"), bar), "mnuLang");
        bar->addMenu(mnuLang);
        for (int i = 0; i < 3; ++i) {
            languages[i] = make(new QAction(QStringLiteral("lang"), mnuLang), "mnuChangeLanguage");
            // Actions have no text of their own in the rows except index 2, which matches
            // mnuChangeLanguage(2).
            languages[i]->setProperty("index", i);
            mnuLang->addAction(languages[i]);
        }
        // The tabs start as "1", "2" and "3", so a tab without a row can be told from one that was
        // given a caption.
        TabUsers = make(new QTabBar(&window), "TabUsers");
        for (int i = 1; i <= 3; ++i)
            TabUsers->addTab(QString::number(i));
        // A QTabWidget beside the plain QTabBar, because the same Tabs(n) notation has to work for
        // both classes.
        TabMain = make(new QTabWidget(&window), "TabMain");
        TabMain->addTab(new QWidget, QStringLiteral("Ayarlar"));
        TabMain->addTab(new QWidget, QStringLiteral("Kayıtlar"));
        TabArray = make(new QTabBar(&window), "TabArray");
        // A tab bar that is itself an array member: its index goes before the tab number, as in
        // TabArray(1).Tabs(1).
        TabArray->setProperty("index", 1);
        TabArray->addTab(QStringLiteral("a"));
        // A window of its own inside this one is not this window's control.
        other = make(new QWidget(&window, Qt::Window), "frmOther");
        // frmOther has the row "Other" for this label, so a translation that went into the inner
        // window under its own name would show.
        lblOther = make(new QLabel(QStringLiteral("Öteki"), other), "lblOther");
    }

    // Root of the object tree. It is a value member, so the end of the struct destroys it and with
    // it the controls below.
    QWidget window;
    QLabel *lblName, *lblOther;
    QPushButton *cmdClose, *cmdBlank;
    QLineEdit *txtName;
    QRadioButton *opsType[2];
    QMenu *mnuLang;
    QAction *languages[3];
    QTabBar *TabUsers, *TabArray;
    QTabWidget *TabMain;
    QWidget *other;
};

TEST_F(LanguageTest, TranslateFormSetsTitleControlsMenusArraysAndTabs)
{
    // The index is set before TranslateForm, which takes the captions from the language current at
    // the call.
    TestWindow w;
    language.setLanguageIndex(1);
    platform::ui::TranslateForm(language, &w.window);

    EXPECT_EQ(w.window.windowTitle(), QStringLiteral("Test window"));
    EXPECT_EQ(w.lblName->text(), QStringLiteral("Name"));
    EXPECT_EQ(w.cmdClose->text(), QStringLiteral("Close"));
    // The stored caption is two blanks. GetFormText returns them, and TranslateForm must then
    // leave the text alone instead of wiping the button.
    EXPECT_EQ(w.cmdBlank->text(), QStringLiteral("Boş"));
    // There is a row for txtName, but the text of a line edit is the user's input and must not be
    // overwritten.
    EXPECT_EQ(w.txtName->text(), QStringLiteral("typed"));
    EXPECT_EQ(w.opsType[0]->text(), QStringLiteral("opt"));
    EXPECT_EQ(w.opsType[1]->text(), QStringLiteral("Option B"));
    EXPECT_EQ(w.mnuLang->title(), QStringLiteral("Language"));
    EXPECT_EQ(w.languages[1]->text(), QStringLiteral("lang"));
    EXPECT_EQ(w.languages[2]->text(), QStringLiteral("Arabic (2)"));
    // Row numbers count tabs from one and Qt from zero: Tabs(1) is tabText(0) and Tabs(3) is
    // tabText(2). Tabs(2) has no row, so the middle tab keeps "2".
    EXPECT_EQ(w.TabUsers->tabText(0), QStringLiteral("One"));
    EXPECT_EQ(w.TabUsers->tabText(1), QStringLiteral("2"));
    EXPECT_EQ(w.TabUsers->tabText(2), QStringLiteral("Three"));
    EXPECT_EQ(w.TabMain->tabText(0), QStringLiteral("Ayarlar"));
    EXPECT_EQ(w.TabMain->tabText(1), QStringLiteral("Records"));
    EXPECT_EQ(w.TabArray->tabText(0), QStringLiteral("Array tab"));
    EXPECT_EQ(w.lblOther->text(), QStringLiteral("Öteki"));
}

TEST_F(LanguageTest, TranslateFormInTurkishShowsTheStoredTurkishCaptions)
{
    TestWindow w;
    // Replaced by a text found in no row, so "Kapat" below can come from nowhere but the stored
    // Turkish column.
    w.cmdClose->setText(QStringLiteral("design caption"));
    // Translate gives its input under this index, but captions are still looked up: the form gets
    // the Turkish column and is not skipped.
    language.setLanguageIndex(12);
    platform::ui::TranslateForm(language, &w.window);
    EXPECT_EQ(w.cmdClose->text(), QStringLiteral("Kapat"));
    EXPECT_EQ(w.TabUsers->tabText(0), QStringLiteral("Bir"));
}

TEST_F(LanguageTest, LookupsWithoutTheDatabaseGiveTheirFallbacks)
{
    // The folder does not exist and open() is not called, so there are no rows to search. Each
    // lookup must still return: the two text lookups give their input, and GetFormText gives an
    // empty text.
    Language closed(QDir(folder.path()).filePath(QStringLiteral("missing")));
    closed.setLanguageIndex(1);
    EXPECT_EQ(closed.Translate(QStringLiteral(" Kaydet ")), QStringLiteral(" Kaydet "));
    EXPECT_EQ(closed.GetFormText(QStringLiteral("frmTest"), QStringLiteral("Me")), QString());
    EXPECT_EQ(closed.TranslateToTurkish(QStringLiteral("Save")), QStringLiteral("Save"));
    TestWindow w;
    platform::ui::TranslateForm(closed, &w.window);
    // With no captions found, TranslateForm keeps the title the window was built with.
    EXPECT_EQ(w.window.windowTitle(), QStringLiteral("Deneme"));
}

// The index as stored in the settings and the one that must be in force after start-up.
struct StartUpCase {
    const char *name;
    qint16 stored;
    qint16 expected;
};

class LanguageStartUp : public LanguageTest, public ::testing::WithParamInterface<StartUpCase> {};

TEST_P(LanguageStartUp, ValidatesTheIndexAndOpensTheDatabase)
{
    testsupport::ScriptedPrompt prompt;
    ProgConfigRecord config;
    config.LanguageIndex = GetParam().stored;
    // A second Language on the same folder, because the one of the fixture is already open and
    // would not show that startUp() opens the database itself.
    Language started(folder.path());
    EXPECT_TRUE(started.startUp(config));
    // startUp() corrects the caller's record as well as its own index, so both have to agree
    // afterwards.
    EXPECT_EQ(config.LanguageIndex, GetParam().expected);
    EXPECT_EQ(started.languageIndex(), GetParam().expected);
    EXPECT_TRUE(prompt.shown.isEmpty());
}

// The range kept is 0 to 50: 50 stays, while 51 and -1 become 0. An index inside the range stays
// even when it stands for no wording column, as 12 does.
INSTANTIATE_TEST_SUITE_P(Cases, LanguageStartUp,
                         ::testing::Values(StartUpCase{"English", 1, 1},
                                           StartUpCase{"BelowZeroIsTurkish", -1, 0},
                                           StartUpCase{"Above50IsTurkish", 51, 0},
                                           StartUpCase{"Fifty", 50, 50},
                                           StartUpCase{"TwelveStays", 12, 12}),
                         testsupport::caseName);

// Stands outside the fixture, which would put a database into the folder.
TEST(LanguageStartUpFailure, NoDatabaseFailsWithTheMessageAndWritesNoFile)
{
    testsupport::TempFolder empty;
    testsupport::ScriptedPrompt prompt;
    ProgConfigRecord config;
    Language language(empty.path());
    EXPECT_FALSE(language.startUp(config));
    // startUp() reports the failure by its result and leaves the text in openFailureMessage();
    // showing it is up to the caller.
    EXPECT_TRUE(prompt.shown.isEmpty());
    EXPECT_EQ(language.openFailureMessage(),
              QStringLiteral("Dil seçenekleri veritabanına bağlantı sağlanamadı: ")
                  + empty.file(Language::fileName())
                  + QStringLiteral(" (Dosya bulunamadı). Program kapatılacak!"));
    // Some database engines create a missing file on opening, and a later start would then find an
    // empty database. The folder must be as empty as before.
    EXPECT_TRUE(QDir(empty.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// The shipped language database: every row has its Turkish key and English wording.
TEST(ShippedLanguageData, EveryRowHasTurkishAndEnglish)
{
    testsupport::TempFolder program;
    // Works on a copy, so that opening the database cannot change the shipped file or leave other
    // files beside it.
    ASSERT_TRUE(program.copyFromProgram(Language::fileName()));
    platform::db::Connection db;
    ASSERT_TRUE(db.open(program.file(Language::fileName())));
    for (const char *table : {"ChLS", "ChPO"}) {
        platform::db::Recordset rs;
        ASSERT_TRUE(rs.open(db, QStringLiteral("Select * From ") + QLatin1String(table))) << table;
        // An empty table would pass the loop below without a single check.
        EXPECT_GT(rs.recordCount(), 0) << table;
        // Keeps the result of the last moveNext(), so that a walk that ended through an error is
        // not taken for one that reached the last row.
        bool moved = true;
        for (; !rs.eof(); moved = rs.moveNext()) {
            const QString turkce = rs.value(QStringLiteral("Turkce")).toString();
            EXPECT_FALSE(turkce.trimmed().isEmpty()) << table << " row " << rs.absolutePosition();
            // The Turkish text goes into the failure message because it tells which row lacks its
            // wording.
            EXPECT_FALSE(rs.value(QStringLiteral("English")).toString().trimmed().isEmpty())
                << table << ": " << turkce.toStdString();
        }
        EXPECT_TRUE(moved) << qPrintable(rs.errorText());
    }
}

class ShippedMessage : public ::testing::TestWithParam<const char *> {};

// The texts that the start-up, the login and the account window pass to Translate.
TEST_P(ShippedMessage, HasAnEnglishWording)
{
    testsupport::TempFolder program;
    ASSERT_TRUE(program.copyFromProgram(Language::fileName()));
    Language english(program.path());
    ASSERT_TRUE(english.open());
    english.setLanguageIndex(1);
    // The names are UTF-8 literals, so they are decoded as such before the search.
    const QString turkish = QString::fromUtf8(GetParam());
    // Translate gives its input when it finds no wording, so a result that differs proves there is
    // one.
    EXPECT_NE(english.Translate(turkish), turkish);
}

// gtest allows just ASCII letters, digits and underscores in a test name, which rules these texts
// out. The tests are therefore called Text0, Text1 and so on, by place in the list.
INSTANTIATE_TEST_SUITE_P(
    StartUpAndLogin, ShippedMessage,
    ::testing::Values("Dil seçenekleri veritabanına bağlantı sağlanamadı", "Program kapatılacak",
                      "Veritabanına bağlantı sağlanamadı", "Lutfen kontrol ediniz", "Geçersiz şifre",
                      "Sadece sayısal ifade giriniz", "Kullanıcı",
                      "Yönetici şifresi olarak sadece sayısal değer giriniz",
                      "Mevcut yönetici şifresini doğru olarak giriniz",
                      "Yeni Yönetici şifresini tekrar doğru olarak giriniz", "Yönetici şifresi değiştirildi",
                      "Şifre kaydedilemedi", "Şifre olarak sadece sayısal değer giriniz",
                      "Lütfen geçerli bir kullanıcı adı giriniz", "Kullanıcı adı olarak 'Admin' girilemez",
                      "Mevcut kullanıcı şifresini doğru olarak giriniz",
                      "Yeni kullanıcı şifresini tekrar doğru olarak giriniz",
                      "Kullanıcı şifresini değiştirmek için Yönetici şifresinin de girilmesi gerekir",
                      "şifresi değiştirildi"),
    [](const auto &info) { return "Text" + std::to_string(info.index); });

} // namespace
