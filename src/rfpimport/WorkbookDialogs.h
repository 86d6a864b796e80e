#pragma once

#include "common/Outcome.h"
#include "rfpimport/core/Unit_ImportRFP.h"
#include <QString>

class FileDialog;
class TStringAlignGrid;

// The planning-tool import's workbook operations that choose a file in a
// dialog or show a message: they ask through the prompter, call the typed
// readers of TIRFP and show their failure.
class WorkbookDialogs
{
public:
    // The open dialog for a planning-tool workbook; empty when cancelled.
    static QString ChooseWorkbook(FileDialog &dialog, const QString &measDataFolder);
    // TIRFP::readTable with the gone workbook's message and the office's failures
    // shown (a sheet without a table says nothing).
    static Status ReadTable(TStringAlignGrid &grid, const TIRFP::TableList &tables);
    // Shows a failure of readWorkbook or TIRFP::readTable as the page does: the
    // office's as an error, the others as messages.
    static void ShowReadFailure(const Failure &failure);
};
