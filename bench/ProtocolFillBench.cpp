// "Start Anzeige" over 500 measurement files of 100 values each, one plan:
// a design of 3 point and 50 channel variables running right, filled in the
// core with the fixed-pitch measurer, against reading the same files whole
// (the least any filling does). Beside them the same "Start Anzeige" clicked
// on the protocol page, measuring with the screen's fonts and showing the grid.
#include "BenchSupport.h"

#include "app/AppStart.h"
#include "common/FileDialog.h"
#include "common/GermanFormat.h"
#include "common/Prompter.h"
#include "common/TStringAlignGrid.h"
#include "common/TextGrid.h"
#include "orders/core/Unit_MakeFileForMMC.h"
#include "protocols/core/ProtocolFill.h"
#include "protocols/core/ProtocolVariables.h"
#include "protocols/TPageErstellMessprotokoll.h"
#include "protocols/core/TProtocolDesign.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QFile>

#include <QApplication>
#include <QDir>

#include <benchmark/benchmark.h>

namespace {

// Fifty channel variables read from a plan of 100 channels, in each of the 500 files of 100
// values.
constexpr int kFiles = 500;
constexpr int kValues = 100;
constexpr int kChannels = 50;

// A plan of 100 analog channels 8 MHz apart from 470 MHz.
QByteArray planText()
{
    QByteArray plan = "Nr*Kanal*Art*Norm*Mitte*Bild*Ton1*Ton2*Unten*Oben*Pegel*Programm\r\n";
    for (int r = 1; r <= kValues; ++r) {
        const double lower = 470 + (r - 1) * 8;
        // QString::arg replaces both %1 placeholders with r; row 2, for example, has its lower
        // edge at 478, centre 482, picture 479.25, sounds 484.75 and 485, upper edge 486.
        plan += QStringLiteral("%1*K%1*A*PAL*%2*%3*%4*%5*%6*%7*0*\r\n")
                    .arg(r)
                    .arg(GermanFormat::fixed(lower + 4, 2), GermanFormat::fixed(lower + 1.25, 2),
                         GermanFormat::fixed(lower + 6.75, 2), GermanFormat::fixed(lower + 7, 2),
                         GermanFormat::fixed(lower, 2), GermanFormat::fixed(lower + 8, 2))
                    .toLatin1();
    }
    return plan;
}

struct ProtocolData
{
    BenchFolder folder;
    QStringList paths;
    TProtocolDesign design;

    ProtocolData()
    {
        // The plan is stored under the same name that the headers and the design refer to.
        QFile plan(folder.path() + QStringLiteral("Kanaleinteilung/Bench.dat"));
        plan.open(QIODevice::WriteOnly);
        plan.write(planText());
        plan.close();
        // While the files are written, any path reports 2^40 bytes free, so free room never
        // decides the outcome.
        const MFFM::ScopedFreeSpaceSource roomEnough([](const QString &) { return qint64(1) << 40; });
        for (int i = 0; i < kFiles; ++i) {
            TMeasHeader h = MFFM::ResetMeasHeader();
            h.setText(TMeasHeader::Text::Name, QStringLiteral("Punkt %1").arg(i));
            h.setText(TMeasHeader::Text::Town, QStringLiteral("Ort"));
            h.setText(TMeasHeader::Text::PlanName, QStringLiteral("Bench.dat"));
            h.setStoredLevelUnit(1);
            h.setMode(1);
            h.setFirstFrequency(0);
            h.setLastFrequency(65535);
            QVector<TMeasValue> values(kValues);
            for (int v = 0; v < kValues; ++v) {
                // Frequencies are stored as MHz × 20: value 0 is 471.25 × 20 = 9425, which is
                // channel 1's picture carrier in the plan; value v matches plan row v + 1.
                values[v].frequency = std::uint16_t((471.25 + v * 8) * 20);
                // Levels cycle through 500..799, shifted by one per file.
                values[v].level = std::uint16_t(500 + (i + v) % 300);
            }
            h.setValueCount(kValues);
            const QString path = folder.path() + QStringLiteral("Messdaten/p%1.mwd").arg(i);
            MFFM::WriteCardMeasFile(path, h, values).ok();
            paths << path;
        }

        // Column 0 labels the channel rows, and column 1 holds the variables: point texts in rows
        // 1–3, then one channel text in each of rows 4..53.
        TStringAlignGrid grid(4, kChannels + 5);
        grid.setCell(1, 1, ProtocolVariables::PointText(ProtocolVariables::Right, 0));
        grid.setCell(1, 2, ProtocolVariables::PointText(ProtocolVariables::Right, 5));
        grid.setCell(1, 3, ProtocolVariables::PointText(ProtocolVariables::Right, 8));
        for (int c = 0; c < kChannels; ++c) {
            grid.setCell(0, 4 + c, QStringLiteral("K%1").arg(c + 1));
            grid.setCell(1, 4 + c, ProtocolVariables::ChannelText(ProtocolVariables::Right, c, 2));
        }
        design = TProtocolDesign::fromGrid(grid, QStringLiteral("Bench.dat"));
    }
};

// Built on the first call and shared by the three benchmarks, so the 500 files and the design are
// made once per run.
ProtocolData &data()
{
    static ProtocolData d;
    return d;
}

void BM_ProtocolFill_Baseline_ReadFilesWhole(benchmark::State &state)
{
    ProtocolData &d = data();
    for (auto _ : state) {
        // The values read are summed and passed to DoNotOptimize, so the reads cannot be dropped.
        qsizetype values = 0;
        for (const QString &path : d.paths) {
            TMeasFile file;
            MFFM::ReadWholeMeasFile(path, file);
            values += file.values.size();
        }
        benchmark::DoNotOptimize(values);
    }
}
BENCHMARK(BM_ProtocolFill_Baseline_ReadFilesWhole)->Unit(benchmark::kMillisecond);

void BM_ProtocolFill_Core(benchmark::State &state)
{
    ProtocolData &d = data();
    for (auto _ : state) {
        // A fresh 2 × 2 grid in each round, so every fill starts from the same small grid.
        TStringAlignGrid grid(2, 2);
        TextGrid plan;
        QString planLabel = QStringLiteral("Bench.dat");
        const bool ok = ProtocolFill::FillProtocol(d.design, d.paths, d.folder.path(), grid, plan, planLabel,
                                                   &ProtocolFill::FixedPitchSize).ok();
        // A result counts only with one column per file plus one, and without "-" in the last
        // file's first channel row; break ends the rounds at the first failure.
        if (!ok || grid.colCount() != kFiles + 1 || grid.cell(kFiles, 4) == QLatin1String("-")) {
            state.SkipWithError("filling failed");
            break;
        }
    }
}
BENCHMARK(BM_ProtocolFill_Core)->Unit(benchmark::kMillisecond);

// Answers the page's dialogs: the design file, then every measurement file.
class BenchPrompter : public Prompter
{
public:
    QStringList files;
    QString design;
    Button message(const QString &, const QString &, Buttons, Icon) override { return Ok; }
    bool runFileDialog(FileDialog &dialog) override
    {
        // The multi-select dialog gets every measurement file, with the first one also as
        // fileName; any other dialog gets the design path.
        if (dialog.multiSelect) {
            dialog.fileNames = files;
            dialog.fileName = files.first();
        } else {
            dialog.fileName = design;
        }
        return true;
    }
    QString chooseFolder(const QString &, const QString &) override { return QString(); }
};

void BM_ProtocolFill_Page(benchmark::State &state)
{
    ProtocolData &d = data();
    const QString designPath = d.folder.path() + QStringLiteral("DesignProtokoll/Bench.dpd");
    // mkpath makes sure the design folder exists before the design is written into it.
    QDir().mkpath(d.folder.path() + QStringLiteral("DesignProtokoll"));
    QFile out(designPath);
    out.open(QIODevice::WriteOnly);
    out.write(d.design.toBytes());
    out.close();
    BenchPrompter prompter;
    prompter.files = d.paths;
    prompter.design = designPath;
    {
        const Prompter::Scoped installed(&prompter);
        // Declared after the guard, the window is destroyed before the prompter's scope ends.
        const std::unique_ptr<QMainWindow> window = AppStart::createMainWindow();
        QMainWindow &frame = *window;
        frame.resize(1200, 900);
        frame.show();
        // The page is opened, the design loaded, all points ticked and the files opened once,
        // before timing; the prompter answers each file dialog without blocking.
        frame.findChild<QAction *>(QStringLiteral("Messprotokollerstellen1"))->trigger();
        auto *page = frame.findChild<TPageErstellMessprotokoll *>();
        frame.findChild<QAbstractButton *>(QStringLiteral("empOpenDesign"))->click();
        frame.findChild<QCheckBox *>(QStringLiteral("empAllMP"))->setChecked(true);
        frame.findChild<QAbstractButton *>(QStringLiteral("empOpenFiles"))->click();
        auto *start = frame.findChild<QAbstractButton *>(QStringLiteral("sgaStartGrapik"));
        for (auto _ : state) {
            start->click();
            // Handling the pending events inside each round brings the work that the click queues
            // into the timed part.
            QApplication::processEvents();
        }
        // Only the last round's grid is checked, once the loop is done.
        if (page->protocol()->colCount() != kFiles + 1) {
            state.SkipWithError("filling through the page failed");
        }
    }
}
BENCHMARK(BM_ProtocolFill_Page)->Unit(benchmark::kMillisecond);

} // namespace
