// Writing and reading back 1 000 measurement files of 2 000 values each, the
// files of a large order, against a baseline that writes and reads the same
// bytes with plain file calls. A card file counts as written once it is
// synced to its device, so the baseline syncs each file too. The figure is
// the ratio of the two.
#include "BenchSupport.h"

#include "orders/core/Unit_MakeFileForMMC.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

constexpr int kFiles = 1000;
constexpr int kValues = 2000;

struct CardFixture
{
    BenchFolder folder;
    QStringList paths;
    TMeasHeader header = MFFM::ResetMeasHeader();
    QVector<TMeasValue> values;
    QByteArray bytes; // the same file as plain bytes, for the baseline

    CardFixture()
    {
        for (int i = 1; i <= kFiles; ++i) {
            paths << folder.path() + MFFM::MakeCardFileName(i, QStringLiteral("skmw")) + QStringLiteral(".mwd");
        }
        header.setText(TMeasHeader::Text::Name, QStringLiteral("Rathaus"));
        header.setValueCount(kValues);
        values.resize(kValues);
        for (int i = 0; i < kValues; ++i) {
            values[i].frequency = static_cast<quint16>(9400 + i);
            values[i].levelOffset = -30;
            values[i].normCode = 5;
            values[i].channelRow = static_cast<quint8>(i / 160 + 1);
        }
        bytes = header.bytes();
        for (const TMeasValue &v : values) {
            bytes += v.toBytes();
        }
    }
};

void BM_CardFiles_Baseline_PlainWriteRead(benchmark::State &state)
{
    CardFixture fx;
    for (auto _ : state) {
        for (const QString &path : fx.paths) {
            QFile f(path);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(fx.bytes);
            f.flush();
            ::fsync(f.handle());
        }
        qint64 total = 0;
        for (const QString &path : fx.paths) {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            total += f.readAll().size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * 2 * kFiles * fx.bytes.size());
}
BENCHMARK(BM_CardFiles_Baseline_PlainWriteRead)->Unit(benchmark::kMillisecond);

void BM_CardFiles_WriteReadMeasFiles(benchmark::State &state)
{
    CardFixture fx;
    for (auto _ : state) {
        for (const QString &path : fx.paths) {
            if (!MFFM::WriteCardMeasFile(path, fx.header, fx.values).ok()) {
                state.SkipWithError("write failed");
                return;
            }
        }
        qint64 total = 0;
        TMeasFile file;
        for (const QString &path : fx.paths) {
            if (MFFM::ReadWholeMeasFile(path, file) != MFFM::ReadResult::Ok) {
                state.SkipWithError("read failed");
                return;
            }
            total += file.values.size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * 2 * kFiles * fx.bytes.size());
}
BENCHMARK(BM_CardFiles_WriteReadMeasFiles)->Unit(benchmark::kMillisecond);

} // namespace
