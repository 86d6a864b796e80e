/*
 * Holds the process-wide prompter and the shared steps built on its virtual dialogs. A silent
 * prompter is installed from the start, and it is put back whenever nullptr is installed, so
 * instance() always returns an object. The pointer is atomic, so any thread may read it. Scoped
 * swaps a prompter in and restores the previous one when it is destroyed, so nested scopes must
 * end in reverse order. The base printing and font dialogs answer as if cancelled.
 */
#include "common/Prompter.h"

#include "common/FileDialog.h"
#include "common/Outcome.h"
#include "common/TFontRecord.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <atomic>

namespace {

// Used until the application installs its own: answers without a person, so
// that nothing can block on a dialog nobody will see.
class SilentPrompter : public Prompter
{
public:
    Button message(const QString &text, const QString &caption, Buttons buttons, Icon) override
    {
        qWarning().noquote() << "message without prompter:" << caption << text;
        // The caller gets the answer of a closed dialog, so a Yes|No question is answered No.
        return cancelledAnswer(buttons);
    }
    bool runFileDialog(FileDialog &) override { return false; }
    QString chooseFolder(const QString &, const QString &) override { return QString(); }
};

SilentPrompter g_silent;
std::atomic<Prompter *> g_prompter{&g_silent};

} // namespace

Prompter::Button Prompter::cancelledAnswer(Buttons buttons)
{
    // The preference order is Cancel, then No, then Ok: Yes|No|Cancel gives Cancel, and Yes alone
    // gives Ok even though Ok was not offered.
    if (buttons & Cancel) {
        return Cancel;
    }
    if (buttons & No) {
        return No;
    }
    return Ok;
}

bool Prompter::pageSetup(QPrinter &, const QString &)
{
    return false;
}

bool Prompter::printDialog(QPrinter &, bool)
{
    return false;
}

void Prompter::printPreview(QPrinter &, const QString &, const std::function<void(QPrinter &)> &)
{
}

Prompter &Prompter::instance()
{
    return *g_prompter.load();
}

Prompter *Prompter::install(Prompter *prompter)
{
    // Returns the prompter that was installed before, which Scoped keeps so it can restore it.
    return g_prompter.exchange(prompter ? prompter : &g_silent);
}

Prompter::Scoped::Scoped(Prompter *prompter)
    : m_previous(install(prompter))
{
}

Prompter::Scoped::~Scoped()
{
    install(m_previous);
}

QString Prompter::CreateFolderQuestion(const QString &path)
{
    return QStringLiteral("Der Ordner ") + path + QStringLiteral(" existiert nicht. Soll er angelegt werden?");
}

QString Prompter::FolderNotCreatedMessage(const QString &path)
{
    return QStringLiteral("Fehler: Der Ordner ") + path + QStringLiteral(" konnte nicht angelegt werden");
}

QString Prompter::chooseTargetFolder(const QString &caption, const QString &startDir)
{
    const QString folder = chooseFolder(caption, startDir);
    if (folder.isEmpty()) {
        return QString();
    }
    const QFileInfo info(folder);
    // An existing folder is returned without any question.
    if (info.isDir()) {
        return folder;
    }
    // A file of that name cannot become a folder: no question, just the failure.
    if (!info.exists()) {
        if (message(CreateFolderQuestion(folder), QString(), Yes | No, Icon::Question) != Yes) {
            return QString();
        }
        // The isDir check after mkpath confirms the path really became a folder.
        if (QDir().mkpath(folder) && QFileInfo(folder).isDir()) {
            return folder;
        }
    }
    // This is reached when something other than a folder has that name, or when creating the
    // folder failed.
    showMessage(FolderNotCreatedMessage(folder));
    return QString();
}

void Prompter::showFailure(const Failure &failure, Icon icon)
{
    // Causes are shown first and recursively, each with no icon; only the outermost failure gets
    // its caption and `icon`.
    if (failure.cause) {
        showFailure(*failure.cause);
    }
    message(failure.text, failure.caption, Ok, icon);
}

std::optional<QString> Prompter::chooseExisting(FileDialog &dialog, const QString &filter, const QString &initialDir)
{
    FileDialog::presetOpen(dialog, filter, initialDir);
    if (!runFileDialog(dialog)) {
        return std::nullopt;
    }
    // The dialog can confirm a name that does not exist, so requireFile checks it and its failure
    // message is shown.
    if (const Status there = FileDialog::requireFile(dialog.fileName); !there) {
        showFailure(there.failure());
        return std::nullopt;
    }
    return dialog.fileName;
}

bool Prompter::chooseFont(TFontRecord &)
{
    return false;
}
