/*
 * Answers the core without asking anyone: every message is echoed to stderr and kept, file dialogs
 * take the queued paths front first, and a question that the preset answer does not fit falls back
 * to Cancel or No.
 */
#include "cli/CliPrompter.h"

#include "common/FileDialog.h"

#include <cstdio>

Prompter::Button CliPrompter::message(const QString &text, const QString &caption, Buttons buttons, Icon)
{
    messages << text;
    const QString line = caption.isEmpty() ? text : caption + QStringLiteral(": ") + text;
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    std::fflush(stderr);
    if (buttons == Ok || buttons == NoButton) {
        return Ok;
    }
    // An answer is used only when it is among the offered buttons.
    if (answer && buttons.testFlag(*answer)) {
        return *answer;
    }
    unansweredQuestion = true;
    return buttons.testFlag(Cancel) ? Cancel : No;
}

bool CliPrompter::runFileDialog(FileDialog &dialog)
{
    if (filesToChoose.isEmpty()) {
        return false;
    }
    dialog.fileName = filesToChoose.takeFirst();
    return true;
}

QString CliPrompter::chooseFolder(const QString &, const QString &)
{
    return filesToChoose.isEmpty() ? QString() : filesToChoose.takeFirst();
}
