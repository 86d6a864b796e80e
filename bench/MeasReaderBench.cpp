// Reading measurement files through the one reader that every consumer uses
// (regular files only, the header first, the count held against the size,
// never more than the announced values), against the plain read of the same
// bytes with the header's check: open, read 512 bytes, check the version,
// read the values' bytes. The figure is the ratio (the target: at most 1,5),
// for a day's 1 000 files of 100 values and for one scan of 65 536 values.
#include "BenchSupport.h"

#include "measurement/core/Measurement.h"
#include "orders/core/MeasCodes.h"
#include "orders/core/Unit_MakeFileForMMC.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct ReadFixture
{
    BenchFolder folder;
    QStringList paths;

    ReadFixture(int files, int values)
    {
        TMeasHeader h = MFFM::ResetMeasHeader();
        h.setDeviceCode(1);
        h.setStoredLevelUnit(1);
        h.setMode(MeasCodes::kModeSingleValues);
        h.setValueCount(std::uint32_t(values));
        h.setStatusBits(MeasCodes::kMeasuredBit);
        QVector<TMeasValue> v(values);
        for (int k = 0; k < values; ++k) {
            v[k].frequency = std::uint16_t(1000 + k);
            v[k].level = std::uint16_t(400 + k % 300);
            v[k].channelRow = std::uint8_t(1 + k % 200);
        }
        for (int i = 1; i <= files; ++i) {
            const QString path = folder.path() + QStringLiteral("Messdaten/m") + QString::number(i) + QStringLiteral(".mwd");
            MFFM::WriteCardMeasFile(path, h, v).ok();
            paths << path;
        }
    }
};

// The plain read: what any reader of these files must do at least: open,
// the header read and checked, the values' bytes read into memory of their own.
qint64 plainRead(const QString &path)
{
    QByteArray buffer;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    char header[512];
    qint64 values = -1;
    if (::read(fd, header, sizeof header) == sizeof header && header[0] == 1) {
        const std::uint32_t count = std::uint8_t(header[476]) | std::uint8_t(header[477]) << 8
                                    | std::uint8_t(header[478]) << 16 | std::uint32_t(std::uint8_t(header[479])) << 24;
        buffer.resize(qsizetype(count) * 8);
        values = ::read(fd, buffer.data(), size_t(buffer.size())) / 8;
    }
    ::close(fd);
    return values;
}

void runPlain(benchmark::State &state, const ReadFixture &fx)
{
    for (auto _ : state) {
        qint64 values = 0;
        for (const QString &path : fx.paths) {
            values += plainRead(path);
        }
        benchmark::DoNotOptimize(values);
    }
}

void runReader(benchmark::State &state, const ReadFixture &fx)
{
    for (auto _ : state) {
        qint64 values = 0;
        for (const QString &path : fx.paths) {
            const Outcome<Measurement> m = MeasReader::read(path);
            if (!m) {
                state.SkipWithError("read failed");
                return;
            }
            values += m->values.size();
        }
        benchmark::DoNotOptimize(values);
    }
}

void BM_MeasRead_Baseline_Plain1000Files(benchmark::State &state)
{
    const ReadFixture fx(1000, 100);
    runPlain(state, fx);
}
BENCHMARK(BM_MeasRead_Baseline_Plain1000Files)->Unit(benchmark::kMillisecond);

void BM_MeasRead_Reader1000Files(benchmark::State &state)
{
    const ReadFixture fx(1000, 100);
    runReader(state, fx);
}
BENCHMARK(BM_MeasRead_Reader1000Files)->Unit(benchmark::kMillisecond);

void BM_MeasRead_Baseline_PlainScan(benchmark::State &state)
{
    const ReadFixture fx(1, 65536);
    runPlain(state, fx);
}
BENCHMARK(BM_MeasRead_Baseline_PlainScan)->Unit(benchmark::kMicrosecond);

void BM_MeasRead_ReaderScan(benchmark::State &state)
{
    const ReadFixture fx(1, 65536);
    runReader(state, fx);
}
BENCHMARK(BM_MeasRead_ReaderScan)->Unit(benchmark::kMicrosecond);

} // namespace
