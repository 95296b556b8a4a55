// The captions of the message boxes' standard buttons follow the interface language.

#include "platform/ui/Prompt.h"
#include "suite/Language.h"
#include "tests/support/AppDbFixture.h"
#include "tests/support/TempFolder.h"

#include <QAbstractButton>
#include <QDate>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// A ChLS row with its Turkish, English and Bahasa Melayu wordings.
QVariantList chls(const QString &turkce, const QString &english, const QString &melayu)
{
    QVariantList row{turkce, english};
    // Null columns fill the gap so that the Malay wording lands at index 10, the number the tests
    // pass to setLanguageIndex() for it: two wordings and eight nulls make ten values, and the
    // next append is the eleventh.
    while (row.size() < 10)
        row.append(QVariant());
    row.append(melayu);
    return row;
}

QString caption(const QMessageBox &box, QMessageBox::StandardButton button)
{
    // Qt may put an & in a button's text to mark its shortcut key, so it is taken out before
    // comparing. The box must contain the button asked for, since button() returns null for one it
    // lacks.
    return box.button(button)->text().remove(QLatin1Char('&'));
}

class ButtonLanguage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(appdb::createLanguageDb(
            folder.path(),
            {chls(QStringLiteral("Tamam"), QStringLiteral("OK"), QStringLiteral("Baik")),
             chls(QStringLiteral("İptal"), QStringLiteral("Cancel"), QStringLiteral("Batal")),
             chls(QStringLiteral("Evet"), QStringLiteral("Yes"), QStringLiteral("Ya")),
             chls(QStringLiteral("Hayır"), QStringLiteral("No"), QStringLiteral("Tidak"))},
            {}));
        ASSERT_TRUE(language.open());
    }
    void TearDown() override
    {
        // Other tests see Qt's English captions and the locale they started with.
        language.setLanguageIndex(1);
        platform::ApplyInterfaceLanguage(language);
        // Has to come after ApplyInterfaceLanguage(), which sets the default locale itself, as the
        // date test shows; the other way round the saved locale could be overwritten.
        QLocale::setDefault(locale);
    }

    std::unique_ptr<QMessageBox> box(platform::PromptButtons buttons)
    {
        return platform::QtPrompt::messageBox(QStringLiteral("?"), buttons,
                                              platform::PromptIcon::None, QString());
    }

    // Copies the default locale while the fixture is constructed, before a test applies a
    // language; googletest builds a new fixture for each test.
    const QLocale locale;
    testsupport::TempFolder folder;
    // Declared after folder because members are built in that order and the path has to exist
    // first.
    Language language{folder.path()};
};

TEST_F(ButtonLanguage, TurkishTakesQtsOwnTranslation)
{
    language.setLanguageIndex(0);
    platform::ApplyInterfaceLanguage(language);
    const auto question = box(platform::PromptButtons::YesNo);
    EXPECT_EQ(caption(*question, QMessageBox::Yes), QStringLiteral("Evet"));
    EXPECT_EQ(caption(*question, QMessageBox::No), QStringLiteral("Hayır"));
}

TEST_F(ButtonLanguage, LanguageWithoutAQtTranslationTakesTheLanguageData)
{
    language.setLanguageIndex(10);
    platform::ApplyInterfaceLanguage(language);
    const auto question = box(platform::PromptButtons::YesNoCancel);
    EXPECT_EQ(caption(*question, QMessageBox::Yes), QStringLiteral("Ya"));
    EXPECT_EQ(caption(*question, QMessageBox::No), QStringLiteral("Tidak"));
    EXPECT_EQ(caption(*question, QMessageBox::Cancel), QStringLiteral("Batal"));
    EXPECT_EQ(caption(*box(platform::PromptButtons::Ok), QMessageBox::Ok), QStringLiteral("Baik"));
}

TEST_F(ButtonLanguage, DatesTakeTheLanguagesShortFormat)
{
    language.setLanguageIndex(0);
    platform::ApplyInterfaceLanguage(language);
    // A default-constructed QLocale takes the application's default, so this shows that applying
    // the language replaced it: day without a leading zero, month with one.
    EXPECT_EQ(QLocale().toString(QDate(2014, 1, 1), QLocale::ShortFormat), QStringLiteral("1.01.2014"));
}

// A question whose Yes erases has No as its default button; the others leave Qt's choice.
TEST_F(ButtonLanguage, AQuestionThatErasesDefaultsToNo)
{
    for (const auto buttons : {platform::PromptButtons::YesNoSafe, platform::PromptButtons::YesNoCancelSafe}) {
        const auto question = box(buttons);
        // defaultButton() gives a QPushButton and button() a QAbstractButton; the cast lets both
        // be compared as one pointer type.
        EXPECT_EQ(static_cast<QAbstractButton *>(question->defaultButton()), question->button(QMessageBox::No));
    }
    const auto plain = box(platform::PromptButtons::YesNo);
    EXPECT_NE(static_cast<QAbstractButton *>(plain->defaultButton()), plain->button(QMessageBox::No));
}

TEST_F(ButtonLanguage, EnglishKeepsQtsCaptions)
{
    // Malay goes first so that the captions it set have to be gone again once English is applied.
    language.setLanguageIndex(10);
    platform::ApplyInterfaceLanguage(language);
    language.setLanguageIndex(1);
    platform::ApplyInterfaceLanguage(language);
    EXPECT_EQ(caption(*box(platform::PromptButtons::YesNo), QMessageBox::Yes), QStringLiteral("Yes"));
}

} // namespace
