#pragma once

#include "support/ScriptedPrompter.h"

#include <functional>

// A scripted prompter that runs `hook` when a message with the caption
// `caption` comes, before answering it from the queue: for tests that change
// the world while a question is open, as a card pulled during "Achtung".
class HookedPrompter : public ScriptedPrompter
{
public:
    QString caption;
    std::function<void()> hook;

    Button message(const QString &text, const QString &messageCaption, Buttons buttons, Icon icon) override
    {
        if (hook && messageCaption == caption) {
            hook();
        }
        return ScriptedPrompter::message(text, messageCaption, buttons, icon);
    }
};
