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

#include <optional>

// The prompter of the tests: records every message and dialog and answers
// from queues. A prompt with nothing queued for it fails the test at once and
// is answered with Cancel / "no file", so no test can block on a dialog.
// Messages need no queued answer when they offer only "OK".
class ScriptedPrompter : public Prompter
{
public:
    struct Message
    {
        QString text;
        QString caption;
        Buttons buttons;
        Icon icon;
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
    // The next dialog with several files allowed is confirmed with `paths`;
    // an empty list cancels it. (Without such an answer it takes the next
    // single file of chooseFile.)
    void chooseFiles(const QStringList &paths);
    // The next font dialog is confirmed with `font`; nothing cancels it.
    void chooseFontAnswer(const std::optional<TFontRecord> &font);
    // The fonts the font dialogs started from.
    QVector<TFontRecord> fontDialogs() const;

    QVector<Message> messages() const;
    QStringList texts() const;
    QVector<DialogRun> dialogs() const;
    QString lastText() const;
    void clear();

    Button message(const QString &text, const QString &caption, Buttons buttons, Icon icon) override;
    bool runFileDialog(FileDialog &dialog) override;
    QString chooseFolder(const QString &caption, const QString &startDir) override;
    bool chooseFont(TFontRecord &font) override;

private:
    mutable QMutex m_mutex;
    QQueue<Button> m_answers;
    QQueue<QString> m_files;
    QQueue<int> m_filterIndices; // 0: the filter as preset
    QQueue<QString> m_folders;
    QQueue<QStringList> m_fileLists;
    QQueue<std::optional<TFontRecord>> m_fonts;
    QVector<TFontRecord> m_fontDialogs;
    QVector<Message> m_messages;
    QVector<DialogRun> m_dialogs;
};
