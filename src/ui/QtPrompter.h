#pragma once

#include "common/Prompter.h"

class QWidget;

// The prompter of the running program: Qt message boxes and file dialogs,
// owned by the main window. Calls from the order worker are forwarded to the
// user interface thread, and the worker waits for the answer.
class QtPrompter : public Prompter
{
public:
    explicit QtPrompter(QWidget *owner = nullptr) : m_owner(owner) {}
    void setOwner(QWidget *owner) { m_owner = owner; }

    Button message(const QString &text, const QString &caption, Buttons buttons, Icon icon) override;
    bool runFileDialog(FileDialog &dialog) override;
    QString chooseFolder(const QString &caption, const QString &startDir) override;
    bool chooseFont(TFontRecord &font) override;

private:
    Button messageHere(const QString &text, const QString &caption, Buttons buttons, Icon icon);
    bool fileDialogHere(FileDialog &dialog);

    QWidget *m_owner;
};
