/*
 * Checks the bookkeeping of the test prompter. A message shown through Prompter::instance() counts
 * as read once the test reads it (texts, lastText or messages) or drops it with clear. Anything
 * left unread when the prompter is destroyed is reported as a nonfatal failure. A question with no
 * scripted answer, and a scripted answer nobody used, are reported the same way.
 * EXPECT_NONFATAL_FAILURE from gtest-spi catches these reports, so the test itself passes only if
 * they occur.
 */
#include "support/ScriptedPrompter.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A prompter that goes at the end of `body`, as a test's prompter does.
template <typename F>
void withPrompter(F body)
{
    // The prompter is made on the heap and reset explicitly, so its destructor, where the
    // unread-message checks fire, runs inside the statement watched by EXPECT_NONFATAL_FAILURE.
    auto prompter = std::make_unique<ScriptedPrompter>();
    body(*prompter);
    prompter.reset();
}

TEST(ScriptedPrompter, AMessageNobodyLookedAtFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(withPrompter([](ScriptedPrompter &) {
                                Prompter::instance().showMessage(QStringLiteral("Streufehler"));
                            }),
                            "message the test did not look at: \"Streufehler\"");
    // The first was read as the last one, the second was not.
    EXPECT_NONFATAL_FAILURE(withPrompter([](ScriptedPrompter &p) {
                                // lastText marks only the last message as read. unseenTexts
                                // therefore lists "zuerst", which is reported when the prompter
                                // goes.
                                Prompter::instance().error(QStringLiteral("zuerst"));
                                Prompter::instance().warning(QStringLiteral("danach"));
                                EXPECT_EQ(p.lastText(), QStringLiteral("danach"));
                                EXPECT_EQ(p.unseenTexts(), QStringList{QStringLiteral("zuerst")});
                            }),
                            "\"zuerst\"");
}

TEST(ScriptedPrompter, MessagesTheTestReadOrDroppedPass)
{
    withPrompter([](ScriptedPrompter &p) {
        Prompter::instance().showMessage(QStringLiteral("eins"));
        Prompter::instance().showMessage(QStringLiteral("zwei"));
        // texts marks "eins" and "zwei" as read, and messages marks "drei" as read. "vier" stays
        // unread until clear.
        EXPECT_EQ(p.texts(), (QStringList{"eins", "zwei"}));
        Prompter::instance().showMessage(QStringLiteral("drei"));
        EXPECT_EQ(p.messages().size(), 3);
        Prompter::instance().showMessage(QStringLiteral("vier"));
        EXPECT_EQ(p.unseenTexts(), QStringList{QStringLiteral("vier")});
        p.clear();
        EXPECT_TRUE(p.unseenTexts().isEmpty());
    });
}

TEST(ScriptedPrompter, QuestionsNeedAnAnswerAndAnswersAQuestion)
{
    EXPECT_NONFATAL_FAILURE(withPrompter([](ScriptedPrompter &p) {
                                // With no scripted answer, the question returns Cancel and is
                                // reported as unexpected. p.texts reads the question's text, so
                                // the question alone is the expected failure.
                                EXPECT_EQ(Prompter::instance().message(QStringLiteral("Sicher?"), QString(),
                                                                       Prompter::Yes | Prompter::No | Prompter::Cancel,
                                                                       Prompter::Icon::Question),
                                          Prompter::Cancel);
                                p.texts();
                            }),
                            "unexpected question: Sicher?");
    // One answer is scripted and no question is asked, so that answer is reported as unused.
    EXPECT_NONFATAL_FAILURE(withPrompter([](ScriptedPrompter &p) { p.answer(Prompter::Yes); }), "unused answers: 1");
}

} // namespace
