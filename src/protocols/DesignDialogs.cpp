/*
 * Runs the file dialogs for protocol designs and the spreadsheet export through the shared
 * prompter, then passes the chosen path to TGA's design reader or writer or to WriteGridAsXls. Any
 * failure is shown as a message. Each function returns false when the dialog is cancelled or the
 * read or write fails. The labels passed by reference change only on success. SaveDesign takes its
 * starting folder from the shared open dialog, so what was opened last decides where it proposes
 * to save.
 */
#include "protocols/DesignDialogs.h"

#include "common/AppPaths.h"
#include "common/FileDialog.h"
#include "common/Prompter.h"
#include "common/TStringAlignGrid.h"
#include "common/TextGrid.h"
#include "evaluation/core/Unit_GrapAuswertung.h"
#include "protocols/core/TProtocolDesign.h"
#include "protocols/core/XLSfile.h"

bool DesignDialogs::SaveDesign(FileDialog &openDialog, FileDialog &saveDialog, QString &fileNameLabel,
                               const QString &planName, const TStringAlignGrid &grid, const QString &programFolder)
{
    const QString ext = QLatin1String(TProtocolDesign::kExtension);
    saveDialog.fileName.clear();
    saveDialog.filter = QLatin1String(TProtocolDesign::kFilter);
    // The open dialog is shared with channel plans and measurement files, so only a last path with
    // the design extension may give the folder and the proposed name. Any other path falls back to
    // the program's design folder.
    if (!openDialog.fileName.isEmpty() && AppPaths::extensionOf(openDialog.fileName) == ext) {
        saveDialog.initialDir = AppPaths::folderPart(openDialog.fileName);
        saveDialog.fileName = fileNameLabel;
    } else {
        saveDialog.initialDir = programFolder + QLatin1String(AppPaths::kProtocolDesigns);
    }
    if (!Prompter::instance().runFileDialog(saveDialog)) {
        return false;
    }
    // A name typed without the design extension, or with another one, still ends up as a design
    // file.
    saveDialog.fileName = AppPaths::forceExtension(saveDialog.fileName, ext);
    const Outcome<QString> written = TGA::writeDesign(saveDialog.fileName, planName, grid);
    if (!written) {
        Prompter::instance().showFailure(written.failure());
        return false;
    }
    // The label takes the path the writer reports, not the dialog's text.
    fileNameLabel = AppPaths::fileNamePart(*written);
    return true;
}

bool DesignDialogs::OpenDesign(FileDialog &openDialog, const QString &programFolder, QString &fileNameLabel,
                               QString &planLabel, TStringAlignGrid &grid, TProtocolDesign &design)
{
    FileDialog::presetOpen(openDialog, QLatin1String(TProtocolDesign::kFilter),
                           programFolder + QLatin1String(AppPaths::kProtocolDesigns));
    if (!Prompter::instance().runFileDialog(openDialog)) {
        return false;
    }
    const QString path = openDialog.fileName;
    // Read and check everything before anything changes: a file that cannot
    // be a design leaves design, grid and labels as they were.
    Outcome<TProtocolDesign> opened = TGA::readDesign(path);
    if (!opened) {
        Prompter::instance().showFailure(opened.failure());
        return false;
    }
    // Only a read that succeeded replaces the shared design. The grid is then built from the
    // replaced design, so the grid and `design` always agree.
    design = std::move(*opened);
    fileNameLabel = AppPaths::fileNamePart(path);
    TGA::ApplyDesign(design, grid);
    planLabel = design.header()->text;
    return true;
}

bool DesignDialogs::SaveGridAsXls(FileDialog &dialog, const TextGrid &grid, const QString &proposedName, TXLSfile &xls)
{
    dialog.fileName.clear();
    dialog.filter = QLatin1String(kXlsFilter);
    dialog.initialDir = AppPaths::folder(AppPaths::kMeasData);
    dialog.fileName = proposedName;
    if (!Prompter::instance().runFileDialog(dialog)) {
        return false;
    }
    // The forced path is not written back into the dialog. The next save proposes the name exactly
    // as it was typed.
    const QString path = AppPaths::forceExtension(dialog.fileName, QLatin1String(kXlsExtension));
    const Status written = WriteGridAsXls(grid, path, xls);
    if (!written) {
        Prompter::instance().showFailure(written.failure(), Prompter::Icon::Error);
    }
    // A failed write still returns false, after its error message has been shown.
    return written.ok();
}
