#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class FileDialog;
class TextGrid;

// The measurement point lists (.mv1): a grid with the header row "Index",
// "Messpunkt - Name" and one row of ten fields per point. Stateless: every
// operation receives the grid, the ten edit texts, the dialogs and the label
// text it works on; messages go through the prompter.
class TMV
{
public:
    enum Field {
        Index = 0,
        Name = 1,
        Street = 2,
        HouseNo = 3,
        FlatNo = 4,
        PostCode = 5,
        Town = 6,
        Remarks = 7,
        FirstName = 8,
        LastName = 9,
        FieldCount = 10,
    };

    static constexpr const char *kFilter = "Messpunktverwaltungsdatei(*.mv1)|*.mv1";
    static constexpr const char *kExtension = ".mv1";

    // The typing limit of a field's edit.
    static int FieldMaxLength(int field);
    // True for the whole-number fields, with their range.
    static bool IsNumberField(int field, int *lower = nullptr, int *upper = nullptr);
    // The check made when the user leaves a number field: an empty text
    // becomes "0"; a text that is no whole number within [lower, upper] gives
    // false and the warning to show.
    static bool CheckNumberField(QString &text, int lower, int upper, QString *warning);

    // Header row alone, 10 columns, column 0 fixed, no fixed row.
    static void NewList(TextGrid &grid);
    // Loads the list file `path` into `grid` as a list: an empty file is an
    // empty list, short rows get all ten fields, header row and index column
    // fixed. False, grid unchanged, when the file cannot be read.
    static bool LoadList(const QString &path, TextGrid &grid);
    // True when a list was loaded; `label` then shows the file's name.
    static bool OpenList(FileDialog &dialog, const QString &programFolder, QString &label,
                         TextGrid &grid);
    // True when the list was written; `savedPath` gets the full path written.
    static bool SaveList(const FileDialog &openDialog, FileDialog &saveDialog, QString &label,
                         const TextGrid &grid, const QString &programFolder,
                         QString *savedPath = nullptr);

    // `edits` are the texts of the ten edits (Index first). Each returns true
    // when the grid was changed.
    static bool AddEntry(QStringList &edits, TextGrid &grid);
    static bool TakeOverEntry(const QStringList &edits, TextGrid &grid);
    // Deleting selects the entry that moved into the deleted one's place (or
    // the new last one) and shows it in `edits`; no entry left: empty edits.
    static bool DeleteEntry(QStringList &edits, TextGrid &grid);
    // Copies the row's ten fields into `edits`; false (nothing copied) for the
    // header row, a row outside the list or an empty list.
    static bool ShowEntry(int row, const TextGrid &grid, QStringList &edits);
    // Move the grid's current row on (after the last: the first) or back
    // (before the first: the last), select column 1 there and show the entry.
    static bool NextEntry(TextGrid &grid, QStringList &edits);
    static bool PreviousEntry(TextGrid &grid, QStringList &edits);

    // Sorts the entries by one column (the header row stays on top) and
    // renumbers them. Returns the new row of every old row (index 0: 0).
    static QVector<int> SortEntries(int col, bool descending, TextGrid &grid);

    static QString duplicateMessage(int row);
    static QString missingEntryMessage(const QString &index);
    static QString notLoadedMessage(const QString &path);
    static QString notWrittenMessage(const QString &path);
};
