/*
 * Answers the program's prompts from queues the test fills beforehand, and records each prompt it
 * is asked. Each kind of prompt has its own FIFO queue, all under one mutex: questions, file and
 * folder choices, file lists, fonts, page setup, print and preview. A prompt takes the front
 * answer of its queue; one that finds its queue empty fails the test and answers as cancelled.
 * Messages are kept with a seen flag: reading them through messages(), texts() or lastText() marks
 * them, and answered questions are marked at once. The destructor fails the test for each message
 * still unseen and each checked queue with answers left.
 */
#include "support/ScriptedPrompter.h"

#include <QPrinter>

#include <gtest/gtest.h>

#include <utility>

ScriptedPrompter::ScriptedPrompter()
{
    // m_installed is emplaced with this prompter on construction and reset first in the
    // destructor, before the leftover checks below.
    m_installed.emplace(this);
}

ScriptedPrompter::~ScriptedPrompter()
{
    m_installed.reset();
    QMutexLocker lock(&m_mutex);
    // m_seen runs parallel to m_messages, one flag per message; message() and clear() keep the two
    // the same length.
    for (int i = 0; i < m_messages.size(); ++i) {
        EXPECT_TRUE(m_seen[i]) << "message the test did not look at: \"" << m_messages[i].text.toStdString()
                               << "\" (caption \"" << m_messages[i].caption.toStdString() << "\")";
    }
    EXPECT_TRUE(m_answers.isEmpty()) << "unused answers: " << m_answers.size();
    EXPECT_TRUE(m_files.isEmpty()) << "unused file choices: " << m_files.size();
    EXPECT_TRUE(m_pageSetups.isEmpty()) << "unused page setup answers: " << m_pageSetups.size();
    EXPECT_TRUE(m_prints.isEmpty()) << "unused print dialog answers: " << m_prints.size();
    EXPECT_TRUE(m_previews.isEmpty()) << "unused preview answers: " << m_previews.size();
    EXPECT_TRUE(m_fileLists.isEmpty()) << "unused file list choices: " << m_fileLists.size();
    EXPECT_TRUE(m_fonts.isEmpty()) << "unused font choices: " << m_fonts.size();
}

void ScriptedPrompter::answer(Button button)
{
    QMutexLocker lock(&m_mutex);
    m_answers.enqueue(button);
}

void ScriptedPrompter::chooseFile(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    m_files.enqueue(path);
    // Filter index 0 is queued with each plain file choice so that the two queues stay paired: the
    // nth file taken goes with the nth index.
    m_filterIndices.enqueue(0);
}

void ScriptedPrompter::chooseFile(const QString &path, int filterIndex)
{
    QMutexLocker lock(&m_mutex);
    m_files.enqueue(path);
    m_filterIndices.enqueue(filterIndex);
}

void ScriptedPrompter::chooseFiles(const QStringList &paths)
{
    QMutexLocker lock(&m_mutex);
    m_fileLists.enqueue(paths);
}

void ScriptedPrompter::chooseFontAnswer(const std::optional<TFontRecord> &font)
{
    QMutexLocker lock(&m_mutex);
    m_fonts.enqueue(font);
}

QVector<TFontRecord> ScriptedPrompter::fontDialogs() const
{
    QMutexLocker lock(&m_mutex);
    return m_fontDialogs;
}

bool ScriptedPrompter::chooseFont(TFontRecord &font)
{
    QMutexLocker lock(&m_mutex);
    // The font the dialog was opened with is recorded before answering, even when no answer is
    // queued.
    m_fontDialogs.append(font);
    if (m_fonts.isEmpty()) {
        ADD_FAILURE() << "unexpected font dialog";
        return false;
    }
    const std::optional<TFontRecord> chosen = m_fonts.dequeue();
    // A queued nullopt answers as a cancelled dialog: false, with `font` left unchanged.
    if (!chosen) {
        return false;
    }
    font = *chosen;
    return true;
}

void ScriptedPrompter::chooseFolderAnswer(const QString &folder)
{
    QMutexLocker lock(&m_mutex);
    m_folders.enqueue(folder);
}

QVector<ScriptedPrompter::Message> ScriptedPrompter::messages() const
{
    QMutexLocker lock(&m_mutex);
    // Reading all messages marks them all seen, whereas unseenTexts reads them without marking.
    m_seen.fill(true);
    return m_messages;
}

QStringList ScriptedPrompter::texts() const
{
    QMutexLocker lock(&m_mutex);
    m_seen.fill(true);
    QStringList out;
    for (const Message &m : m_messages) {
        out << m.text;
    }
    return out;
}

QStringList ScriptedPrompter::unseenTexts() const
{
    QMutexLocker lock(&m_mutex);
    QStringList out;
    for (int i = 0; i < m_messages.size(); ++i) {
        if (!m_seen[i]) {
            out << m_messages[i].text;
        }
    }
    return out;
}

QVector<ScriptedPrompter::DialogRun> ScriptedPrompter::dialogs() const
{
    QMutexLocker lock(&m_mutex);
    return m_dialogs;
}

QString ScriptedPrompter::lastText() const
{
    QMutexLocker lock(&m_mutex);
    if (m_messages.isEmpty()) {
        return QString();
    }
    // Only the last message is marked seen; earlier ones stay unseen.
    m_seen.last() = true;
    return m_messages.last().text;
}

void ScriptedPrompter::clear()
{
    // Queued answers, folder runs and print runs are kept; only the record of messages and file
    // dialogs starts over.
    QMutexLocker lock(&m_mutex);
    m_messages.clear();
    m_seen.clear();
    m_dialogs.clear();
}

namespace {
// The default button of the question being asked on this thread; message()
// stays the one place that records, so that prompters built on this one see
// every question.
thread_local Prompter::Button t_defaultButton = Prompter::NoButton;
} // namespace

Prompter::Button ScriptedPrompter::ask(const QString &text, const QString &caption, Buttons buttons, Icon icon,
                                       Button defaultButton)
{
    // message() takes the default button from this thread-local. It is also reset afterwards, so a
    // later plain message on this thread never records a stale default.
    t_defaultButton = defaultButton;
    const Button answer = message(text, caption, buttons, icon);
    t_defaultButton = NoButton;
    return answer;
}

Prompter::Button ScriptedPrompter::message(const QString &text, const QString &caption, Buttons buttons,
                                           Icon icon)
{
    // NoButton unless ask() set it just before; exchanging it makes it apply to one message only.
    const Button defaultButton = std::exchange(t_defaultButton, NoButton);
    QMutexLocker lock(&m_mutex);
    m_messages.append({text, caption, buttons, icon, defaultButton});
    m_seen.append(false);
    // Anything besides Ok makes a question. Ok alone is a notice: it returns Ok without taking an
    // answer and stays unseen until the test reads it. Yes|No takes the front of m_answers.
    const bool question = (buttons & ~Buttons(Ok)) != Buttons();
    if (!question) {
        return Ok;
    }
    if (m_answers.isEmpty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        // For an unexpected question the answer is whatever cancelledAnswer gives for these
        // buttons.
        return cancelledAnswer(buttons);
    }
    // A question the test queued an answer for is one it expected.
    m_seen.last() = true;
    return m_answers.dequeue();
}

bool ScriptedPrompter::runFileDialog(FileDialog &dialog)
{
    QMutexLocker lock(&m_mutex);
    // Every run is recorded, including one with no answer queued.
    m_dialogs.append({dialog.kind, dialog.fileName, dialog.filter, dialog.initialDir});
    // A multi-select dialog takes a queued file list first; without one it falls back to the
    // single-file queue. An empty list answers as cancelled.
    if (dialog.multiSelect && !m_fileLists.isEmpty()) {
        const QStringList paths = m_fileLists.dequeue();
        if (paths.isEmpty()) {
            return false;
        }
        dialog.fileNames = paths;
        dialog.fileName = paths.first();
        return true;
    }
    if (m_files.isEmpty()) {
        ADD_FAILURE() << "unexpected file dialog, filter " << dialog.filter.toStdString();
        return false;
    }
    const QString path = m_files.dequeue();
    // The filter index is taken together with its path, even when the path is empty and the dialog
    // answers as cancelled.
    const int filterIndex = m_filterIndices.isEmpty() ? 0 : m_filterIndices.dequeue();
    if (path.isEmpty()) {
        return false;
    }
    // Index 0 leaves the dialog's own filter index as it was.
    if (filterIndex > 0) {
        dialog.filterIndex = filterIndex;
    }
    dialog.fileName = path;
    // fileNames holds the one path, so callers reading either field get it.
    dialog.fileNames = QStringList{path};
    return true;
}

QVector<ScriptedPrompter::FolderRun> ScriptedPrompter::folderDialogs() const
{
    QMutexLocker lock(&m_mutex);
    return m_folderRuns;
}

QString ScriptedPrompter::chooseFolder(const QString &caption, const QString &startDir)
{
    QMutexLocker lock(&m_mutex);
    m_folderRuns.append({caption, startDir});
    if (m_folders.isEmpty()) {
        ADD_FAILURE() << "unexpected folder dialog";
        return QString();
    }
    // A queued folder is returned as it is, an empty one included.
    return m_folders.dequeue();
}

void ScriptedPrompter::confirmPageSetup(std::function<void(QPrinter &)> change)
{
    QMutexLocker lock(&m_mutex);
    m_pageSetups.enqueue({true, std::move(change), QString()});
}

void ScriptedPrompter::cancelPageSetup()
{
    QMutexLocker lock(&m_mutex);
    m_pageSetups.enqueue({false, {}, QString()});
}

void ScriptedPrompter::confirmPrint(const QString &pdf)
{
    QMutexLocker lock(&m_mutex);
    m_prints.enqueue({true, {}, pdf});
}

void ScriptedPrompter::cancelPrint()
{
    QMutexLocker lock(&m_mutex);
    m_prints.enqueue({false, {}, QString()});
}

void ScriptedPrompter::previewInto(const QString &pdf)
{
    QMutexLocker lock(&m_mutex);
    m_previews.enqueue(pdf);
}

QVector<ScriptedPrompter::PrintRun> ScriptedPrompter::printRuns() const
{
    QMutexLocker lock(&m_mutex);
    return m_printRuns;
}

namespace {

// Where a confirmed job goes in a test: a PDF file.
void toPdf(QPrinter &printer, const QString &pdf)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
}

} // namespace

bool ScriptedPrompter::pageSetup(QPrinter &printer, const QString &caption)
{
    PrintAnswer answer;
    {
        QMutexLocker lock(&m_mutex);
        m_printRuns.append({QStringLiteral("pageSetup"), caption, false});
        if (m_pageSetups.isEmpty()) {
            ADD_FAILURE() << "unexpected page setup " << caption.toStdString();
            return false;
        }
        answer = m_pageSetups.dequeue();
    }
    // The answer is taken under the lock, and `change` runs only after the lock is released, so
    // the callback never runs while m_mutex is held.
    if (answer.confirm && answer.change) {
        answer.change(printer);
    }
    return answer.confirm;
}

bool ScriptedPrompter::printDialog(QPrinter &printer, bool offerPageRanges)
{
    PrintAnswer answer;
    {
        QMutexLocker lock(&m_mutex);
        m_printRuns.append({QStringLiteral("print"), QString(), offerPageRanges});
        if (m_prints.isEmpty()) {
            ADD_FAILURE() << "unexpected print dialog";
            return false;
        }
        answer = m_prints.dequeue();
    }
    if (answer.confirm) {
        // A confirmed print is sent to the queued PDF path.
        toPdf(printer, answer.pdf);
    }
    return answer.confirm;
}

void ScriptedPrompter::printPreview(QPrinter &printer, const QString &caption,
                                    const std::function<void(QPrinter &)> &paint)
{
    QString pdf;
    {
        QMutexLocker lock(&m_mutex);
        m_printRuns.append({QStringLiteral("preview"), caption, false});
        if (m_previews.isEmpty()) {
            ADD_FAILURE() << "unexpected print preview " << caption.toStdString();
            return;
        }
        pdf = m_previews.dequeue();
    }
    // An empty queued path ends the preview without painting; otherwise the paint callback writes
    // into the PDF, outside the lock.
    if (!pdf.isEmpty()) {
        toPdf(printer, pdf);
        paint(printer);
    }
}
