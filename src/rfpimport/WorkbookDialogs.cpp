/*
 * Wraps the planning-tool workbook steps that involve the user: choosing a file in the open
 * dialog, and reading a sheet with its failure shown through the prompter.
 */
#include "rfpimport/WorkbookDialogs.h"

#include "common/FileDialog.h"
#include "common/Prompter.h"
#include "rfpimport/core/Unit_ImportRFP.h"

QString WorkbookDialogs::ChooseWorkbook(FileDialog &dialog, const QString &measDataFolder)
{
    dialog.kind = FileDialog::Kind::Open;
    dialog.fileName.clear();
    dialog.filter = TIRFP::fileFilter();
    dialog.initialDir = measDataFolder;
    if (!Prompter::instance().runFileDialog(dialog)) {
        return QString();
    }
    return dialog.fileName;
}

Status WorkbookDialogs::ReadTable(TStringAlignGrid &grid, const TIRFP::TableList &tables)
{
    const Status read = TIRFP::readTable(grid, tables);
    // A sheet without a table (Malformed) is returned silently, so the caller decides what to do.
    // Every other failure, a vanished workbook included, is shown here before it is returned.
    if (!read && read.failure().kind != Failure::Kind::Malformed) {
        ShowReadFailure(read.failure());
    }
    return read;
}

void WorkbookDialogs::ShowReadFailure(const Failure &failure)
{
    Prompter::instance().showFailure(failure, failure.kind == Failure::Kind::Unreadable ? Prompter::Icon::Error
                                                                                        : Prompter::Icon::None);
}
