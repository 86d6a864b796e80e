// Workbook cells into the point list, as the list page's three workbook
// buttons move them: points imported by a field mapping (answering the
// duplicate question as the input says), names taken over from a
// planning-tool sheet, the list saved and opened again, the points exported
// into a new workbook. The workbook lives in memory; no office is started.
//
// The input is text, one item a line:
//   "B2=Rathaus"   a cell of the first sheet
//   "map:K=C,5"    field item K (0 name .. 8 last name) ticked, column C, first row 5
//   "anzahl:N"     import at most N points (without it: all)
//   "antwort:N"    the answer to duplicate questions (1 overwrite, 2 all, 3 skip, 4 abort)
//   "punkt:Name"   a point already in the list
//   "auswahl:1-3"  a line of the export's selection (without one: all)
//   "!N"           the office dies after N cell reads
// A list that no longer saves and opens as itself, a cell a point list cannot
// hold, an import or export that fails without a word, or an export that
// puts a field into another cell than the mapping says are findings.
#include "FuzzSupport.h"

#include "common/GridTextFile.h"
#include "common/TextGrid.h"
#include "common/Win1252.h"
#include "points/PointListDialogs.h"
#include "points/core/PointExchange.h"
#include "points/core/Unit_Messpunktverwaltung.h"
#include "support/MemorySpreadsheetApp.h"

namespace {

struct Input
{
    MemorySpreadsheetApp::Sheet sheet{QStringLiteral("Tabelle1"), {}};
    TFieldMapping mapping;
    bool all = true;
    int count = 0;
    int answer = PointExchange::Overwrite;
    QStringList points;
    QStringList selection;
    int readsBeforeDeath = -1;
};

Input parse(const QByteArray &bytes)
{
    Input in;
    for (const QString &line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        const auto value = [&](const char *key) {
            return line.startsWith(QLatin1String(key)) ? std::optional(line.mid(qsizetype(std::strlen(key))))
                                                       : std::nullopt;
        };
        if (const auto m = value("map:")) {
            const qsizetype eq = m->indexOf(QLatin1Char('='));
            const qsizetype comma = m->indexOf(QLatin1Char(','), eq);
            const int k = m->left(eq).toInt();
            if (eq > 0 && comma > eq && k >= 0 && k < TFieldMapping::kItems) {
                in.mapping.items[k] = {true, m->mid(eq + 1, comma - eq - 1), m->mid(comma + 1)};
            }
        } else if (const auto n = value("anzahl:")) {
            in.all = false;
            in.count = n->toInt();
        } else if (const auto a = value("antwort:")) {
            in.answer = a->toInt();
        } else if (const auto p = value("punkt:")) {
            in.points << *p;
        } else if (const auto s = value("auswahl:")) {
            in.selection << *s;
        } else if (const auto d = value("!")) {
            in.readsBeforeDeath = d->toInt();
        } else if (const qsizetype eq = line.indexOf(QLatin1Char('=')); eq > 0) {
            int column = 0, row = 0;
            if (SpreadsheetApp::parseAddress(line.left(eq), &column, &row) == SpreadsheetApp::Address::Valid) {
                in.sheet.cells.insert({column, row}, line.mid(eq + 1));
            }
        }
    }
    return in;
}

// Every cell a point list file can hold, the index column numbering the entries.
void checkList(const TextGrid &list)
{
    FUZZ_CHECK(list.colCount() >= TMV::FieldCount);
    for (int r = 1; r < list.rowCount(); ++r) {
        FUZZ_CHECK(list.cell(TMV::Index, r) == QString::number(r));
        for (const QString &cell : list.storedCells(r)) {
            bool changed = false;
            FUZZ_CHECK(PointExchange::StorableText(cell, &changed) == cell && !changed);
        }
    }
}

// Saved and opened again: the same list, unless its Windows-1252 bytes
// happen to read as UTF-8.
void checkSavesAsItself(const TextGrid &list, const QString &path)
{
    FUZZ_CHECK(GridTextFile::save(path, list));
    if (Win1252::isUtf8Text(GridTextFile::format(list))) {
        return;
    }
    TextGrid back(10, 1);
    FUZZ_CHECK(TMV::LoadList(path, back));
    for (int r = 0; r < list.rowCount(); ++r) {
        FUZZ_CHECK(back.rowCells(r).mid(0, TMV::FieldCount) == list.rowCells(r).mid(0, TMV::FieldCount));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static FuzzFolder folder;
    SilentPrompter &prompter = SilentPrompter::installed();
    const Input in = parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));

    TextGrid list(10, 1);
    TMV::NewList(list);
    for (const QString &name : in.points) {
        bool changed = false;
        QStringList edits(TMV::FieldCount);
        edits[TMV::Name] = PointExchange::StorableText(name, &changed);
        PointListDialogs::AddEntry(edits, list);
    }
    checkList(list);

    MemorySpreadsheetApp app;
    app.sheets = {in.sheet};
    app.readsBeforeDeath = in.readsBeforeDeath;
    FUZZ_CHECK(app.Start() && app.Open(folder.path() + QStringLiteral("punkte.xls"), SpreadsheetApp::OpenMode::ReadOnly));
    int shown = prompter.shown;
    int asked = 0;
    const Status imported = PointExchange::Import(app, list, in.mapping, 1, in.all, in.count, [&](const QString &) {
        ++asked;
        return in.answer;
    });
    // The exchange asks nobody but through the question passed in; what
    // stops it is its failure, with its message.
    FUZZ_CHECK(prompter.shown == shown);
    FUZZ_CHECK(imported || !imported.failure().text.isEmpty());
    FUZZ_CHECK(asked <= in.sheet.cells.size()); // one question per name read
    checkList(list);

    // Names taken over from a planning-tool sheet.
    if (const Outcome<PointExchange::RfpNames> names = PointExchange::ReadRfpNames(app, 1)) {
        PointExchange::TakeOverNames(names->names, list);
        checkList(list);
    } else {
        // Half a list is never given as the sheet's: the failure alone.
        FUZZ_CHECK(!names.failure().text.isEmpty());
    }
    checkSavesAsItself(list, folder.path() + QStringLiteral("punkte.mv1"));

    // Exported into a new workbook: each selected entry's ticked fields in
    // the cells the mapping gives, one row further per entry.
    MemorySpreadsheetApp target;
    FUZZ_CHECK(target.Start() && target.New());
    const QString saved = folder.path() + QStringLiteral("export.xls");
    const Outcome<int> exported =
        PointExchange::Export(target, list, in.mapping, 1, in.selection.isEmpty(), in.selection, saved);
    FUZZ_CHECK(prompter.shown == shown);
    if (!exported) {
        FUZZ_CHECK(!exported.failure().text.isEmpty());
        return 0;
    }
    const QVector<int> entries = in.selection.isEmpty() ? PointExchange::SelectedEntries({QStringLiteral("1-999999")},
                                                                                        list.rowCount() - 1)
                                                        : PointExchange::SelectedEntries(in.selection, list.rowCount() - 1);
    // The cells as the entries and fields were written, later ones over earlier ones.
    QHash<QPair<int, int>, QString> expected;
    for (int offset = 0; offset < entries.size(); ++offset) {
        for (int k = 0; k < TFieldMapping::kItems; ++k) {
            int column = 0, row = 0;
            if (in.mapping.items[k].ticked) {
                FUZZ_CHECK(SpreadsheetApp::parseAddress(in.mapping.address(k, offset), &column, &row)
                           == SpreadsheetApp::Address::Valid);
                expected.insert({column, row}, list.cell(k + 1, entries[offset]));
            }
        }
    }
    FUZZ_CHECK(target.saved.value(saved).value(0).cells == expected);
    return 0;
}
