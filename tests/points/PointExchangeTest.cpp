/*
 * Checks the workbook exchange core without any office: parsing the export selection lines,
 * replacing characters a point list file cannot hold, mapping addresses and their checks, taking
 * names over into a list, and the export message. One test saves a list holding a replaced name
 * and loads it back to show the result still opens.
 */
#include "common/GridTextFile.h"
#include "common/TextGrid.h"
#include "points/core/PointExchange.h"
#include "points/core/Unit_Messpunktverwaltung.h"
#include "support/QtPrinters.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(PointExchange, SelectionLinesOfTheExport)
{
    struct Case
    {
        QStringList lines;
        int entries;
        QVector<int> selected;
    };
    // Lines keep their order and repeats; ranges are cut at the entry count; blank, non-numeric,
    // zero, reversed, out-of-range and overflowing lines are dropped; with zero entries nothing is
    // selected.
    const Case cases[] = {
        {{"2", "4-9"}, 5, {2, 4, 5}},
        {{"3", "3", "1-2"}, 5, {3, 3, 1, 2}},
        {{"", "x", "2a", "-3", "3-", "0", "6", "4-2", "6-8", "1--2", " "}, 5, {}},
        {{" 2 ", "5-5"}, 5, {2, 5}},
        {{"1-99999999999999999999"}, 3, {}},
        {{"1"}, 0, {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PointExchange::SelectedEntries(c.lines, c.entries), c.selected) << c.lines.join(u'|').toStdString();
    }
}

TEST(PointExchange, TextsAListFileCannotHoldAreReplaced)
{
    struct Case
    {
        const char *in;
        const char *out;
        bool changed;
    };
    // "*" and each control character become one blank, so "\r\n" gives two blanks; characters the
    // list cannot hold become one "?", even a pair of surrogates; a "?" already there does not
    // count as a change.
    const Case cases[] = {
        {"Köln-Süd µ €", "Köln-Süd µ €", false},
        {"a*b", "a b", true},
        {"Zeile1\r\nZeile2\tx", "Zeile1  Zeile2 x", true},
        {"Ω ☺", "? ?", true},
        {"😀x", "?x", true},
        {"??", "??", false},
    };
    for (const Case &c : cases) {
        // Starting from the opposite of the expected value shows the flag is written either way.
        bool changed = !c.changed;
        EXPECT_EQ(PointExchange::StorableText(QString::fromUtf8(c.in), &changed), QString::fromUtf8(c.out)) << c.in;
        EXPECT_EQ(changed, c.changed) << c.in;
    }
}

// A zero byte or another control character of a workbook cell would make
// the saved list a file that no longer opens: each becomes a blank.
TEST(PointExchange, ControlCharactersOfACellBecomeBlanksAndTheListOpensAgain)
{
    TestFolder folder;
    bool changed = false;
    const QString name = PointExchange::StorableText(
        QStringLiteral("Rat") + QChar(0) + QStringLiteral("haus") + QChar(0x1B) + QStringLiteral("Süd") + QChar(0x7F),
        &changed);
    // DEL (0x7F) is kept, unlike the zero byte and escape.
    EXPECT_EQ(name, QStringLiteral("Rat haus Süd") + QChar(0x7F));
    EXPECT_TRUE(changed);

    TextGrid list;
    // The new list has its header row, so the added point becomes row 1, where the loaded copy is
    // read.
    TMV::NewList(list);
    QStringList edits(TMV::FieldCount);
    edits[TMV::Name] = name;
    ASSERT_TRUE(TMV::addPoint(edits, list));
    const QString path = folder.file(QStringLiteral("Messpunktverwaltung/liste.mv1"));
    ASSERT_TRUE(GridTextFile::save(path, list));
    TextGrid back;
    ASSERT_TRUE(TMV::LoadList(path, back));
    EXPECT_EQ(back.cell(TMV::Name, 1), name);
}

TEST(PointExchange, MappingAddressesAndChecks)
{
    TFieldMapping m;
    m.items[2] = {true, QStringLiteral("C"), QStringLiteral("5")};
    // The offset is added to the row: C with row 5 and offset 3 gives C8.
    EXPECT_EQ(m.address(2, 0), QStringLiteral("C5"));
    EXPECT_EQ(m.address(2, 3), QStringLiteral("C8"));
    // Export: the name need not be mapped; the import needs it.
    EXPECT_EQ(PointExchange::CheckExport(m), QString());
    EXPECT_EQ(PointExchange::CheckImport(m), QStringLiteral("Fehler: Der Messpunktname muss ausgewählt sein!!"));
    m.items[0] = {true, QStringLiteral("A"), QStringLiteral("1")};
    m.items[2].row = QStringLiteral("-1");
    // "-1" counts as no number; item 2 is the house number.
    EXPECT_EQ(PointExchange::CheckImport(m), QStringLiteral("Fehler: Bei Hausnummer ist keine Zahl in der >Zeile<!!"));
    m.items[2].row = QStringLiteral("5");
    // Item 8 is ticked without a column, which the export check refuses.
    m.items[8] = {true, QString(), QStringLiteral("5")};
    EXPECT_EQ(PointExchange::CheckExport(m),
              QStringLiteral("Fehler: Bei Bearbeiter -> Nachname ist kein Feldeintrag!!"));
}

TEST(PointExchange, TakingOverNamesAppendsNewOnesAndReportsEachDuplicate)
{
    TextGrid list(10, 1);
    list.setCell(0, 0, QStringLiteral("Index"));
    list.setCell(1, 0, QStringLiteral("Messpunkt - Name"));
    list.setFixedRows(0);
    // An empty name list adds nothing and leaves the fixed row count at 0.
    EXPECT_TRUE(PointExchange::TakeOverNames({}, list).isEmpty());
    EXPECT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.fixedRows(), 0);
    const QVector<Failure> duplicates =
        PointExchange::TakeOverNames({QStringLiteral("MP1"), QStringLiteral("MP*"), QStringLiteral("MP2"),
                                      QStringLiteral("MP2")},
                                     list);
    // "MP*" is a pattern: it matches MP1 and is not taken; the second MP2
    // finds the first.
    ASSERT_EQ(duplicates.size(), 2);
    // MP1 is entry 1, and the second MP2 finds the first in entry 2.
    EXPECT_EQ(duplicates[0].text, QStringLiteral("Fehler: Der Messpunktname ist bereits bei Index - Nummer 1 vorhanden!"));
    EXPECT_EQ(duplicates[1].text, QStringLiteral("Fehler: Der Messpunktname ist bereits bei Index - Nummer 2 vorhanden!"));
    ASSERT_EQ(list.rowCount(), 3);
    // The fixed row count becomes 1 once the list holds data rows.
    EXPECT_EQ(list.fixedRows(), 1);
    EXPECT_EQ(list.rowCells(2).mid(0, 3), (QStringList{"2", "MP2", ""}));
}

} // namespace

TEST(PointExchange, ExportConfirmationCountsThePoints)
{
    // One point takes the singular wording, any other count the plural.
    EXPECT_EQ(PointExchange::exportedMessage(1, QStringLiteral("/daten/ziel.xls")),
              QStringLiteral("Es wurde 1 Messpunkt nach /daten/ziel.xls exportiert."));
    EXPECT_EQ(PointExchange::exportedMessage(12, QStringLiteral("/daten/ziel.xls")),
              QStringLiteral("Es wurden 12 Messpunkte nach /daten/ziel.xls exportiert."));
}
