// Constructing and showing the main window with the default plan (offscreen).
#include "BenchSupport.h"

#include "app/AppStart.h"

#include <QApplication>
#include <QFile>

#include <benchmark/benchmark.h>

namespace {

void BM_MainWindow_CreateShow(benchmark::State &state)
{
    BenchFolder folder;
    // The default plan is copied in before any window is built, so every construction finds it in
    // the folder.
    QFile::copy(QStringLiteral(LVX_SOURCE_DIR "/data/Kanaleinteilung/LVXRS232_Kanaele.dat"),
                folder.path() + QStringLiteral("Kanaleinteilung/LVXRS232_Kanaele.dat"));
    for (auto _ : state) {
        // The window is destroyed at the end of each pass, so every iteration builds one anew.
        const std::unique_ptr<QMainWindow> frame = AppStart::createMainWindow();
        frame->show();
        // Lets the events queued by show run within the timed pass.
        QApplication::processEvents();
        benchmark::DoNotOptimize(frame->isVisible());
    }
}
// Five repetitions, of which only the aggregates are reported.
BENCHMARK(BM_MainWindow_CreateShow)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
