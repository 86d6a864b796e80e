#pragma once

#include "common/Prompter.h"

#include <QList>
#include <QMutex>
#include <QPointer>

#include <atomic>
#include <functional>

class QDialog;
class QWidget;

// The prompter of the running program: Qt message boxes and file dialogs,
// owned by the main window. A call from another thread (the order worker)
// is shown on the user interface thread while the caller waits for the
// answer; cancelAll() answers it, so that a closing window never waits for a
// thread that waits for a person.
class QtPrompter : public Prompter
{
public:
    explicit QtPrompter(QWidget *owner = nullptr) : m_owner(owner) {}
    ~QtPrompter() override;
    void setOwner(QWidget *owner) { m_owner = owner; }

    // Printing: QPageSetupDialog, QPrintDialog, QPrintPreviewDialog.
    bool pageSetup(QPrinter &printer, const QString &caption) override;
    bool printDialog(QPrinter &printer, bool offerPageRanges) override;
    void printPreview(QPrinter &printer, const QString &caption,
                      const std::function<void(QPrinter &)> &paint) override;

    Button message(const QString &text, const QString &caption, Buttons buttons, Icon icon) override;
    Button ask(const QString &text, const QString &caption, Buttons buttons, Icon icon,
               Button defaultButton) override;
    bool runFileDialog(FileDialog &dialog) override;
    QString chooseFolder(const QString &caption, const QString &startDir) override;
    bool chooseFont(TFontRecord &font) override;
    void cancelAll() override;

private:
    template <typename R>
    R onGui(std::function<R()> show, R cancelled);

    Button messageHere(const QString &text, const QString &caption, Buttons buttons, Icon icon,
                       Button defaultButton);
    bool fileDialogHere(FileDialog &dialog);
    // Runs a dialog modally; cancelAll() can close it.
    int execShown(QDialog &dialog);

    QWidget *m_owner;
    std::atomic<bool> m_closing{false};
    // Dialogs being shown now (user interface thread only).
    QList<QPointer<QDialog>> m_shown;
    // Answers "Abbrechen" to the callers from other threads still waiting.
    QMutex m_waitingMutex;
    quint64 m_nextWaiting = 1;
    QList<QPair<quint64, std::function<void()>>> m_waiting;
};
