// Saving a grid of 100 000 cells as a spreadsheet file, against a baseline
// that writes the same bytes straight from the grid with plain file calls
// (fopen, fwrite per field, fclose) and no records kept in memory.
#include "BenchSupport.h"

#include "common/TextGrid.h"
#include "common/Win1252.h"
#include "protocols/core/XLSfile.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Ten columns by ten thousand rows give the 100 000 cells; row 0 holds the column titles.
constexpr int kCols = 10;
constexpr int kRows = 10000;

void fillGrid(TextGrid &grid)
{
    // The cell writes are bracketed by beginUpdate and endUpdate so the grid takes them as one
    // batch.
    grid.beginUpdate();
    for (int c = 0; c < kCols; ++c) {
        grid.setCell(c, 0, QStringLiteral("Spalte %1 dBµV").arg(c));
    }
    for (int r = 1; r < kRows; ++r) {
        grid.setCell(0, r, QString::number(r));
        // With r = 1 and c = 4, (10 + 4) % 7 is 0, so that cell stays empty.
        for (int c = 1; c < kCols; ++c) {
            // Level texts as the table window shows them; every seventh cell empty.
            grid.setCell(c, r, (r * kCols + c) % 7 == 0 ? QString() : QStringLiteral("%1,%2").arg(40 + r % 50).arg(c));
        }
    }
    grid.endUpdate();
}

// The grid is filled once per benchmark, outside the timed loop.
struct Fixture
{
    BenchFolder folder;
    TextGrid grid{kCols, kRows};
    QString path = folder.path() + QStringLiteral("Messdaten/Protokoll.xls");
    Fixture() { fillGrid(grid); }
};

// Writes the word low byte first, so 0x0809 goes out as 09 08.
void putWord(std::FILE *f, std::uint16_t w)
{
    const unsigned char b[2] = {static_cast<unsigned char>(w & 0xFF), static_cast<unsigned char>(w >> 8)};
    std::fwrite(b, 1, 2, f);
}

void BM_Xls_Baseline_PlainFileCalls(benchmark::State &state)
{
    Fixture fx;
    const QByteArray name = QFile::encodeName(fx.path);
    for (auto _ : state) {
        std::FILE *f = std::fopen(name.constData(), "wb");
        putWord(f, 0x0809);
        putWord(f, 6);
        putWord(f, 0);
        putWord(f, 0x10);
        putWord(f, 0);
        putWord(f, 0x0000);
        putWord(f, 8);
        // Four words making the body of the record announced just above with length 8.
        for (std::uint16_t w : {0, 1000, 0, 100}) {
            putWord(f, w);
        }
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kCols; ++c) {
                // Cut to 255 bytes because the text length must fit the single byte in head[3].
                const QByteArray text = Win1252::encode(fx.grid.cell(c, r)).left(255);
                putWord(f, 0x0004);
                // The length covers row and column (4 bytes), the 4-byte head and the text; "41,3"
                // gives 8 + 4 = 12.
                putWord(f, static_cast<std::uint16_t>(8 + text.size()));
                putWord(f, static_cast<std::uint16_t>(r));
                putWord(f, static_cast<std::uint16_t>(c));
                const unsigned char head[4] = {0, 0, 1, static_cast<unsigned char>(text.size())};
                std::fwrite(head, 1, 4, f);
                std::fwrite(text.constData(), 1, size_t(text.size()), f);
            }
        }
        putWord(f, 0x000A);
        putWord(f, 0);
        std::fclose(f);
    }
    // Each pass counts as 100 000 items, one per cell.
    state.SetItemsProcessed(state.iterations() * kCols * kRows);
}
BENCHMARK(BM_Xls_Baseline_PlainFileCalls)->Unit(benchmark::kMillisecond);

void BM_Xls_WriteGrid(benchmark::State &state)
{
    Fixture fx;
    // One writer object is reused for every pass.
    TXLSfile xls;
    for (auto _ : state) {
        if (!WriteGridAsXls(fx.grid, fx.path, xls)) {
            state.SkipWithError("write failed");
            // Stops timing at the first failed write; the item count still uses the passes that
            // ran.
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kCols * kRows);
}
BENCHMARK(BM_Xls_WriteGrid)->Unit(benchmark::kMillisecond);

} // namespace
