#include "tests/support/ScriptedPrompt.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(ScriptedPrompt, AnswersInOrderAndRecordsTexts)
{
    testsupport::ScriptedPrompt prompt;
    prompt.answer(PromptAnswer::No);
    EXPECT_FALSE(askYesNo(QStringLiteral("Emin misiniz?")));
    // The only queued answer is used up, so this yes is the default.
    EXPECT_TRUE(askYesNo(QStringLiteral("Devam etmek istiyor musunuz")));
    showMessage(QStringLiteral("Tamam"));
    EXPECT_EQ(prompt.shown, (QStringList{QStringLiteral("Emin misiniz?"),
                                         QStringLiteral("Devam etmek istiyor musunuz"),
                                         QStringLiteral("Tamam")}));
    EXPECT_FALSE(Prompt::instance().input(QStringLiteral("ID"), QString()).has_value());
}
