#pragma once

#include "common/Prompter.h"

#include <QStringList>

#include <optional>

// The prompter of the command line. Nothing is ever asked: messages go to
// stderr, file dialogs are answered with the paths the command gave on its
// command line (in the order the core asks for them), a question is answered
// by what an option said, and a question no option answers is cancelled and
// remembered, so that the command ends with an error instead of waiting.
class CliPrompter : public Prompter
{
public:
    Button message(const QString &text, const QString &caption, Buttons buttons, Icon icon) override;
    bool runFileDialog(FileDialog &dialog) override;
    QString chooseFolder(const QString &caption, const QString &startDir) override;

    // Paths handed to the next file dialogs, first first.
    QStringList filesToChoose;
    // The answer to a yes/no(/cancel) question, when an option gave one.
    std::optional<Button> answer;

    // Everything shown, in order.
    QStringList messages;
    // A question came that no option answered.
    bool unansweredQuestion = false;
};
