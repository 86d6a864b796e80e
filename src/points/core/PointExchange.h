#pragma once

#include "common/Outcome.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class SpreadsheetApp;
class TextGrid;

// The mapping grids of the point import and export: per field item (Name to
// LastName) whether it is ticked, its column letters and the row of the
// first point.
struct TFieldMapping
{
    static constexpr int kItems = 9;
    // "Messpunktname", "Strasse", ... in item order; item k is field k + 1.
    static const QStringList &itemTexts();

    struct Item
    {
        bool ticked = false;
        QString column; // "Spalte"
        QString row;    // "Zeile"
    };
    QVector<Item> items = QVector<Item>(kItems);

    // The cell of item k for the point at `offset` (from 0): "C" and 5 give
    // "C5", "C6", ...
    QString address(int item, int offset) const;
};

// Moving measurement points between the point list (the grid of the list
// page) and a workbook, and taking over names from planning-tool workbooks.
// Stateless, and asks nobody but through the duplicate query passed in: each
// operation returns its failure (a check's message or the spreadsheet
// application's error) for the dialog to show.
class PointExchange
{
public:
    // Answers of the duplicate query.
    enum Answer { Overwrite = 1, OverwriteAll = 2, Skip = 3, Abort = 4 };
    // Shows the query with `text` and returns the answer.
    using AskDuplicate = std::function<int(const QString &text)>;

    // The check messages before a workbook is touched; empty when all is well.
    static QString CheckImport(const TFieldMapping &mapping);
    static QString CheckExport(const TFieldMapping &mapping);

    // "IMPORT": reads points from sheet `sheet` (from 1) into `list`. With
    // `all` unticked, at most `count` points (skipped ones count). The points
    // read before a failure stay. `replacedFields` counts the fields in which
    // characters a list cannot hold were replaced (also on failure).
    static Status Import(SpreadsheetApp &app, TextGrid &list, const TFieldMapping &mapping, int sheet,
                         bool all, int count, const AskDuplicate &ask, int *replacedFields = nullptr);
    // "EXPORT": writes the selected entries into sheet `sheet` and saves the
    // workbook as `target`. The number of points written.
    static Outcome<int> Export(SpreadsheetApp &app, const TextGrid &list, const TFieldMapping &mapping, int sheet,
                               bool all, const QStringList &selection, const QString &target);
    // The entries (from 1) the selection lines name, in their order.
    static QVector<int> SelectedEntries(const QStringList &lines, int entries);

    // The first row of names on the active sheet of a planning-tool workbook:
    // 6 below "Name" in B4, 8 below "Name" in B6 (B6 wins); 0 without one.
    static int FirstNameRow(SpreadsheetApp &app);
    // The names of a planning-tool sheet, and in how many of them characters
    // a list cannot hold were replaced.
    struct RfpNames
    {
        QStringList names;
        int replacedFields = 0;
    };
    // Activates `sheet` and reads its names down column B, up to the first
    // empty cell. A cell the application cannot read is its failure, not the
    // end of the names: half a list is never given as the sheet's. A sheet
    // without the "Name" header is Malformed (rfpUnreadableMessage); the
    // application's failures are Unreadable with its message.
    static Outcome<RfpNames> ReadRfpNames(SpreadsheetApp &app, int sheet);
    // "Übernehemen": appends each name that is not in the list yet. One
    // failure per duplicate, in the order of the names.
    static QVector<Failure> TakeOverNames(const QStringList &names, TextGrid &list);

    // A text as a point list can hold it: control characters (line breaks,
    // tabs, zero bytes) and "*" become blanks, characters outside
    // Windows-1252 "?". `changed` is set when something was replaced.
    static QString StorableText(const QString &text, bool *changed);

    static QString replacedMessage(int fields);
    static QString noExportEntriesMessage();
    static QString exportedMessage(int points, const QString &target);
    static QString rfpUnreadableMessage();
    static QString importDuplicateText(const QString &name, int row);
};
