/*
 * Editing steps that change the caller's TStringAlignGrid in place and keep no state of their own.
 * Steps that change several things at once sit between beginUpdate and endUpdate, and the fixed
 * rows reported by the grid's text are never written or removed.
 */
#include "protocols/core/ProtocolDesignEdit.h"

#include "common/TStringAlignGrid.h"
#include "protocols/core/ProtocolVariables.h"

#include <algorithm>

void ProtocolDesignEdit::Reset(TStringAlignGrid &grid)
{
    grid.beginUpdate();
    grid.setColCount(kColumns);
    grid.setRowCount(kRows);
    grid.setDefaultColWidth(kColWidth);
    grid.setDefaultRowHeight(kRowHeight);
    const TextGrid &text = grid.text();
    for (int row = text.fixedRows(); row < grid.rowCount(); ++row) {
        for (int col = text.fixedCols(); col < grid.colCount(); ++col) {
            grid.setCell(col, row, QString());
        }
    }
    grid.endUpdate();
}

void ProtocolDesignEdit::InsertRow(TStringAlignGrid &grid, int markedTop)
{
    // The clamp keeps the insert point from the first non-fixed row up to rowCount; with 1 fixed
    // row and 5 rows, markedTop 9 gives 5, which appends.
    grid.insertRow(std::clamp(markedTop, grid.text().fixedRows(), grid.rowCount()));
}

void ProtocolDesignEdit::DeleteRows(TStringAlignGrid &grid, int markedTop, int markedBottom)
{
    const int fixed = grid.text().fixedRows();
    const int first = std::max(markedTop, fixed);
    const int last = std::min(markedBottom, grid.rowCount() - 1);
    if (first > last) {
        return;
    }
    grid.beginUpdate();
    // The rows left must outnumber the fixed ones; with 5 rows, 1 fixed and rows 1..4 marked, only
    // 1 would be left, so the else branch runs.
    if (grid.rowCount() - (last - first + 1) > fixed) {
        grid.deleteRows(first, last);
    } else {
        // Every non-fixed row is marked: the first of them stays, emptied.
        grid.deleteRows(first + 1, last);
        // The empty row inserted at first pushes the kept row to first + 1, where it is then
        // deleted.
        grid.insertRow(first);
        grid.deleteRows(first + 1, first + 1);
    }
    grid.endUpdate();
}

void ProtocolDesignEdit::SetCellFont(TStringAlignGrid &grid, int col, int row, const TFontRecord &font,
                                     const TTextMeasurer &measure)
{
    grid.beginUpdate();
    grid.setCellFont(col, row, font);
    const QSize size = measure(font, grid.cell(col, row));
    // The width is compared without the 10-pixel slack, so a column exactly as wide as the text
    // stays as it is.
    if (grid.colWidth(col) < size.width()) {
        grid.setColWidth(col, size.width() + 10);
    }
    if (grid.rowHeight(row) < size.height() + 5) {
        grid.setRowHeight(row, size.height() + 5);
    }
    grid.endUpdate();
}

bool ProtocolDesignEdit::EditAllowed(const QString &previous, const QString &now)
{
    return !now.startsWith(ProtocolVariables::kMarker) || previous.startsWith(ProtocolVariables::kMarker);
}
