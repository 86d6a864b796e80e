/*
 * Asks the overwrite question through the prompter and returns true only when the answer is Yes.
 */
#include "download/StoreQuestions.h"

#include "common/Prompter.h"
#include "download/core/StoreFileName.h"

bool StoreQuestions::AskOverwrite(const QString &path)
{
    return Prompter::instance().message(StoreFileName::OverwriteQuestion(path), QStringLiteral("Achtung"),
                              Prompter::Yes | Prompter::No, Prompter::Icon::Question)
           == Prompter::Yes;
}
