#pragma once

#include "protocols/core/ProtocolFill.h"

class TStringAlignGrid;

// The editing steps of the design page on its grid. Stateless.
class ProtocolDesignEdit
{
public:
    // The grid of a new design ("Alles Löschen").
    static constexpr int kColumns = 10;
    static constexpr int kRows = 5;
    static constexpr int kColWidth = 50;
    static constexpr int kRowHeight = 15;
    // Longest text of a design cell (the file keeps no more).
    static constexpr int kMaxCellText = 50;

    // 10 × 5 cells of 50 × 15 pixels, every non-fixed cell empty; cell fonts stay.
    static void Reset(TStringAlignGrid &grid);
    // An empty row before the first marked row, at the earliest after the
    // fixed row, at the end when the mark lies beyond the last row.
    static void InsertRow(TStringAlignGrid &grid, int markedTop);
    // Removes the marked rows (never the fixed row); the rows below move up
    // with their heights and fonts. The last non-fixed row is emptied, never
    // removed.
    static void DeleteRows(TStringAlignGrid &grid, int markedTop, int markedBottom);
    // Gives the cell the font; widens its column to the text width + 10 and
    // raises its row to the text height + 5 where they are smaller.
    static void SetCellFont(TStringAlignGrid &grid, int col, int row, const TFontRecord &font,
                            const TTextMeasurer &measure);
    // Whether the cell editor may go from `previous` to `now`: "@" may not
    // become a cell's first character (it marks the placeholders).
    static bool EditAllowed(const QString &previous, const QString &now);
};
