#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

ScriptedPrompter::ScriptedPrompter()
{
    Prompter::install(this);
}

ScriptedPrompter::~ScriptedPrompter()
{
    Prompter::install(nullptr);
    QMutexLocker lock(&m_mutex);
    EXPECT_TRUE(m_answers.isEmpty()) << "unused answers: " << m_answers.size();
    EXPECT_TRUE(m_files.isEmpty()) << "unused file choices: " << m_files.size();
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
    m_fontDialogs.append(font);
    if (m_fonts.isEmpty()) {
        ADD_FAILURE() << "unexpected font dialog";
        return false;
    }
    const std::optional<TFontRecord> chosen = m_fonts.dequeue();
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
    return m_messages;
}

QStringList ScriptedPrompter::texts() const
{
    QMutexLocker lock(&m_mutex);
    QStringList out;
    for (const Message &m : m_messages) {
        out << m.text;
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
    return m_messages.isEmpty() ? QString() : m_messages.last().text;
}

void ScriptedPrompter::clear()
{
    QMutexLocker lock(&m_mutex);
    m_messages.clear();
    m_dialogs.clear();
}

Prompter::Button ScriptedPrompter::message(const QString &text, const QString &caption, Buttons buttons,
                                           Icon icon)
{
    QMutexLocker lock(&m_mutex);
    m_messages.append({text, caption, buttons, icon});
    const bool question = (buttons & ~Buttons(Ok)) != Buttons();
    if (!question) {
        return Ok;
    }
    if (m_answers.isEmpty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return (buttons & Cancel) ? Cancel : No;
    }
    return m_answers.dequeue();
}

bool ScriptedPrompter::runFileDialog(FileDialog &dialog)
{
    QMutexLocker lock(&m_mutex);
    m_dialogs.append({dialog.kind, dialog.fileName, dialog.filter, dialog.initialDir});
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
    const int filterIndex = m_filterIndices.isEmpty() ? 0 : m_filterIndices.dequeue();
    if (path.isEmpty()) {
        return false;
    }
    if (filterIndex > 0) {
        dialog.filterIndex = filterIndex;
    }
    dialog.fileName = path;
    dialog.fileNames = QStringList{path};
    return true;
}

QString ScriptedPrompter::chooseFolder(const QString &, const QString &)
{
    QMutexLocker lock(&m_mutex);
    if (m_folders.isEmpty()) {
        ADD_FAILURE() << "unexpected folder dialog";
        return QString();
    }
    return m_folders.dequeue();
}
