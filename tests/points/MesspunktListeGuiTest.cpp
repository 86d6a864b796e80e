/*
 * Tests the measuring-point list, held in a TextGrid whose row 0 is a fixed title row and whose
 * entries are numbered 1..n in the Index column. The tests cover number fields checked on leaving,
 * sorting with renumbering, taking over, deleting and adding entries, reading and writing list
 * files, and copying an entry for an order. TMV functions return Outcome or Status values that
 * carry a failure kind and text. The PointListDialogs wrappers show that text through the prompter
 * and return false. ScriptedPrompter answers the file choices and records each text shown, and
 * TestFolder gives a scratch directory.
 */
#include "common/FileDialog.h"
#include "common/TextGrid.h"
#include "points/PointListDialogs.h"
#include "points/core/TLMRS232.h"
#include "points/core/Unit_Messpunktverwaltung.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace {

// A list with the given names, numbered 1..n.
void makeList(TextGrid &grid, const QStringList &names)
{
    // NewList leaves only the title row. AddEntry then gives each entry the next index, so the
    // names land in rows 1..n in the order given.
    TMV::NewList(grid);
    for (const QString &name : names) {
        // edits has one slot per field, and any slot not set stays empty.
        QStringList edits(TMV::FieldCount);
        edits[TMV::Name] = name;
        edits[TMV::Town] = QStringLiteral("Ort ") + name;
        ASSERT_TRUE(PointListDialogs::AddEntry(edits, grid));
    }
}

QStringList column(const TextGrid &grid, int col)
{
    QStringList out;
    for (int r = 0; r < grid.rowCount(); ++r) {
        // cell takes the column first, then the row.
        out << grid.cell(col, r);
    }
    return out;
}

TEST(TMVNumberField, CheckOnLeaving)
{
    // An empty field becomes "0" and passes. A leading sign is allowed and "-0" is kept as typed.
    // A value out of range or not a whole number fails, the text is left as it was, and the
    // warning names both bounds.
    const struct { const char *in; int lower; int upper; bool ok; const char *after; } cases[] = {
        {"", 0, 1000, true, "0"},
        {"0", 0, 1000, true, "0"},
        {"1000", 0, 1000, true, "1000"},
        {"+12", 0, 1000, true, "+12"},
        {"-0", 0, 1000, true, "-0"},
        {"1001", 0, 1000, false, "1001"},
        {"-1", 0, 1000, false, "-1"},
        {"1-2", 0, 1000, false, "1-2"},
        {"+", 0, 99999, false, "+"},
        {"99999", 0, 99999, true, "99999"},
    };
    for (const auto &c : cases) {
        QString text = QString::fromUtf8(c.in);
        QString warning;
        EXPECT_EQ(TMV::CheckNumberField(text, c.lower, c.upper, &warning), c.ok) << c.in;
        EXPECT_EQ(text, QString::fromUtf8(c.after)) << c.in;
        if (!c.ok) {
            EXPECT_EQ(warning, QStringLiteral("Eingabefehler! Ungültige Ganzzahl! Erwartet: ")
                                   + QString::number(c.lower) + QStringLiteral(" ... ")
                                   + QString::number(c.upper));
        }
    }
}

TEST(TMVSort, HeaderStaysNumbersByValueTextsIgnoringCaseThenRenumbered)
{
    TextGrid grid;
    makeList(grid, {QStringLiteral("b"), QStringLiteral("C"), QStringLiteral("a"), QStringLiteral("10"),
                    QStringLiteral("9")});

    // Numbers sort by value and before texts, so "9" comes before "10" and both come before
    // letters. Texts ignore case ("a", "b", "C"). The Index column is renumbered afterwards.
    const QVector<int> moved = TMV::SortEntries(TMV::Name, false, grid);
    EXPECT_EQ(column(grid, TMV::Name), (QStringList{"Messpunkt - Name", "9", "10", "a", "b", "C"}));
    EXPECT_EQ(column(grid, TMV::Index), (QStringList{"Index", "1", "2", "3", "4", "5"}));
    // The rows keep their other fields.
    EXPECT_EQ(grid.cell(TMV::Town, 4), QStringLiteral("Ort b"));
    // Old row 1 ("b") is now row 4; old row 5 ("9") row 1.
    EXPECT_EQ(moved, (QVector<int>{0, 4, 5, 3, 2, 1}));
    // The title row must still be the single fixed row.
    EXPECT_EQ(grid.fixedRows(), 1);

    // Descending reverses the whole order: texts first, then numbers from the highest.
    TMV::SortEntries(TMV::Name, true, grid);
    EXPECT_EQ(column(grid, TMV::Name), (QStringList{"Messpunkt - Name", "C", "b", "a", "10", "9"}));
}

TEST(TMVSort, EqualKeysKeepTheirOrder)
{
    TextGrid grid;
    makeList(grid, {QStringLiteral("x1"), QStringLiteral("x2"), QStringLiteral("x3")});
    for (int r = 1; r <= 3; ++r) {
        grid.setCell(TMV::Town, r, QStringLiteral("Berlin"));
    }
    // All Town cells are equal, so the sort must be stable and keep x1, x2, x3 in place.
    TMV::SortEntries(TMV::Town, true, grid);
    EXPECT_EQ(column(grid, TMV::Name), (QStringList{"Messpunkt - Name", "x1", "x2", "x3"}));
}

TEST(TMVIndex, EntryBeyondTheListIsNeitherTakenOverNorDeleted)
{
    TextGrid grid;
    makeList(grid, {QStringLiteral("A"), QStringLiteral("B")});
    // "3" is past the last entry, "0" is the title row and "x" is no number. All three must be
    // refused.
    for (const char *index : {"3", "0", "x"}) {
        SCOPED_TRACE(index);
        QStringList edits(TMV::FieldCount);
        edits[TMV::Index] = QString::fromUtf8(index);
        edits[TMV::Name] = QStringLiteral("neu");
        const QStringList before = edits;
        const Outcome<bool> takenOver = TMV::takeOverPoint(edits, grid);
        const Outcome<bool> deleted = TMV::deletePoint(edits, grid);
        // Take-over and delete both give a Refused failure with the missing-entry text for the
        // index as typed.
        for (const Outcome<bool> *o : {&takenOver, &deleted}) {
            ASSERT_FALSE(*o);
            EXPECT_EQ(o->failure().kind, Failure::Kind::Refused);
            EXPECT_EQ(o->failure().text, TMV::missingEntryMessage(QString::fromUtf8(index)));
        }
        // A refused call must leave edits untouched.
        EXPECT_EQ(edits, before);
    }
    EXPECT_EQ(column(grid, TMV::Name), (QStringList{"Messpunkt - Name", "A", "B"}));

    // The page's operations show the refusal.
    ScriptedPrompter prompter;
    QStringList edits(TMV::FieldCount);
    edits[TMV::Index] = QStringLiteral("3");
    EXPECT_FALSE(PointListDialogs::TakeOverEntry(edits, grid));
    EXPECT_FALSE(PointListDialogs::DeleteEntry(edits, grid));
    EXPECT_EQ(prompter.texts(), QStringList(2, TMV::missingEntryMessage(QStringLiteral("3"))));
}

TEST(TMVEntry, AddingRefusesANameThatIsThereAlready)
{
    TextGrid grid;
    makeList(grid, {QStringLiteral("A"), QStringLiteral("B")});
    const struct {
        const char *name;
        int row; // the row it matches; 0 the header row; -1 none
    } cases[] = {{"B", 2}, {"A", 1}, {"Messpunkt - Name", 0}, {"C", -1}};
    // The duplicate check also looks at the title row, so the title text itself is taken and
    // reports row 0. "C" comes last, so its added row does not shift the earlier cases.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList edits(TMV::FieldCount);
        edits[TMV::Name] = QString::fromUtf8(c.name);
        const int rows = grid.rowCount();
        const Status added = TMV::addPoint(edits, grid);
        if (c.row < 0) {
            ASSERT_TRUE(added);
            EXPECT_EQ(grid.rowCount(), rows + 1);
            continue;
        }
        ASSERT_FALSE(added);
        EXPECT_EQ(added.failure().text, TMV::duplicateMessage(c.row));
        // A refused add must leave the row count as it was.
        EXPECT_EQ(grid.rowCount(), rows);
    }
}

TEST(TMVOpen, NarrowAndEmptyFilesStillHoldWholeEntries)
{
    TestFolder folder;
    ScriptedPrompter prompter;
    // Fields are separated by '*' and lines end with CR LF. This file has only two columns.
    folder.write(QStringLiteral("Messpunktverwaltung/schmal.mv1"), "Index*Name\r\n1*A\r\n");
    folder.write(QStringLiteral("Messpunktverwaltung/leer.mv1"), "");

    FileDialog dialog;
    TextGrid grid;
    QString label;
    prompter.chooseFile(folder.file(QStringLiteral("Messpunktverwaltung/schmal.mv1")));
    ASSERT_TRUE(PointListDialogs::OpenList(dialog, folder.path(), label, grid));
    // Opening widens the grid to every field, so an entry added afterwards still holds all of
    // them.
    EXPECT_EQ(grid.colCount(), TMV::FieldCount);
    QStringList edits{QString(), QStringLiteral("B"), QStringLiteral("Weg"), QStringLiteral("7")};
    edits.resize(TMV::FieldCount);
    edits[TMV::LastName] = QStringLiteral("Muster");
    // Index is left empty in edits, and AddEntry numbers the new row 2, after the one entry read.
    ASSERT_TRUE(PointListDialogs::AddEntry(edits, grid));
    EXPECT_EQ(grid.rowCells(2), (QStringList{"2", "B", "Weg", "7", "", "", "", "", "", "Muster"}));

    prompter.chooseFile(folder.file(QStringLiteral("Messpunktverwaltung/leer.mv1")));
    // An empty file still gives the title row alone, and the label becomes the file's name.
    ASSERT_TRUE(PointListDialogs::OpenList(dialog, folder.path(), label, grid));
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.rowCells(0).mid(0, 2), (QStringList{"Index", "Messpunkt - Name"}));
    EXPECT_EQ(label, QStringLiteral("leer.mv1"));
}

TEST(TMVOpen, ReadingAndWritingTheFile)
{
    TestFolder folder;
    TextGrid grid;
    makeList(grid, {QStringLiteral("A"), QStringLiteral("Bä")});
    const struct {
        const char *chosen, *written;
    } names[] = {{"liste", "liste.mv1"}, {"liste.txt", "liste.mv1"}, {"x.MV1", "x.mv1"}};
    for (const auto &n : names) {
        SCOPED_TRACE(n.chosen);
        const Outcome<QString> written = TMV::writePointList(folder.file(QLatin1String(n.chosen)), grid);
        ASSERT_TRUE(written) << written.failure().text.toStdString();
        // writePointList returns the path actually written, and that path is then read back.
        EXPECT_EQ(*written, folder.file(QLatin1String(n.written)));
        Outcome<GridTextFile::Content> back = TMV::readPointList(*written);
        ASSERT_TRUE(back);
        TextGrid shown;
        // fillList takes the read content by move. The non-ASCII name "Bä" must survive the round
        // trip.
        TMV::fillList(std::move(*back), shown);
        EXPECT_EQ(column(shown, TMV::Name), (QStringList{"Messpunkt - Name", "A", "Bä"}));
    }

    const QString gone = folder.file(QStringLiteral("weg.mv1"));
    // Reading a file that does not exist fails with kind Missing and the not-loaded text for that
    // path.
    const Outcome<GridTextFile::Content> missing = TMV::readPointList(gone);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.failure().kind, Failure::Kind::Missing);
    EXPECT_EQ(missing.failure().text, TMV::notLoadedMessage(gone));

    const QString target = folder.file(QStringLiteral("fehlt/liste.mv1"));
    // The target lies in a directory that does not exist, so the failure is NotWritable and
    // carries the path.
    const Outcome<QString> notWritten = TMV::writePointList(target, grid);
    ASSERT_FALSE(notWritten);
    EXPECT_EQ(notWritten.failure().kind, Failure::Kind::NotWritable);
    EXPECT_EQ(notWritten.failure().path, target);
    EXPECT_EQ(notWritten.failure().text, TMV::notWrittenMessage(target));
}

TEST(TMVOpen, UnreadableFileKeepsListAndLabel)
{
    TestFolder folder;
    ScriptedPrompter prompter;
    TextGrid grid;
    makeList(grid, {QStringLiteral("A")});
    FileDialog dialog;
    QString label = QStringLiteral("alt.mv1");
    const QString gone = folder.file(QStringLiteral("Messpunktverwaltung/weg.mv1"));
    prompter.chooseFile(gone);
    // The chosen file cannot be read, so OpenList returns false and shows the message. The label
    // and the grid (title row plus "A", two rows) stay as they were.
    EXPECT_FALSE(PointListDialogs::OpenList(dialog, folder.path(), label, grid));
    EXPECT_EQ(prompter.lastText(), TMV::notLoadedMessage(gone));
    EXPECT_EQ(label, QStringLiteral("alt.mv1"));
    EXPECT_EQ(grid.rowCount(), 2);
}

TEST(TMVSave, UnwritableTargetIsReportedAndLabelKept)
{
    TestFolder folder;
    ScriptedPrompter prompter;
    TextGrid grid;
    TMV::NewList(grid);
    FileDialog open;
    FileDialog save(FileDialog::Kind::Save);
    QString label = QStringLiteral("alt.mv1");
    const QString target = folder.file(QStringLiteral("fehlt/liste.mv1"));
    prompter.chooseFile(target);
    // The prompter answers the save dialog with a path in a missing directory. The write fails,
    // its message is shown and the label is not changed.
    EXPECT_FALSE(PointListDialogs::SaveList(open, save, label, grid, folder.path()));
    EXPECT_EQ(prompter.lastText(), TMV::notWrittenMessage(target));
    EXPECT_EQ(label, QStringLiteral("alt.mv1"));
}

TEST(TLMRS232, ShowOrderEntryCopiesTheTenFieldsOfAnEntryRow)
{
    TextGrid grid;
    makeList(grid, {QStringLiteral("A"), QStringLiteral("B")});
    // Widening to 12 columns puts "mehr" in column 11 of row 2, beyond the ten fields that are
    // copied.
    grid.setColCount(12);
    grid.setCell(11, 2, QStringLiteral("mehr"));

    QStringList edits{QStringLiteral("unverändert")};
    // Row 0 (the title) and row 3 (past the last entry) are refused, and edits is left as it was.
    EXPECT_FALSE(TLMRS232::ShowOrderEntry(grid, 0, edits));
    EXPECT_FALSE(TLMRS232::ShowOrderEntry(grid, 3, edits));
    EXPECT_EQ(edits, QStringList{QStringLiteral("unverändert")});

    ASSERT_TRUE(TLMRS232::ShowOrderEntry(grid, 2, edits));
    // edits is replaced by exactly the first ten cells of row 2, so "mehr" in column 11 is not
    // copied.
    EXPECT_EQ(edits, (QStringList{"2", "B", "", "", "", "", "Ort B", "", "", ""}));
}

} // namespace
