// A measurement point list (.mv1) as the list page and the order page use
// it: opened, every entry shown, sorted by each column both ways, stepped
// through, saved and opened again, then an order for its points written
// onto a card folder and read back. Entries lost or mixed up by sorting or
// saving, fields shown from another row, or point files whose headers do
// not carry their point's fields are findings.
#include "FuzzOrder.h"

#include "common/GridTextFile.h"
#include "points/PointListDialogs.h"
#include "points/core/TLMRS232.h"
#include "points/core/Unit_Messpunktverwaltung.h"

#include <algorithm>

namespace {

// An order of this many points at most: enough to number files beyond one
// digit, few enough to stay quick.
constexpr int kMostPoints = 12;

QVector<QStringList> entryRows(const TextGrid &grid)
{
    QVector<QStringList> rows = grid.rows();
    if (!rows.isEmpty()) {
        rows.removeFirst();
    }
    return rows;
}

bool plainText(const TextGrid &grid)
{
    for (const QStringList &row : grid.rows()) {
        if (!plainAscii(row)) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static FuzzProgramFolder folder;
    SilentPrompter &prompter = SilentPrompter::installed();
    const QString path = folder.write(QStringLiteral("Messpunktverwaltung/liste.mv1"), data, size);

    TextGrid grid(10, 1);
    if (!TMV::LoadList(path, grid)) {
        return 0;
    }
    FUZZ_CHECK(grid.rowCount() >= 1 && grid.colCount() >= TMV::FieldCount);
    for (int row = 0; row < grid.rowCount() + 1; ++row) {
        QStringList edits;
        const bool shown = TMV::ShowEntry(row, grid, edits);
        FUZZ_CHECK(shown == (row >= 1 && row < grid.rowCount()));
        if (shown) {
            FUZZ_CHECK(edits.size() == TMV::FieldCount && edits == grid.rowCells(row).mid(0, TMV::FieldCount));
        }
        QStringList orderEdits;
        if (TLMRS232::ShowOrderEntry(grid, row, orderEdits)) {
            FUZZ_CHECK(orderEdits.mid(0, TMV::FieldCount) == grid.rowCells(row).mid(0, TMV::FieldCount));
        }
    }

    // Sorting moves whole entries and renumbers them: the same entries, the
    // index column 1..n.
    const QVector<QStringList> before = entryRows(grid);
    for (int col = 0; col < TMV::FieldCount; ++col) {
        for (const bool descending : {false, true}) {
            TextGrid sorted(10, 1);
            sorted.assign(grid.rows(), grid.colCount());
            const QVector<int> moved = TMV::SortEntries(col, descending, sorted);
            FUZZ_CHECK(moved.size() == grid.rowCount() && (moved.isEmpty() || moved[0] == 0));
            for (int r = 1; r < grid.rowCount(); ++r) {
                FUZZ_CHECK(moved[r] >= 1 && moved[r] < grid.rowCount());
                QStringList expected = grid.rowCells(r);
                QStringList got = sorted.rowCells(moved[r]);
                FUZZ_CHECK(got.mid(1) == expected.mid(1));
                // A single entry stays as it is.
                FUZZ_CHECK(got[0] == (grid.rowCount() > 2 ? QString::number(moved[r]) : expected[0]));
            }
        }
    }
    QStringList edits;
    for (int step = 0; step < std::min(grid.rowCount() + 1, 4); ++step) {
        TMV::NextEntry(grid, edits);
        TMV::PreviousEntry(grid, edits);
    }
    FUZZ_CHECK(entryRows(grid) == before);

    // Saved and opened again.
    FileDialog openDialog, saveDialog(FileDialog::Kind::Save);
    QString label;
    prompter.files = {folder.path() + QStringLiteral("Messpunktverwaltung/kopie.mv1")};
    FUZZ_CHECK(PointListDialogs::SaveList(openDialog, saveDialog, label, grid, folder.path()));
    prompter.files.clear();
    TextGrid back(10, 1);
    FUZZ_CHECK(TMV::LoadList(saveDialog.fileName, back) && back.rowCount() == grid.rowCount());
    if (plainText(grid)) {
        FUZZ_CHECK(back.rows() == grid.rows());
    }

    // An order for the first points, the channel E2 of the installed plan.
    TextGrid plan(12, 1);
    FUZZ_CHECK(GridTextFile::load(folder.defaultPlan(), plan));
    OrderSnapshot order = orderFor(plan, QStringLiteral("LVXRS232_Kanaele.dat"));
    order.channelChecked[0] = true;
    order.pictureOrCentre = true;
    order.pointRows = grid.rows();
    for (int r = 1; r < grid.rowCount(); ++r) {
        order.pointItems << grid.cell(1, r);
        order.pointChecked << (r <= kMostPoints);
    }
    const OrderOutcome out = runOrder(order, folder.path() + QStringLiteral("karte/"));
    if (out.result != OrderBuilder::Result::Finished) {
        return 0;
    }
    const int points = std::min(grid.rowCount() - 1, kMostPoints);
    FUZZ_CHECK(out.files.size() == std::max(points, 1));
    for (int k = 0; k < points; ++k) {
        TMeasHeader expected;
        expected.setText(TMeasHeader::Text::Name, grid.cell(TMV::Name, k + 1));
        expected.setText(TMeasHeader::Text::Town, grid.cell(TMV::Town, k + 1));
        FUZZ_CHECK(out.files[k].header.text(TMeasHeader::Text::Name) == expected.text(TMeasHeader::Text::Name));
        FUZZ_CHECK(out.files[k].header.text(TMeasHeader::Text::Town) == expected.text(TMeasHeader::Text::Town));
    }
    return 0;
}
