// Judging 1 000 measurement files of 100 values each against the installed
// limit profile, as a check of a day's points does: every file read, its
// plan found (read once for all), its values grouped and judged. Baseline:
// reading the same files with the program's plain reader. The figure is the
// ratio of the two (the target: at most 1,5).
#include "BenchSupport.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/GermanFormat.h"
#include "common/GridTextFile.h"
#include "common/TextGrid.h"
#include "limits/core/LimitCheck.h"
#include "limits/core/LimitProfile.h"
#include "orders/core/MeasCodes.h"
#include "orders/core/Unit_MakeFileForMMC.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

constexpr int kFiles = 1000;
constexpr int kValues = 100;

struct CheckFixture
{
    BenchFolder folder;
    QStringList paths;
    LimitProfile profile;

    CheckFixture()
    {
        const QString planPath = folder.path() + QStringLiteral("Kanaleinteilung/LVXRS232_Kanaele.dat");
        QFile::copy(QStringLiteral(LVX_SOURCE_DIR "/data/Kanaleinteilung/LVXRS232_Kanaele.dat"), planPath);
        profile = *LimitProfile::Read(
            QStringLiteral(LVX_SOURCE_DIR "/data/Grenzwerte/EN 60728-1 Anschlussdose.grw"));
        TextGrid plan(TKE::PlanColumns, 1);
        GridTextFile::load(planPath, plan);

        // The values a channel order of the plan gives: picture carrier and
        // sound carrier 1 of analog channels, the centre of digital ones.
        QVector<TMeasValue> values;
        for (int row = 1; row < plan.rowCount() && values.size() < kValues; ++row) {
            const bool digital = plan.cell(TKE::ColKind, row) == QLatin1String("D");
            const int columns[] = {digital ? TKE::ColCentreFreq : TKE::ColPictureCarrier,
                                   digital ? -1 : TKE::ColSoundCarrier1};
            for (const int col : columns) {
                double mhz = 0;
                if (col < 0 || values.size() == kValues || !GermanFormat::toDouble(plan.cell(col, row), &mhz)) {
                    continue;
                }
                TMeasValue v;
                v.frequency = std::uint16_t(MeasCodes::frequencyCode(mhz));
                double offset = 0;
                GermanFormat::toDouble(plan.cell(TKE::ColLevelOffset, row), &offset);
                v.levelOffset = MeasCodes::levelOffsetTenths(offset);
                const QString kind = plan.cell(TKE::ColKind, row);
                v.normCode = std::uint8_t(MFFM::NormCode(kind.isEmpty() ? QChar() : kind.at(0),
                                                         plan.cell(TKE::ColNorm, row)));
                v.channelRow = std::uint8_t(row);
                values << v;
            }
        }
        TMeasHeader h = MFFM::ResetMeasHeader();
        h.setText(TMeasHeader::Text::PlanName, QStringLiteral("LVXRS232_Kanaele.dat"));
        h.setDeviceCode(1);
        h.setFrequencyUnit(MeasCodes::kUnitMHz);
        h.setStoredLevelUnit(1);
        h.setOrderedLevelUnit(1);
        h.setMode(MeasCodes::kModeSingleValues);
        h.setValueCount(std::uint32_t(values.size()));
        h.setStatusBits(MeasCodes::kMeasuredBit);
        for (int i = 1; i <= kFiles; ++i) {
            h.setText(TMeasHeader::Text::Name, QStringLiteral("Punkt ") + QString::number(i));
            for (qsizetype k = 0; k < values.size(); ++k) {
                values[k].level = std::uint16_t(400 + (i * 7 + k * 13) % 450);
            }
            const QString path = folder.path() + QStringLiteral("Messdaten/")
                                 + MFFM::MakeCardFileName(i, QStringLiteral("skmw")) + QStringLiteral(".mwd");
            MFFM::WriteMeasFile(path, h, values);
            paths << path;
        }
    }
};

void BM_Limits_Baseline_ReadFiles(benchmark::State &state)
{
    CheckFixture fx;
    for (auto _ : state) {
        qsizetype values = 0;
        for (const QString &path : fx.paths) {
            TMeasFile file;
            if (MFFM::ReadWholeMeasFile(path, file, false) != MFFM::ReadResult::Ok) {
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
