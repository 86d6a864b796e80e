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

    // Printing: QPageSetupDialog, QPrintDialog, QPrintPreviewDialog.
    bool pageSetup(QPrinter &printer, const QString &caption) override;
    bool printDialog(QPrinter &printer, bool offerPageRanges) override;
    void printPreview(QPrinter &printer, const QString &caption,
                      const std::function<void(QPrinter &)> &paint) override;

    Button message(const QString &text, const QString &caption, Buttons buttons, Icon icon) override;
    bool runFileDialog(FileDialog &dialog) override;
    QString chooseFolder(const QString &caption, const QString &startDir) override;
    bool chooseFont(TFontRecord &font) override;

private:
    Button messageHere(const QString &text, const QString &caption, Buttons buttons, Icon icon);
    bool fileDialogHere(FileDialog &dialog);

    QWidget *m_owner;
};
