/*
 * Implements the point-list operations on a TextGrid whose row 0 is the header and whose later
 * rows each hold one point's ten fields, with column 0 holding the entry's index. A table of
 * per-field limits drives the edit lengths and the whole-number checks. Adding, taking over and
 * deleting first check the name against the grid with GridHandle::MatchWildcard and the Index edit
 * against the row range, and only then write, wrapping each change in beginUpdate/endUpdate.
 * Deleting and sorting call GridHandle::RenumberRows after moving rows, and deleting and stepping
 * keep the edit texts in step with the selected row.
 */
#include "points/core/Unit_Messpunktverwaltung.h"

#include "channels/core/Unit_GridHandling.h"
#include "common/AppPaths.h"
#include "common/FileDialog.h"
#include "common/GridTextFile.h"
#include "common/TextGrid.h"

#include <QFileInfo>

#include <algorithm>
#include <numeric>

namespace {

// Per-field limits: the typing length, and for number fields the inclusive range that
// IsNumberField hands to CheckNumberField; text fields leave the range at 0.
struct FieldLimit
{
    int maxLength;
    bool number;
    int lower;
    int upper;
};

// Indexed by TMV::Field, so the entries must stay in enum order; for example kLimits[TMV::HouseNo]
// allows 0 to 1000 in at most 5 characters.
constexpr FieldLimit kLimits[TMV::FieldCount] = {
    {5, false, 0, 0},       // Index (invisible, set by the program)
    {20, false, 0, 0},      // Name
    {30, false, 0, 0},      // Street
    {5, true, 0, 1000},     // HouseNo
    {30, false, 0, 0},      // FlatNo
    {5, true, 0, 99999},    // PostCode
    {30, false, 0, 0},      // Town
    {40, false, 0, 0},      // Remarks
    {30, false, 0, 0},      // FirstName
    {30, false, 0, 0},      // LastName
};

// Lists narrower than one point's fields (short lines in a file) are widened,
// so that adding or taking over an entry never drops a field.
void ensureFieldColumns(TextGrid &grid)
{
    if (grid.colCount() < TMV::FieldCount) {
        grid.setColCount(TMV::FieldCount);
    }
}

// The row the number in the Index edit names; refused when it names no entry
// of the list.
Outcome<int> entryRow(const QString &index, const TextGrid &grid)
{
    // Row 0 is the header, so valid indexes run from 1 to rowCount - 1; with 4 rows, " 3" gives 3,
    // while "4" or "abc" is Refused with the text as typed.
    bool ok = false;
    const int row = index.trimmed().toInt(&ok);
    if (!ok || row < 1 || row >= grid.rowCount()) {
        return Failure::make(Failure::Kind::Refused, QString(), TMV::missingEntryMessage(index));
    }
    return row;
}

Failure duplicate(int row)
{
    return Failure::make(Failure::Kind::Exists, QString(), TMV::duplicateMessage(row));
}

// Takes the first ten edit texts and pads with empty strings when fewer are given, so fields[c] is
// valid for every field index below.
QStringList tenFields(const QStringList &edits)
{
    QStringList fields = edits.mid(0, TMV::FieldCount);
    fields.resize(TMV::FieldCount);
    return fields;
}

// Needs at least FieldCount columns; the callers call ensureFieldColumns first.
void writeFields(int row, const QStringList &fields, TextGrid &grid)
{
    for (int c = 0; c < TMV::FieldCount; ++c) {
        grid.setCell(c, row, fields[c]);
    }
}

// The header row is never shown; edits is resized to ten before copying, so callers may pass a
// shorter list.
bool showRow(int row, const TextGrid &grid, QStringList &edits)
{
    if (row <= 0 || row >= grid.rowCount()) {
        return false;
    }
    edits.resize(TMV::FieldCount);
    for (int c = 0; c < TMV::FieldCount; ++c) {
        edits[c] = grid.cell(c, row);
    }
    return true;
}

// Moves the current cell and a one-cell selection to the Name column first, so a header or
// out-of-range row still moves the cursor even though showRow then copies nothing.
bool selectAndShow(int row, TextGrid &grid, QStringList &edits)
{
    grid.setCurrentCell(TMV::Name, row);
    grid.setSelection({TMV::Name, row, TMV::Name, row});
    return showRow(row, grid, edits);
}

} // namespace

int TMV::FieldMaxLength(int field)
{
    // Fields outside the table give 0.
    return field >= 0 && field < FieldCount ? kLimits[field].maxLength : 0;
}

bool TMV::IsNumberField(int field, int *lower, int *upper)
{
    if (field < 0 || field >= FieldCount || !kLimits[field].number) {
        return false;
    }
    // Both out-parameters are optional; a null pointer is skipped.
    if (lower) {
        *lower = kLimits[field].lower;
    }
    if (upper) {
        *upper = kLimits[field].upper;
    }
    return true;
}

bool TMV::CheckNumberField(QString &text, int lower, int upper, QString *warning)
{
    // An empty text is accepted and rewritten to "0" before any range check; for example, with the
    // range 0..1000, "12" passes unchanged and "1001" fails with the warning.
    if (text.isEmpty()) {
        text = QStringLiteral("0");
        return true;
    }
    bool ok = false;
    const int value = text.toInt(&ok);
    if (ok && value >= lower && value <= upper) {
        return true;
    }
    if (warning) {
        *warning = QStringLiteral("Eingabefehler! ") + QStringLiteral("Ungültige Ganzzahl! Erwartet: ")
                   + QString::number(lower) + QStringLiteral(" ... ") + QString::number(upper);
    }
    return false;
}

QString TMV::duplicateMessage(int row)
{
    return QStringLiteral("Fehler: Der Messpunktname ist bereits bei Index - Nummer ") + QString::number(row)
           + QStringLiteral(" vorhanden!");
}

QString TMV::missingEntryMessage(const QString &index)
{
    return QStringLiteral("Fehler: Einen Eintrag mit der Index - Nummer ") + index
           + QStringLiteral(" gibt es in dieser Liste nicht! Bitte den Eintrag in der Liste neu auswählen.");
}

QString TMV::notLoadedMessage(const QString &path)
{
    return FileDialog::notLoadedMessage(path);
}

QString TMV::notWrittenMessage(const QString &path)
{
    return QStringLiteral("Datei ") + path + QStringLiteral(" konnte nicht angelegt werden");
}

void TMV::NewList(TextGrid &grid)
{
    grid.beginUpdate();
    // A fresh list has no entries, so no row is fixed; addPoint fixes the header once the first
    // entry arrives.
    grid.setRowCount(1);
    grid.setColCount(FieldCount);
    grid.setRowCells(0, {QStringLiteral("Index"), QStringLiteral("Messpunkt - Name")});
    grid.setFixedRows(0);
    grid.setFixedCols(1);
    grid.endUpdate();
}

Outcome<GridTextFile::Content> TMV::readPointList(const QString &path)
{
    return GridTextFile::read(path);
}

void TMV::fillList(GridTextFile::Content content, TextGrid &grid)
{
    grid.beginUpdate();
    GridTextFile::fill(std::move(content), grid);
    if (grid.rowCount() == 0) {
        // An empty file holds not even the header: an empty list.
        NewList(grid);
    }
    ensureFieldColumns(grid);
    // Only a list with at least one entry fixes the header row, matching addPoint and deletePoint.
    grid.setFixedRows(grid.rowCount() > 1 ? 1 : 0);
    grid.setFixedCols(1);
    grid.endUpdate();
}

bool TMV::LoadList(const QString &path, TextGrid &grid)
{
    Outcome<GridTextFile::Content> list = readPointList(path);
    // On a failed read the grid is left untouched.
    if (!list) {
        return false;
    }
    fillList(std::move(*list), grid);
    return true;
}

Outcome<QString> TMV::writePointList(const QString &chosenName, const TextGrid &grid)
{
    const QString path = AppPaths::forceExtension(chosenName, QLatin1String(kExtension));
    // The failure carries the path with the forced extension, not the chosen name.
    if (!GridTextFile::save(path, grid)) {
        return Failure::make(Failure::Kind::NotWritable, path, notWrittenMessage(path));
    }
    return path;
}

Status TMV::addPoint(QStringList &edits, TextGrid &grid)
{
    QStringList fields = tenFields(edits);
    // The scan starts at row 0, so a name that MatchWildcard pairs with the header's name is
    // refused too, reported with row 0.
    for (int r = 0; r < grid.rowCount(); ++r) {
        if (GridHandle::MatchWildcard(fields[Name], grid.cell(Name, r))) {
            return duplicate(r);
        }
    }
    grid.beginUpdate();
    ensureFieldColumns(grid);
    const int row = grid.rowCount();
    grid.setRowCount(row + 1);
    // Going from the header alone to one entry (rowCount 2) fixes the header row.
    if (grid.rowCount() <= 2) {
        grid.setFixedRows(1);
    }
    // The Index is the new row's number: a list with a header and 3 entries gets row 4 and Index
    // "4". The edits then receive the stored fields, so the Index edit shows it.
    fields[Index] = QString::number(row);
    writeFields(row, fields, grid);
    grid.endUpdate();
    edits = fields;
    return success();
}

Outcome<bool> TMV::takeOverPoint(const QStringList &edits, TextGrid &grid)
{
    const QStringList fields = tenFields(edits);
    // An empty Index edit means no entry is chosen: false with no failure.
    if (fields[Index].isEmpty()) {
        return false;
    }
    const Outcome<int> row = entryRow(fields[Index], grid);
    if (!row) {
        return row.failure();
    }
    // Skips the header and the entry itself, so keeping an entry's own name is allowed.
    for (int r = 1; r < grid.rowCount(); ++r) {
        if (r != *row && GridHandle::MatchWildcard(fields[Name], grid.cell(Name, r))) {
            return duplicate(r);
        }
    }
    grid.beginUpdate();
    ensureFieldColumns(grid);
    writeFields(*row, fields, grid);
    grid.endUpdate();
    return true;
}

Outcome<bool> TMV::deletePoint(QStringList &edits, TextGrid &grid)
{
    const QString index = edits.value(Index);
    // Nothing chosen, or a list without entries: false with no failure.
    if (index.isEmpty() || grid.rowCount() <= 1) {
        return false;
    }
    const Outcome<int> found = entryRow(index, grid);
    if (!found) {
        return found.failure();
    }
    const int row = *found;
    grid.beginUpdate();
    GridHandle::DeleteGridRows(row, row, grid);
    GridHandle::RenumberRows(grid);
    // When the last entry goes, the header row is unfixed, as in NewList.
    if (grid.rowCount() <= 1) {
        grid.setFixedRows(0);
    }
    // The edits follow the selection: left with the deleted entry's texts,
    // "Eintrag übernehmen" would write them over the entry that moved up.
    const int shownRow = std::min(row, grid.rowCount() - 1);
    // For example, deleting row 3 of 3 entries leaves 3 rows, so min(3, 2) shows row 2; with no
    // entries left, the edits become ten empty texts.
    if (shownRow > 0) {
        selectAndShow(shownRow, grid, edits);
    } else {
        edits = QStringList(FieldCount);
    }
    grid.endUpdate();
    return true;
}

bool TMV::ShowEntry(int row, const TextGrid &grid, QStringList &edits)
{
    return showRow(row, grid, edits);
}

bool TMV::NextEntry(TextGrid &grid, QStringList &edits)
{
    const int last = grid.rowCount() - 1;
    if (last < 1) {
        return false;
    }
    // From the header (current row 0) this moves to the first entry; past the last entry it wraps
    // to row 1.
    int row = grid.currentRow() + 1;
    if (row > last) {
        row = 1;
    }
    return selectAndShow(row, grid, edits);
}

bool TMV::PreviousEntry(TextGrid &grid, QStringList &edits)
{
    const int last = grid.rowCount() - 1;
    if (last < 1) {
        return false;
    }
    int row = grid.currentRow() - 1;
    // From row 1 or from the header, this wraps to the last entry.
    if (row <= 0) {
        row = last;
    }
    return selectAndShow(row, grid, edits);
}

QVector<int> TMV::SortEntries(int col, bool descending, TextGrid &grid)
{
    const int rows = grid.rowCount();
    // Starts as the identity, so a call that sorts nothing (fewer than two entries, or a column
    // outside the grid) maps every row to itself.
    QVector<int> newRowOf(std::max(rows, 0));
    std::iota(newRowOf.begin(), newRowOf.end(), 0);
    if (rows <= 2 || col < 0 || col >= grid.colCount()) {
        return newRowOf;
    }

    // Whole numbers sort by value and before texts; texts ignore case first.
    struct Key
    {
        bool isText;
        qlonglong number;
        QString text;
        int row;
    };
    QVector<Key> keys;
    keys.reserve(rows - 1);
    // A cell whose trimmed text is a whole number sorts by value and before all texts; for
    // example, ascending "10", "9", "abc", "Abc" gives 9, 10, "Abc", "abc", because a
    // case-insensitive tie is broken case-sensitively.
    for (int r = 1; r < rows; ++r) {
        const QString t = grid.cell(col, r);
        bool ok = false;
        const qlonglong n = t.trimmed().toLongLong(&ok);
        keys.append({!ok, ok ? n : 0, t, r});
    }
    auto less = [](const Key &a, const Key &b) {
        if (a.isText != b.isText) {
            return !a.isText;
        }
        if (!a.isText) {
            return a.number < b.number;
        }
        const int c = QString::compare(a.text, b.text, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : QString::compare(a.text, b.text, Qt::CaseSensitive) < 0;
    };
    // stable_sort keeps entries with equal keys in their old order; descending swaps the
    // arguments, so equal keys keep their order then too.
    std::stable_sort(keys.begin(), keys.end(), [&](const Key &a, const Key &b) {
        return descending ? less(b, a) : less(a, b);
    });

    QVector<QStringList> sorted;
    sorted.reserve(rows);
    sorted.append(grid.rowCells(0));
    for (int i = 0; i < keys.size(); ++i) {
        sorted.append(grid.rowCells(keys[i].row));
        // Maps old row to new row: if old row 3 sorts first, newRowOf[3] is 1.
        newRowOf[keys[i].row] = i + 1;
    }
    // Saved here and set again after assign, and the current cell follows its row to the new
    // place.
    const int fixedRows = grid.fixedRows();
    const int fixedCols = grid.fixedCols();
    const int curRow = grid.currentRow();
    const int curCol = grid.currentCol();
    grid.beginUpdate();
    grid.assign(sorted, grid.colCount());
    grid.setFixedRows(fixedRows);
    grid.setFixedCols(fixedCols);
    GridHandle::RenumberRows(grid);
    grid.endUpdate();
    // value(curRow, curRow) leaves a current row outside the map (such as -1) as it is.
    grid.setCurrentCell(curCol, newRowOf.value(curRow, curRow));
    return newRowOf;
}
