// lvx-mmc-cli export of 1 000 measurement files of 2 000 values each to CSV,
// against a baseline that reads the same files and writes the same CSV bytes
// with plain file calls. The figure is the ratio of the two.
//
// And its peak memory over one file of 1 MB and one of 50 MB, each announcing
// far more values than it holds: the figure is the ratio of the two peaks,
// which stays near 1 when the export holds a piece of a file at a time.
#include "BenchSupport.h"

#include "orders/core/Unit_MakeFileForMMC.h"
#include "support/BigMeasFile.h"
#include "support/ProcessPeak.h"

#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>

namespace {

constexpr int kFiles = 1000;
constexpr int kValues = 2000;

struct ExportFixture
{
    QTemporaryDir dir;
    QStringList args;
    QStringList paths;
    QByteArray csv;

    ExportFixture()
    {
        const QString plan = dir.filePath(QStringLiteral("Bench.dat"));
        QFile p(plan);
        p.open(QIODevice::WriteOnly);
        p.write("Nr.*Kanal*A/D*Norm*Mitte*Bild*T1*T2*U*O*Off*Prog\r\n");
        for (int c = 0; c < 13; ++c) { // 470 .. 574 MHz, 8 MHz each
            const int lo = 470 + 8 * c;
            p.write(QStringLiteral("%1*K%2*D*DVB-T*%3,00****%4,00*%5,00*0*\r\n")
                        .arg(c + 1).arg(21 + c).arg(lo + 4).arg(lo).arg(lo + 8).toLatin1());
        }
        p.close();
        TMeasHeader header = MFFM::ResetMeasHeader();
        header.setText(TMeasHeader::Text::Name, QStringLiteral("Rathaus"));
        header.setText(TMeasHeader::Text::PlanName, QStringLiteral("Bench.dat"));
        header.setDeviceCode(1);
        header.setStoredLevelUnit(1);
        header.setOrderedLevelUnit(1);
        header.setMode(2);
        header.setValueCount(kValues);
        QVector<TMeasValue> values(kValues);
        for (int i = 0; i < kValues; ++i) {
            values[i].frequency = static_cast<quint16>(9400 + i);
            values[i].level = static_cast<quint16>(400 + i % 300);
            values[i].normCode = 5;
            values[i].channelRow = static_cast<quint8>(i / 160 + 1);
        }
        args << QStringLiteral("export") << QStringLiteral("--plan") << plan;
        for (int i = 1; i <= kFiles; ++i) {
            paths << dir.filePath(MFFM::MakeCardFileName(i, QStringLiteral("skmw")) + QStringLiteral(".mwd"));
            MFFM::WriteCardMeasFile(paths.last(), header, values).ok();
        }
        args << paths;
        QProcess cli;
        cli.start(QStringLiteral(LVX_CLI_EXE), args);
        cli.waitForFinished(-1);
        csv = cli.readAllStandardOutput();
    }
};

ExportFixture &fixture()
{
    static ExportFixture fx;
    return fx;
}

void BM_CliExport_Baseline_ReadFilesWriteCsv(benchmark::State &state)
{
    ExportFixture &fx = fixture();
    for (auto _ : state) {
        qint64 read = 0;
        for (const QString &path : fx.paths) {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            read += f.readAll().size();
        }
        QFile out(fx.dir.filePath(QStringLiteral("baseline.csv")));
        out.open(QIODevice::WriteOnly);
        out.write(fx.csv);
        benchmark::DoNotOptimize(read);
    }
    state.counters["csv_bytes"] = double(fx.csv.size());
}
BENCHMARK(BM_CliExport_Baseline_ReadFilesWriteCsv)->Unit(benchmark::kMillisecond);

void BM_CliExport_ThousandFilesToCsv(benchmark::State &state)
{
    ExportFixture &fx = fixture();
    for (auto _ : state) {
        QProcess cli;
        cli.setStandardOutputFile(fx.dir.filePath(QStringLiteral("export.csv")));
        cli.setStandardErrorFile(QProcess::nullDevice());
        cli.start(QStringLiteral(LVX_CLI_EXE), fx.args);
        cli.waitForFinished(-1);
        if (cli.exitCode() != 0) {
            state.SkipWithError("export failed");
        }
    }
}
BENCHMARK(BM_CliExport_ThousandFilesToCsv)->Unit(benchmark::kMillisecond);

// A measurement file of `megabytes` MB of values that announces 100 million.
QString bigFile(const QTemporaryDir &dir, int megabytes)
{
    const QString path = dir.filePath(QStringLiteral("gross%1.mwd").arg(megabytes));
    if (!QFile::exists(path)) {
        writeBigMeasFile(path, megabytes);
    }
    return path;
}

void BM_CliExport_PeakMemory_50MB_Over_1MB(benchmark::State &state)
{
    static QTemporaryDir dir;
    const QString small = bigFile(dir, 1);
    const QString large = bigFile(dir, 50);
    long peakSmall = 0;
    long peakLarge = 0;
    for (auto _ : state) {
        peakSmall = processPeakKb(QStringLiteral(LVX_CLI_EXE), {QStringLiteral("export"), small});
        peakLarge = processPeakKb(QStringLiteral(LVX_CLI_EXE), {QStringLiteral("export"), large});
        if (peakSmall <= 0 || peakLarge <= 0) {
            state.SkipWithError("export failed");
            return;
        }
    }
    state.counters["peak_kb_1MB"] = double(peakSmall);
    state.counters["peak_kb_50MB"] = double(peakLarge);
    state.counters["peak_ratio"] = double(peakLarge) / double(peakSmall);
}
BENCHMARK(BM_CliExport_PeakMemory_50MB_Over_1MB)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
