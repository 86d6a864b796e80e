#pragma once

#include <QString>
#include <QStringList>

class FileDialog;
class SpreadsheetApp;
class TStringAlignGrid;

// Reads the table of computed levels from a planning-tool workbook into the
// import grid: rows 0 to 4 describe the value columns, from row 6 on one row
// per point. Every reading starts its own office and quits it at the end.
//
// The only state is the path of the workbook opened last, shared by the
// whole program.
class TIRFP
{
public:
    // The workbook's sheets as the page's table list shows them.
    struct TableList
    {
        QStringList names;
        int current = -1; // entry i is sheet i + 1
    };

    // Why a reading gave no table.
    enum class Failure {
        None,
        Cancelled, // the open dialog was cancelled
        NoTable,   // not a workbook, no sheet, or no "Name" in B4 or B6
        Shown,     // the office failed; its message was shown
    };

    static constexpr int kTitleRows = 6;   // rows above the first point
    static constexpr int kFirstValueCol = 2;
    static constexpr int kTitleColWidth = 110;

    static void InitImportGrid(TStringAlignGrid &grid);
    // Lets the user choose a workbook, lists its sheets and reads the first:
    // ChooseWorkbook, then ReadWorkbook.
    static bool OpenWorkbook(TStringAlignGrid &grid, FileDialog &dialog, const QString &measDataFolder,
                             TableList &tables, Failure *failure = nullptr);
    // The open dialog for a planning-tool workbook; empty when cancelled.
    static QString ChooseWorkbook(FileDialog &dialog, const QString &measDataFolder);
    // Lists the sheets of the workbook at `path` into `tables` and reads the
    // first into `grid`. The workbook becomes the one opened last when its
    // sheets could be listed; otherwise the one before stays.
    static bool ReadWorkbook(const QString &path, TStringAlignGrid &grid, TableList &tables,
                             Failure *failure = nullptr);
    // Reads the chosen sheet of the workbook opened last.
    static bool ReadTable(TStringAlignGrid &grid, const TableList &tables, Failure *failure = nullptr);
    // "A" → "B", "Z" → "AA", "AZ" → "BA", "ZZ" → "AAA"; empty for three
    // letters or more (no successor).
    static QString NextColumnName(const QString &column);
    // Splits a value column's header into rows 0 to 4 of the grid's last column.
    static void ParseColumnHeader(const QString &header, TStringAlignGrid &grid);

    static QString workbookPath();
    static void setWorkbookPath(const QString &path);

    static QString fileFilter() { return QStringLiteral("RFP Excel-Datei(*.xls) | *.xls"); }
    static QString goneMessage(const QString &path);

private:
    static bool readActiveSheet(SpreadsheetApp &app, TStringAlignGrid &grid, Failure &failure);
};
