// Loading plus saving a 10 000-row grid text file, against a baseline that
// only reads the same bytes and splits them into lines and fields.
#include "BenchSupport.h"

#include "common/GridTextFile.h"
#include "common/TextGrid.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

// A header line of 12 asterisk-separated fields, then rows numbered from 1, each ending in CRLF;
// the channel is E followed by r % 70, so row 71 gives E1.
QByteArray makeGridFile(int rows)
{
    QByteArray out = "Nr.*Kanal*A/D*Norm*Mitte*Bildträger*Ton 1*Ton 2*Untergrenze*Obergrenze*Offset*Programm\r\n";
    for (int r = 1; r <= rows; ++r) {
        out += QByteArray::number(r) + "*E" + QByteArray::number(r % 70)
               + "*A*PAL*474,00*471,25*476,75*477,00*470,00*478,00*0*Programm " + QByteArray::number(r)
               + "\r\n";
    }
    return out;
}

struct Fixture
{
    BenchFolder folder;
    // Names are appended to folder.path() without a separator, and folder is declared first so it
    // exists when these are built.
    QString in = folder.path() + QStringLiteral("in.dat");
    QString out = folder.path() + QStringLiteral("out.dat");
    Fixture()
    {
        // The 10 000-row input is written once, outside any timing.
        QFile f(in);
        f.open(QIODevice::WriteOnly);
        f.write(makeGridFile(10000));
    }
};

void BM_GridFile_Baseline_ReadSplit(benchmark::State &state)
{
    Fixture fx;
    for (auto _ : state) {
        benchmark::DoNotOptimize(readSplitWrite(fx.in, fx.out));
    }
}
BENCHMARK(BM_GridFile_Baseline_ReadSplit)->Unit(benchmark::kMillisecond);

void BM_GridFile_LoadSave(benchmark::State &state)
{
    Fixture fx;
    for (auto _ : state) {
        // A new grid each pass, with 12 columns as in the header line, so each pass starts empty.
        TextGrid grid(12, 2);
        GridTextFile::load(fx.in, grid);
        GridTextFile::save(fx.out, grid);
        benchmark::DoNotOptimize(grid.rowCount());
    }
}
BENCHMARK(BM_GridFile_LoadSave)->Unit(benchmark::kMillisecond);

} // namespace
