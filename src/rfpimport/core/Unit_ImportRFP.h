#pragma once

#include "common/Outcome.h"

#include <QString>
#include <QStringList>

class SpreadsheetApp;
class TStringAlignGrid;

// Reads the table of computed levels from a planning-tool workbook into the
// import grid: rows 0 to 4 describe the value columns, from row 6 on one row
// per point. Every reading starts its own office and quits it at the end.
//
// The only state is the path of the workbook opened last, shared by the
// whole program (ScopedWorkbookPath puts it back).
//
// readWorkbook and readTable ask nobody: they return the failure with its
// message. OpenWorkbook and ReadTable choose through the prompter and show
// the failures the page does not say itself (a sheet without a table is the
// page's to tell).
class TIRFP
{
public:
    // The workbook's sheets as the page's table list shows them.
    struct TableList
    {
        QStringList names;
        int current = -1; // entry i is sheet i + 1
    };

    static constexpr int kTitleRows = 6;   // rows above the first point
    static constexpr int kFirstValueCol = 2;
    static constexpr int kTitleColWidth = 110;

    static void InitImportGrid(TStringAlignGrid &grid);

    // Lists the sheets of the workbook at `path` into `tables` and reads the
    // first into `grid`. The workbook becomes the one opened last when its
    // sheets could be listed; otherwise the one before stays. A file that is
    // no workbook, has no sheet or no table on its first sheet is Malformed
    // (noTableMessage; the sheets stay listed in the last case); the office's
    // failures are Unreadable with its message.
    static Status readWorkbook(const QString &path, TStringAlignGrid &grid, TableList &tables);
    // Reads the chosen sheet of the workbook opened last. A workbook that is
    // gone is Missing (goneMessage); a sheet without a table Malformed; the
    // office's failures as in readWorkbook.
    static Status readTable(TStringAlignGrid &grid, const TableList &tables);

    // "A" → "B", "Z" → "AA", "AZ" → "BA", "ZZ" → "AAA"; empty for three
    // letters or more (no successor).
    static QString NextColumnName(const QString &column);
    // Splits a value column's header into rows 0 to 4 of the grid's last column.
    static void ParseColumnHeader(const QString &header, TStringAlignGrid &grid);

    static QString workbookPath();
    static void setWorkbookPath(const QString &path);
    // Sets the workbook opened last for its lifetime, then puts back the one
    // before (tests, benchmarks).
    class ScopedWorkbookPath
    {
    public:
        explicit ScopedWorkbookPath(const QString &path);
        ~ScopedWorkbookPath();
        ScopedWorkbookPath(const ScopedWorkbookPath &) = delete;
        ScopedWorkbookPath &operator=(const ScopedWorkbookPath &) = delete;

    private:
        QString m_previous;
    };

    static QString fileFilter() { return QStringLiteral("RFP Excel-Datei(*.xls) | *.xls"); }
    static QString goneMessage(const QString &path);
    static QString noTableMessage();

private:
    static Status readActiveSheet(SpreadsheetApp &app, TStringAlignGrid &grid);
};
