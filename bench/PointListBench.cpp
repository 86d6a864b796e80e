// Opening plus saving a measurement point list of 10 000 entries through TMV
// (file dialogs answered at once), against a baseline that only reads the same
// bytes, splits them into lines and fields and writes them back.
#include "BenchSupport.h"

#include "common/FileDialog.h"
#include "common/Prompter.h"
#include "common/TextGrid.h"
#include "points/PointListDialogs.h"
#include "points/core/Unit_Messpunktverwaltung.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

// Each entry is one CRLF-ended line of ten asterisk-separated fields, matching the header's ten;
// entry 1234, for example, gets 234 (1234 % 1000), 34 (1234 % 50) and 11234 (10000 + 1234 % 89999)
// in its fourth to sixth fields.
QByteArray makePointList(int entries)
{
    QByteArray out = "Index*Messpunkt - Name********\r\n";
    for (int i = 1; i <= entries; ++i) {
        const QByteArray n = QByteArray::number(i);
        // The literal is split after the hex escape because a hex escape takes every hex digit
        // that follows it, and the next letter is one.
        out += n + "*Messpunkt " + n + "*Hauptstra\xdf" "e*" + QByteArray::number(i % 1000) + "*"
               + QByteArray::number(i % 50) + "*" + QByteArray::number(10000 + i % 89999)
               + "*M\xfcnchen*Keller, Hausanschluss rechts*Erika*Mustermann\r\n";
    }
    return out;
}

// Answers every file dialog with one path.
class FixedPathPrompter : public Prompter
{
public:
    // Set by the benchmark before each dialog runs, so the open and save dialogs are each given
    // their own path.
    QString path;
    // Every message box is answered with Ok, so no message can stop the timed loop.
    Button message(const QString &, const QString &, Buttons, Icon) override { return Ok; }
    bool runFileDialog(FileDialog &dialog) override
    {
        // Writing fileName and returning true makes the dialog look accepted with that path.
        dialog.fileName = path;
        return true;
    }
    QString chooseFolder(const QString &, const QString &) override { return QString(); }
};

struct Fixture
{
    BenchFolder folder;
    QString in = folder.path() + QStringLiteral("Messpunktverwaltung/in.mv1");
    QString out = folder.path() + QStringLiteral("Messpunktverwaltung/out.mv1");
    // The list is written once, and the QFile closes as the constructor ends, before any benchmark
    // reads the file.
    Fixture()
    {
        QFile f(in);
        f.open(QIODevice::WriteOnly);
        f.write(makePointList(10000));
    }
};

void BM_PointList_Baseline_ReadSplit(benchmark::State &state)
{
    Fixture fx;
    for (auto _ : state) {
        // DoNotOptimize keeps the result in use, so the call cannot be dropped from the loop.
        benchmark::DoNotOptimize(readSplitWrite(fx.in, fx.out));
    }
}
BENCHMARK(BM_PointList_Baseline_ReadSplit)->Unit(benchmark::kMillisecond);

void BM_PointList_OpenSave(benchmark::State &state)
{
    Fixture fx;
    FixedPathPrompter prompter;
    {
        // The inner braces limit the installed prompter and both dialogs to the measured part,
        // ending them before the size check below.
        const Prompter::Scoped installed(&prompter);
        FileDialog open;
        FileDialog save(FileDialog::Kind::Save);
        for (auto _ : state) {
            TextGrid grid;
            QString label;
            // The prompter answers any dialog with whatever path holds, so it must point at the
            // input before opening and at the output before saving.
            prompter.path = fx.in;
            PointListDialogs::OpenList(open, fx.folder.path(), label, grid);
            prompter.path = fx.out;
            PointListDialogs::SaveList(open, save, label, grid, fx.folder.path());
            benchmark::DoNotOptimize(grid.rowCount());
        }
    }
    // Only the sizes are compared, after the last round, so two lists with equal sizes but
    // different content would pass.
    if (QFile(fx.out).size() != QFile(fx.in).size()) {
        state.SkipWithError("the saved list differs in size from the opened one");
    }
}
BENCHMARK(BM_PointList_OpenSave)->Unit(benchmark::kMillisecond);

} // namespace
