// The graph window on a total scan with plan matching (42 921 values): "Start
// Anzeige" with every channel whole until the plot is drawn, one replot after
// a pan at 1600 × 1000, and the whole mouse-move handler at the last value.
// Baselines in the same run: drawing as many plain vertical lines into an
// image of the plot's size, and a plain loop over the values.
#include "BenchSupport.h"
#include "TotalScan.h"

#include "app/AppStart.h"
#include "evaluation/EvalFormParts.h"
#include "evaluation/Unit_FormGraph.h"
#include "ui/CheckListBox.h"
#include "ui/MainWindowServices.h"
#include "ui/SpectrumPlot.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

struct GraphWindow
{
    TotalScan scan;
    const std::unique_ptr<QMainWindow> frame = AppStart::createMainWindow();
    TFormGraph *graph = nullptr;

    GraphWindow()
    {
        frame->resize(1800, 1200);
        frame->show();
        graph = qobject_cast<TFormGraph *>(MainWindowServices::of(frame.get())->openNewWindow(MainWindowServices::WindowKind::Graph));
        graph->window()->resize(1800, 1200);
        graph->plot()->setFixedSize(1600, 1000);
        QApplication::processEvents();
        graph->LoadMeasFile(scan.path);
        graph->findChild<QCheckBox *>(QStringLiteral("sgaCBalleNamen"))->setChecked(true);
        graph->findChild<QCheckBox *>(QStringLiteral("sgaCBgesKanal"))->setChecked(true);
    }
    bool ok() const { return graph && graph->state() && !graph->state()->channels.isEmpty(); }
};

void BM_Graph_Baseline_PlainLines(benchmark::State &state)
{
    TotalScan scan;
    const auto s = TGA::loadMeasFile(scan.path, EvalFormParts::askingPlanLookup(scan.dialog, scan.settings));
    QImage image(1600, 1000, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(Qt::blue);
        const double scale = 1500.0 / 2150.0;
        for (const TMeasValue &v : s->values) {
            const double x = 50 + v.frequency / 20.0 * scale;
            p.drawLine(QPointF(x, 950), QPointF(x, 950 - (v.level % 800)));
        }
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_Graph_Baseline_PlainLines)->Unit(benchmark::kMillisecond);

void BM_Graph_StartAnzeige(benchmark::State &state)
{
    GraphWindow w;
    if (!w.ok()) {
        state.SkipWithError("load failed");
        return;
    }
    for (auto _ : state) {
        w.graph->sgaStartGrapikClick(); // replots: the plot is drawn into its buffer
        benchmark::DoNotOptimize(SpectrumPlot::pointCount(w.graph->anaLines()));
    }
    state.counters["points"] =
        SpectrumPlot::pointCount(w.graph->anaLines()) + SpectrumPlot::pointCount(w.graph->digiLines());
}
BENCHMARK(BM_Graph_StartAnzeige)->Unit(benchmark::kMillisecond);

void BM_Graph_ReplotAfterPan(benchmark::State &state)
{
    GraphWindow w;
    if (!w.ok()) {
        state.SkipWithError("load failed");
        return;
    }
    w.graph->sgaStartGrapikClick();
    SpectrumPlot *plot = w.graph->plot();
    double shift = 1;
    for (auto _ : state) {
        const SpectrumPlot::Range r = plot->frequencyRange();
        plot->setFrequencyRange(r.lower + shift, r.upper + shift);
        shift = -shift;
        plot->redrawNow();
    }
}
BENCHMARK(BM_Graph_ReplotAfterPan)->Unit(benchmark::kMillisecond);

void BM_Graph_Baseline_ValueLoop(benchmark::State &state)
{
    TotalScan scan;
    const auto s = TGA::loadMeasFile(scan.path, EvalFormParts::askingPlanLookup(scan.dialog, scan.settings));
    const std::uint16_t last = s->values.last().frequency;
    for (auto _ : state) {
        qsizetype found = -1;
        for (qsizetype i = 0; i < s->values.size(); ++i) {
            if (s->values[i].frequency == last) {
                found = i;
                break;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_Graph_Baseline_ValueLoop)->Unit(benchmark::kMicrosecond);

// The whole handler: snap, search to the last value, the three read-outs;
// no replot.
void BM_Graph_MouseMoveAtLastValue(benchmark::State &state)
{
    GraphWindow w;
    if (!w.ok()) {
        state.SkipWithError("load failed");
        return;
    }
    w.graph->sgaStartGrapikClick();
    const double mhz = w.graph->state()->values.last().frequency / 20.0;
    SpectrumPlot *plot = w.graph->plot();
    const QPoint pos(int(plot->pixelOfFrequency(mhz)), plot->plotArea().center().y());
    for (auto _ : state) {
        w.graph->XYPlotMouseMove(pos, true, mhz);
    }
}
BENCHMARK(BM_Graph_MouseMoveAtLastValue)->Unit(benchmark::kMicrosecond);

} // namespace
