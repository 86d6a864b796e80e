// Judging 1 000 measurement files of 100 values each against the installed
// limit profile, as a check of a day's points does: every file read, its
// plan found (read once for all), its values grouped and judged. Baseline:
// reading the same files with the program's plain reader. The figure is the
// ratio of the two (the target: at most 1,5).
#include "CheckFiles.h"

#include "limits/core/LimitCheck.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kFiles = 1000;
constexpr int kValues = 100;

// The day's points, as the check reads them.
struct CheckFixture : CheckFiles
{
    CheckFixture() : CheckFiles(kFiles, kValues) {}
};

void BM_Limits_Baseline_ReadFiles(benchmark::State &state)
{
    CheckFixture fx;
    for (auto _ : state) {
        qsizetype values = 0;
        for (const QString &path : fx.paths) {
            TMeasFile file;
            if (MFFM::ReadWholeMeasFile(path, file) != MFFM::ReadResult::Ok) {
                state.SkipWithError("read failed");
                return;
            }
            values += file.values.size();
        }
        benchmark::DoNotOptimize(values);
    }
}
BENCHMARK(BM_Limits_Baseline_ReadFiles)->Unit(benchmark::kMillisecond);

void BM_Limits_CheckFiles(benchmark::State &state)
{
    CheckFixture fx;
    for (auto _ : state) {
        const QString plans = fx.folder.path() + QStringLiteral("Kanaleinteilung/");
        // One check of a day's files, as the check window and the command line run it.
        const PlanCache::Run run;
        qsizetype rows = 0;
        for (const QString &path : fx.paths) {
            const Outcome<LimitCheckFile> checked = LimitCheck::CheckFile(path, fx.profile, plans);
            if (!checked || !checked->planFound) {
                state.SkipWithError("check failed");
                return;
            }
            rows += checked->rows.size();
        }
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_Limits_CheckFiles)->Unit(benchmark::kMillisecond);

// The judging alone, the files read beforehand: what the check adds to the
// reading.
void BM_Limits_JudgeReadFiles(benchmark::State &state)
{
    CheckFixture fx;
    const QString plans = fx.folder.path() + QStringLiteral("Kanaleinteilung/");
    QVector<Measurement> files;
    for (const QString &path : fx.paths) {
        files << *LimitCheck::ReadFile(path, plans);
    }
    for (auto _ : state) {
        qsizetype rows = 0;
        for (qsizetype i = 0; i < files.size(); ++i) {
            rows += LimitCheck::Judge(files[i], fx.profile).rows.size();
        }
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_Limits_JudgeReadFiles)->Unit(benchmark::kMillisecond);

} // namespace
