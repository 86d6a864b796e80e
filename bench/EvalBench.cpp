// The evaluation of a total scan with plan matching (42 921 values, 4 to
// 2150 MHz, grouped against the installed plan): reading, checking and
// grouping it as a window's "Öffnen" does, and tabulating all its values as
// the table window's "Start Anzeige" does. Baselines: reading the same bytes
// with one plain file read, and formatting the same numbers into a vector of
// rows with plain sprintf.
#include "BenchSupport.h"
#include "TotalScan.h"

#include "common/FileDialog.h"
#include "common/GridTextFile.h"
#include "common/IniSettings.h"
#include "common/TextGrid.h"
#include "evaluation/EvalFormParts.h"
#include "evaluation/core/EvalSelection.h"
#include "evaluation/core/TableSheet.h"
#include "orders/core/MeasCodes.h"
#include "orders/core/OrderBuilder.h"
#include "orders/core/Unit_MakeFileForMMC.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

void BM_Eval_Baseline_ReadBytes(benchmark::State &state)
{
    TotalScan fx;
    for (auto _ : state) {
        QFile f(fx.path);
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(f.readAll());
    }
}
BENCHMARK(BM_Eval_Baseline_ReadBytes)->Unit(benchmark::kMillisecond);

void BM_Eval_ReadCheckGroup(benchmark::State &state)
{
    TotalScan fx;
    for (auto _ : state) {
        const auto s = TGA::loadMeasFile(fx.path, EvalFormParts::askingPlanLookup(fx.dialog, fx.settings));
        if (!s || s->channels.isEmpty()) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(s->channels.size());
    }
}
BENCHMARK(BM_Eval_ReadCheckGroup)->Unit(benchmark::kMillisecond);

void BM_Eval_Baseline_FormatRows(benchmark::State &state)
{
    TotalScan fx;
    const auto s = TGA::loadMeasFile(fx.path, EvalFormParts::askingPlanLookup(fx.dialog, fx.settings));
    for (auto _ : state) {
        QVector<QStringList> rows;
        rows.reserve(s->valueCount());
        char f[32], l[32];
        for (const TEvalChannel &e : s->channels) {
            for (qsizetype i = e.firstValue; i <= e.lastValue; ++i) {
                const TMeasValue &v = s->values[i];
                std::snprintf(f, sizeof f, "%.2f", v.frequency / 20.0);
                std::snprintf(l, sizeof l, "%.0f", (v.level + v.levelOffset) / 10.0);
                rows.append(QStringList{e.name, QString::fromLatin1(f), QString::fromLatin1(l)});
            }
        }
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_Eval_Baseline_FormatRows)->Unit(benchmark::kMillisecond);

// Every channel whole: one row per value, 42 921 rows.
void BM_Eval_TableOfAllRows(benchmark::State &state)
{
    TotalScan fx;
    const auto s = TGA::loadMeasFile(fx.path, EvalFormParts::askingPlanLookup(fx.dialog, fx.settings));
    SelectionInput in;
    in.page = TEvalPage::Channels;
    in.wholeChannels = true;
    in.channelChecked = QVector<bool>(s->channels.size(), true);
    TextGrid grid(TableSheet::kColumns, 1);
    for (auto _ : state) {
        TableSheet::WriteHeaderBlock(s->header, grid);
        TableSheet::BuildTable(*s, in, s->unitItems.first(), grid, nullptr);
        benchmark::DoNotOptimize(grid.rowCount());
    }
    state.counters["rows"] = grid.rowCount();
}
BENCHMARK(BM_Eval_TableOfAllRows)->Unit(benchmark::kMillisecond);

} // namespace
