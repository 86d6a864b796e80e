// The comparison window on two total scans of the same place (42 921 values
// each): reading both and building the two curves and their difference in the
// core, against reading the same two files with plain file calls and decoding
// their levels in one loop (target: within 3×); and "Start Anzeige" in the
// window, plot drawn, against setting the same points into the same plot
// with one bulk call per series and drawing it (target: within 1.5×).
#include "BenchSupport.h"
#include "TotalScan.h"

#include "app/AppStart.h"
#include "common/Prompter.h"
#include "evaluation/Unit_MoreGraph.h"
#include "evaluation/core/PointComparison.h"
#include "ui/CheckListBox.h"
#include "ui/MainWindowServices.h"
#include "ui/SpectrumPlot.h"

#include <QApplication>
#include <QFile>

#include <benchmark/benchmark.h>

namespace {

// The scan of TotalScan, and the same place measured again with other levels.
struct TwoScans
{
    TotalScan first;
    QString second = first.folder.path() + QStringLiteral("Messdaten/scan0002.mwd");
    bool ok = false;

    TwoScans()
    {
        Outcome<TMeasFile> read = TGA::readMeasFile(first.path);
        if (!read) {
            return;
        }
        TMeasFile &file = *read;
        file.header.setText(TMeasHeader::Text::Name, QStringLiteral("GESAMT-SCAN 2"));
        for (TMeasValue &v : file.values) {
            v.level = static_cast<std::uint16_t>(250 + (v.frequency * 7) % 500);
        }
        ok = MFFM::WriteCardMeasFile(second, file.header, file.values).ok();
    }
    QStringList paths() const { return {first.path, second}; }
};

// "Öffnen" chooses the two scans; nothing else is asked.
class TwoFilesPrompter : public Prompter
{
public:
    QStringList paths;
    Button message(const QString &, const QString &, Buttons, Icon) override { return Ok; }
    bool runFileDialog(FileDialog &dialog) override
    {
        dialog.fileNames = paths;
        dialog.fileName = paths.value(0);
        return true;
    }
    QString chooseFolder(const QString &, const QString &) override { return QString(); }
};

// Both files read with plain file calls, their frequencies and levels decoded
// into the numbers a plot takes, in one loop per file.
void BM_Compare_Baseline_ReadDecodeTwo(benchmark::State &state)
{
    TwoScans scans;
    if (!scans.ok) {
        state.SkipWithError("second scan not written");
        return;
    }
    for (auto _ : state) {
        double sum = 0;
        for (const QString &path : scans.paths()) {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            const QByteArray all = f.readAll();
            const auto *p = reinterpret_cast<const unsigned char *>(all.constData());
            QVector<double> x, y;
            const qsizetype n = (all.size() - TMeasHeader::Size) / TMeasValue::Size;
            x.reserve(n);
            y.reserve(n);
            for (qsizetype i = 0; i < n; ++i) {
                const unsigned char *r = p + TMeasHeader::Size + i * TMeasValue::Size;
                const int code = r[0] | r[1] << 8;
                const int level = r[2] | r[3] << 8;
                const int offset = std::int16_t(r[4] | r[5] << 8);
                x.append(code / 20.0);
                y.append((level + offset) / 10.0);
            }
            sum += x.back() + y.back();
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Compare_Baseline_ReadDecodeTwo)->Unit(benchmark::kMillisecond);

void BM_Compare_StartAndDifference(benchmark::State &state)
{
    TwoScans scans;
    if (!scans.ok) {
        state.SkipWithError("second scan not written");
        return;
    }
    qsizetype points = 0;
    for (auto _ : state) {
        const auto s = PointComparison::Start(scans.paths(), {true, true});
        if (!s) {
            state.SkipWithError("start refused");
            return;
        }
        const CompareDifference d = PointComparison::Difference(s->curveA, s->curveB, true);
        points = d.difference.size();
        benchmark::DoNotOptimize(points);
    }
    state.counters["difference points"] = double(points);
}
BENCHMARK(BM_Compare_StartAndDifference)->Unit(benchmark::kMillisecond);

struct CompareWindow
{
    TwoScans scans;
    TwoFilesPrompter prompter;
    Prompter::Scoped installed{&prompter};
    const std::unique_ptr<QMainWindow> frame = AppStart::createMainWindow();
    TFormMoreGraph *window = nullptr;

    CompareWindow()
    {
        frame->resize(1800, 1200);
        frame->show();
        window = qobject_cast<TFormMoreGraph *>(MainWindowServices::of(frame.get())->openNewWindow(MainWindowServices::WindowKind::Comparison));
        if (!window || !scans.ok) {
            return;
        }
        window->window()->resize(1800, 1200);
        window->plot()->setFixedSize(1600, 1000);
        QApplication::processEvents();
        prompter.paths = scans.paths();
        window->RxSpeedButton25Click();
        if (auto *list = window->findChild<CheckListBox *>(QStringLiteral("fmgListMP"))) {
            list->setAllChecked(true);
        }
    }
    bool ok() const { return window && scans.ok; }
};

void BM_Compare_Baseline_BulkSetAndReplot(benchmark::State &state)
{
    CompareWindow w;
    if (!w.ok()) {
        state.SkipWithError("window not opened");
        return;
    }
    const auto s = PointComparison::Start(w.scans.paths(), {true, true});
    if (!s) {
        state.SkipWithError("start refused");
        return;
    }
    SpectrumPlot *plot = w.window->plot();
    plot->setFrequencyRange(s->axes.freqMin, s->axes.freqMax);
    plot->setLevelRange(s->axes.levelMin, s->axes.levelMax);
    const QVector<double> xA = s->curveA.x(), yA = s->curveA.y(), xB = s->curveB.x(), yB = s->curveB.y();
    for (auto _ : state) {
        w.window->line1()->setSortedPoints(xA, yA);
        w.window->line2()->setSortedPoints(xB, yB);
        plot->redraw();
    }
}
BENCHMARK(BM_Compare_Baseline_BulkSetAndReplot)->Unit(benchmark::kMillisecond);

void BM_Compare_StartAnzeigeInWindow(benchmark::State &state)
{
    CompareWindow w;
    if (!w.ok()) {
        state.SkipWithError("window not opened");
        return;
    }
    for (auto _ : state) {
        w.window->sgaStartGrapikClick(); // reads both files, sets the curves, replots
    }
    if (SpectrumPlot::pointCount(w.window->line1()) == 0) {
        state.SkipWithError("no curve drawn");
    }
    state.counters["points"] = SpectrumPlot::pointCount(w.window->line1()) + SpectrumPlot::pointCount(w.window->line2());
}
BENCHMARK(BM_Compare_StartAnzeigeInWindow)->Unit(benchmark::kMillisecond);

} // namespace
