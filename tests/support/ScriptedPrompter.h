#pragma once

#include "common/FileDialog.h"
#include "common/Prompter.h"
#include "common/TFontRecord.h"
#include "support/QtPrinters.h"

#include <QMutex>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

// The prompter of the tests: records every message and dialog and answers
// from queues. A prompt with nothing queued for it fails the test at once and
// is answered with Cancel / "no file", so no test can block on a dialog.
// Messages need no queued answer when they offer only "OK".
//
// Every message must be looked at: a test states the messages it expects by
// reading them (texts(), messages(), lastText() for the last one), by
// queueing the answer of a question, or drops
// them knowingly with clear(). A message nobody looked at fails the test when
// the prompter goes, so a stray error message cannot pass unnoticed.
class ScriptedPrompter : public Prompter
{
public:
    struct Message
    {
        QString text;
        QString caption;
        Buttons buttons;
        Icon icon;
        Button defaultButton = NoButton;
    };
    struct DialogRun
    {
        FileDialog::Kind kind;
        QString fileName; // preset as shown
        QString filter;
        QString initialDir;
    };

    ScriptedPrompter();
    ~ScriptedPrompter() override;

    // Answers for the next questions (messages with more than "OK").
    void answer(Button button);
    // The next file dialog is confirmed with `path`; an empty path cancels it.
    void chooseFile(const QString &path);
    // The same with the dialog's filter chosen (1-based).
    void chooseFile(const QString &path, int filterIndex);
    void cancelFileDialog() { chooseFile(QString()); }
    void chooseFolderAnswer(const QString &folder);
    // The folder dialogs shown: caption and proposed folder.
    struct FolderRun
    {
        QString caption;
        QString startDir;
    };
    QVector<FolderRun> folderDialogs() const;
    // The next dialog with several files allowed is confirmed with `paths`;
    // an empty list cancels it. (Without such an answer it takes the next
    // single file of chooseFile.)
    void chooseFiles(const QStringList &paths);
    // The next font dialog is confirmed with `font`; nothing cancels it.
    void chooseFontAnswer(const std::optional<TFontRecord> &font);
    // The fonts the font dialogs started from.
    QVector<TFontRecord> fontDialogs() const;

    // Print dialogs. The next page setup or print dialog is confirmed (after
    // `change`, if given, set what a user would set) or cancelled. A confirmed
    // print dialog sends the job to the PDF file `pdf`; a preview paints its
    // pages into the PDF file `pdf` (an empty path closes it unprinted).
    struct PrintRun
    {
        QString kind; // "pageSetup", "print", "preview"
        QString caption;
        bool pageRanges = false;
    };
    void confirmPageSetup(std::function<void(QPrinter &)> change = {});
    void cancelPageSetup();
    void confirmPrint(const QString &pdf);
    void cancelPrint();
    void previewInto(const QString &pdf);
    QVector<PrintRun> printRuns() const;

    QVector<Message> messages() const;
    QStringList texts() const;
    QVector<DialogRun> dialogs() const;
    QString lastText() const;
    void clear();
    // The messages nobody has looked at yet (does not count as looking).
    QStringList unseenTexts() const;

    Button message(const QString &text, const QString &caption, Buttons buttons, Icon icon) override;
    Button ask(const QString &text, const QString &caption, Buttons buttons, Icon icon,
               Button defaultButton) override;
    bool runFileDialog(FileDialog &dialog) override;
    QString chooseFolder(const QString &caption, const QString &startDir) override;
    bool pageSetup(QPrinter &printer, const QString &caption) override;
    bool printDialog(QPrinter &printer, bool offerPageRanges) override;
    void printPreview(QPrinter &printer, const QString &caption,
                      const std::function<void(QPrinter &)> &paint) override;
    bool chooseFont(TFontRecord &font) override;

private:
    mutable QMutex m_mutex;
    QQueue<Button> m_answers;
    QQueue<QString> m_files;
    QQueue<int> m_filterIndices; // 0: the filter as preset
    QQueue<QString> m_folders;
    QVector<FolderRun> m_folderRuns;
    struct PrintAnswer
    {
        bool confirm = false;
        std::function<void(QPrinter &)> change;
        QString pdf;
    };
    QQueue<PrintAnswer> m_pageSetups;
    QQueue<PrintAnswer> m_prints;
    QQueue<QString> m_previews;
    QVector<PrintRun> m_printRuns;
    QQueue<QStringList> m_fileLists;
    QQueue<std::optional<TFontRecord>> m_fonts;
    QVector<TFontRecord> m_fontDialogs;
    QVector<Message> m_messages;
    mutable QVector<bool> m_seen;
    QVector<DialogRun> m_dialogs;
    // Installed from construction until the checks at the end.
    std::optional<Prompter::Scoped> m_installed;
};
