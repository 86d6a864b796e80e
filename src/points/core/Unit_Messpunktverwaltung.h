#pragma once

#include "common/GridTextFile.h"
#include "common/Outcome.h"

#include <QString>
#include <QStringList>
#include <QVector>

class FileDialog;
class TextGrid;

// The measurement point lists (.mv1): a grid with the header row "Index",
// "Messpunkt - Name" and one row of ten fields per point. Stateless: every
// operation receives the grid, the ten edit texts, the dialogs and the label
// text it works on.
//
// readPointList, writePointList, addPoint, takeOverPoint and deletePoint ask
// nobody: they return the result or the failure with its message. OpenList,
// SaveList, AddEntry, TakeOverEntry and DeleteEntry are the page's
// operations: they choose through the prompter, call those and show the
// failure.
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
    // The list file at `path`, as its lines hold it. Missing, unreadable or
    // far too large: "Fehler: Die Datei " + path + " konnte nicht geladen werden!!".
    static Outcome<GridTextFile::Content> readPointList(const QString &path);
    // Shows read content in `grid` as a list: an empty file is an empty list,
    // short rows get all ten fields, header row and index column fixed.
    static void fillList(GridTextFile::Content content, TextGrid &grid);
    // readPointList, then fillList; false, grid unchanged, when reading fails.
    static bool LoadList(const QString &path, TextGrid &grid);
    // Writes the list under `chosenName` with ".mv1" in place of any other
    // extension; the path written. NotWritable: notWrittenMessage.
    static Outcome<QString> writePointList(const QString &chosenName, const TextGrid &grid);

    // `edits` are the texts of the ten edits (Index first). A name that
    // matches an entry's (the header row's too on adding) is refused with
    // duplicateMessage; an Index that names no entry with missingEntryMessage.
    // takeOverPoint and deletePoint give whether the grid was changed (not
    // when the Index edit is empty).
    static Status addPoint(QStringList &edits, TextGrid &grid);
    static Outcome<bool> takeOverPoint(const QStringList &edits, TextGrid &grid);
    static Outcome<bool> deletePoint(QStringList &edits, TextGrid &grid);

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
