/*
 * Wraps the TMV point list operations with the page's prompts: file dialogs run through the
 * prompter, and each failure a TMV call returns is shown before false goes back to the caller.
 * OpenList and SaveList change `label` only after they succeed.
 */
#include "points/PointListDialogs.h"

#include "common/AppPaths.h"
#include "common/FileDialog.h"
#include "common/Prompter.h"
#include "common/TextGrid.h"
#include "points/core/Unit_Messpunktverwaltung.h"

namespace {

// Shows a failure of the page's operations; false for the caller to return.
bool shown(const Failure &failure)
{
    Prompter::instance().showFailure(failure);
    return false;
}

} // namespace

bool PointListDialogs::OpenList(FileDialog &dialog, const QString &programFolder, QString &label, TextGrid &grid)
{
    // The open dialog starts in the program's point list folder with the point list filter.
    FileDialog::presetOpen(dialog, QLatin1String(TMV::kFilter), programFolder + QLatin1String(AppPaths::kPointLists));
    if (!Prompter::instance().runFileDialog(dialog)) {
        return false;
    }
    const QString path = dialog.fileName;
    // The file is read in full before the grid is touched, so a failed read leaves the list and
    // label as they were.
    Outcome<GridTextFile::Content> list = TMV::readPointList(path);
    if (!list) {
        return shown(list.failure());
    }
    TMV::fillList(std::move(*list), grid);
    label = AppPaths::fileNamePart(path);
    return true;
}

bool PointListDialogs::SaveList(const FileDialog &openDialog, FileDialog &saveDialog, QString &label,
                                const TextGrid &grid, const QString &programFolder, QString *savedPath)
{
    const QString ext = QLatin1String(TMV::kExtension);
    saveDialog.fileName.clear();
    saveDialog.filter = QLatin1String(TMV::kFilter);
    // A list that came from a point list file is offered under its name in its own folder;
    // otherwise the dialog opens in the point list folder with no name.
    if (AppPaths::extensionOf(openDialog.fileName) == ext) {
        saveDialog.initialDir = AppPaths::folderPart(openDialog.fileName);
        saveDialog.fileName = label;
    } else {
        saveDialog.initialDir = programFolder + QLatin1String(AppPaths::kPointLists);
    }
    if (!Prompter::instance().runFileDialog(saveDialog)) {
        return false;
    }
    // The path returned by the writer, not the name chosen in the dialog, becomes the dialog's
    // file name, the label and `savedPath`.
    const Outcome<QString> written = TMV::writePointList(saveDialog.fileName, grid);
    if (!written) {
        // Only a write failure is shown with the warning icon.
        Prompter::instance().showFailure(written.failure(), Prompter::Icon::Warning);
        return false;
    }
    saveDialog.fileName = *written;
    label = AppPaths::fileNamePart(*written);
    if (savedPath) {
        *savedPath = *written;
    }
    return true;
}

bool PointListDialogs::AddEntry(QStringList &edits, TextGrid &grid)
{
    const Status added = TMV::addPoint(edits, grid);
    return added ? true : shown(added.failure());
}

bool PointListDialogs::TakeOverEntry(const QStringList &edits, TextGrid &grid)
{
    const Outcome<bool> changed = TMV::takeOverPoint(edits, grid);
    // Success with false means nothing changed; false is returned without a message.
    return changed ? *changed : shown(changed.failure());
}

bool PointListDialogs::DeleteEntry(QStringList &edits, TextGrid &grid)
{
    const Outcome<bool> changed = TMV::deletePoint(edits, grid);
    return changed ? *changed : shown(changed.failure());
}
