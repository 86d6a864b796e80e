// The questions of storing files, asked through the prompter.
#include "download/StoreQuestions.h"

#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

TEST(AskOverwrite, QuestionCaptionAndAnswers)
{
    ScriptedPrompter prompter;
    // The scripted answers are used in the order they are queued: Yes for the first question and
    // No for the second. The two calls below turn these into true and false.
    prompter.answer(Prompter::Yes);
    prompter.answer(Prompter::No);
    EXPECT_TRUE(StoreQuestions::AskOverwrite(QStringLiteral("/d/x.mwd")));
    EXPECT_FALSE(StoreQuestions::AskOverwrite(QStringLiteral("/d/x.mwd")));
    // Both questions are alike, so the first one stands for both. Its buttons are exactly Yes and
    // No.
    ASSERT_EQ(prompter.messages().size(), 2);
    const auto m = prompter.messages().front();
    EXPECT_EQ(m.text, QStringLiteral("Die Datei existiert /d/x.mwd bereits. Überschreiben?"));
    EXPECT_EQ(m.caption, QStringLiteral("Achtung"));
    EXPECT_EQ(m.buttons, Prompter::Yes | Prompter::No);
}
