#pragma once

#include "evaluation/core/EvalSelection.h"

#include <QString>

class TextGrid;

// The table window's grid as texts: the header block written at a load, the
// table part written by "Start Anzeige", and which cells the user may edit.
// The grid is the table's only data; the window only shows it.
class TableSheet
{
public:
    static constexpr int kColumns = 5;
    // Rows of the header block (0..5) and the blank row 6 after it.
    static constexpr int kHeaderRows = 7;
    // Rows appended before the values: two blank rows and the two title rows.
    static constexpr int kTitleRowsAdded = 4;

    // Writes the header block into `grid` (only its listed cells; the others
    // keep their texts) and cuts the grid to 7 rows, which removes a table.
    static void WriteHeaderBlock(const TMeasHeader &header, TextGrid &grid);

    // "Start Anzeige": removes an earlier table part (row 6 stays, so the
    // titles are rows 9 and 10), appends the titles and one row per value.
    // `unitName` is the unit selected in rgMasseinheit1. On the channel page
    // without whole channels and without a carrier box the four new rows hold
    // only "Kanalname" and the message goes to `error`; the result is false.
    // The scan page makes no raster or order check; empty spin edits count as
    // the scan's limits.
    static bool BuildTable(const TEvalState &state, const SelectionInput &in, const QString &unitName,
                           TextGrid &grid, QString *error);

    // The cells the user may type into: column 1 of rows 2 and 3, columns 1
    // and 3 of rows 4 and 5, every column but 0 of row 6.
    static bool IsEditableCell(int col, int row);

    // Name of the file's frequency unit (the unit-name table entry).
    static QString FrequencyUnitName(const TMeasHeader &header);
};
