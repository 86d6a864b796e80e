// The planning-tool import with a table of 200 points × 40 frequencies:
// reading it with TIRFP::readTable (one office start, about 8 200 cell reads
// answered from the block read) against the office's own start, open and one
// block read of the same sheet (target: within 1.5×); and writing the 200
// measurement files of 40 values, each whole-or-nothing and on the disk
// before the import is done, against plain writes of the same bytes followed
// by one sync of them all (target: within 2×). The plain writes without any
// sync show what the syncs cost. A sync waits for whatever else the machine
// writes to the same disk: on a shared machine run with
// --benchmark_enable_random_interleaving and several repetitions.
#include "common/DiskSync.h"
#include "common/TStringAlignGrid.h"
#include "office/OfficeSpreadsheetApp.h"
#include "rfpimport/core/RFPFileNames.h"
#include "rfpimport/core/RFPValueImport.h"
#include "rfpimport/core/Unit_ImportRFP.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kPoints = 200;
constexpr int kFrequencies = 40;

QString mhzText(int f) { return QStringLiteral("%1.25").arg(471 + 8 * f); }

double level(int point, int f) { return 40.0 + (point * 7 + f * 3) % 50 + (point % 4) * 0.25; }

// The table as the planning tool exports it: "Name" in B4, the points from
// B6 down, one column of computed levels per frequency from C on.
QByteArray tableXml()
{
    QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet"><office:body><office:spreadsheet>
<table:table table:name="Werte">
<table:table-row table:number-rows-repeated="3"><table:table-cell/></table:table-row>
)";
    auto text = [](const QString &t) {
        return "<table:table-cell office:value-type=\"string\"><text:p>" + t.toHtmlEscaped().toUtf8()
            + "</text:p></table:table-cell>";
    };
    xml += "<table:table-row><table:table-cell/>" + text(QStringLiteral("Name"));
    for (int f = 0; f < kFrequencies; ++f) {
        xml += text(QStringLiteral("K%1 F:%2 MHz DVB-T R:0 dB (in dbµV/m)").arg(21 + f).arg(mhzText(f)));
    }
    xml += "</table:table-row>\n<table:table-row><table:table-cell/></table:table-row>\n";
    for (int p = 1; p <= kPoints; ++p) {
        xml += "<table:table-row><table:table-cell/>" + text(QStringLiteral("MP %1").arg(p));
        for (int f = 0; f < kFrequencies; ++f) {
            xml += "<table:table-cell office:value-type=\"float\" office:value=\"" + QByteArray::number(level(p, f))
                + "\"/>";
        }
        xml += "</table:table-row>\n";
    }
    xml += "</table:table></office:spreadsheet></office:body></office:document>\n";
    return xml;
}

// The workbook, turned into .xls by the office once per run.
struct RFPWorkbook
{
    SpreadsheetApp::ScopedFactory office{OfficeSpreadsheetApp::factory()};
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("rfp-werte.xls"));
    QString error;

    RFPWorkbook()
    {
        const QString flat = dir.filePath(QStringLiteral("rfp-werte.fods"));
        QFile f(flat);
        const QByteArray xml = tableXml();
        if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size()) {
            error = QStringLiteral("cannot write ") + flat;
            return;
        }
        f.close();
        OfficeSpreadsheetApp app;
        if (!app.Start() || !app.Open(flat) || !app.Save(path) || !app.Quit()) {
            error = app.errorText();
        }
    }
};

RFPWorkbook &workbook()
{
    static RFPWorkbook book;
    return book;
}

void BM_RFP_Baseline_StartOpenBlockRead(benchmark::State &state)
{
    RFPWorkbook &book = workbook();
    for (auto _ : state) {
        OfficeSpreadsheetApp app;
        const bool ok = book.error.isEmpty() && app.Start() && app.Hide()
            && app.Open(book.path, SpreadsheetApp::OpenMode::ReadOnly) && app.Activate(1);
        app.Quit();
        if (!ok) {
            state.SkipWithError((book.error + app.errorText()).toUtf8().constData());
            break;
        }
    }
}
BENCHMARK(BM_RFP_Baseline_StartOpenBlockRead)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_RFP_ReadTable200x40(benchmark::State &state)
{
    RFPWorkbook &book = workbook();
    TStringAlignGrid grid;
    TIRFP::TableList tables;
    tables.names << QStringLiteral("Werte");
    tables.current = 0;
    const TIRFP::ScopedWorkbookPath opened(book.path);
    for (auto _ : state) {
        if (!book.error.isEmpty() || !TIRFP::readTable(grid, tables)) {
            state.SkipWithError("table not read");
            break;
        }
    }
    if (grid.rowCount() != TIRFP::kTitleRows + kPoints || grid.colCount() != TIRFP::kFirstValueCol + kFrequencies) {
        state.SkipWithError("table read incompletely");
    }
}
BENCHMARK(BM_RFP_ReadTable200x40)->Unit(benchmark::kMillisecond)->Iterations(2);

// The import page's snapshot of the same table, every point and frequency
// ticked, files named after the point.
RFPImportSnapshot importSnapshot(const QString &folder)
{
    RFPImportSnapshot s;
    s.gridCols = RFPValueImport::kFirstValueCol + kFrequencies;
    s.grid.resize(RFPValueImport::kFirstPointRow);
    s.grid[0] << QString() << QStringLiteral("Kanalname");
    s.grid[1] << QString() << QStringLiteral("Frequenz in MHz");
    s.grid[2] << QString() << QStringLiteral("Typ");
    s.grid[3] << QString() << QStringLiteral("Reduktion");
    s.grid[4] << QString() << QStringLiteral("Einheit");
    s.grid[5] << QStringLiteral("Index") << QStringLiteral("Messpunktname");
    for (int f = 0; f < kFrequencies; ++f) {
        s.grid[0] << QStringLiteral("K%1").arg(21 + f);
        s.grid[1] << mhzText(f).replace(QLatin1Char('.'), QLatin1Char(','));
        s.grid[2] << QStringLiteral("DVB-T ");
        s.grid[3] << QStringLiteral("0");
        s.grid[4] << QStringLiteral("dbµV/m");
        s.frequencies << f;
    }
    for (int p = 1; p <= kPoints; ++p) {
        QStringList row{QString::number(p), QStringLiteral("MP %1").arg(p)};
        for (int f = 0; f < kFrequencies; ++f) {
            row << QString::number(level(p, f)).replace(QLatin1Char('.'), QLatin1Char(','));
        }
        s.grid << row;
        s.points << p - 1;
    }
    s.tableOpen = true;
    s.nameItems[0] = true;
    s.folder = folder;
    s.today = QDate(2024, 12, 9);
    return s;
}

void clearFolder(const QString &folder)
{
    QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files)) {
        dir.remove(name);
    }
}

// The bytes of the 200 files as the import writes them, made once.
struct ImportedFiles
{
    QTemporaryDir dir;
    QVector<QPair<QString, QByteArray>> files; // name, bytes

    ImportedFiles()
    {
        (void)RFPValueImport::importValues(importSnapshot(dir.path()), RFPFileNames::hooks());
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            f.open(QIODevice::ReadOnly);
            files.append({name, f.readAll()});
        }
        clearFolder(dir.path());
    }
};

ImportedFiles &importedFiles()
{
    static ImportedFiles files;
    return files;
}

// The import's files written plainly into `target`, then synced once when
// `syncOnce` says so; false (the run marked) when that fails.
bool writePlainly(benchmark::State &state, const ImportedFiles &reference, const QTemporaryDir &target, bool syncOnce)
{
    for (const auto &[name, bytes] : reference.files) {
        QFile f(target.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            state.SkipWithError("cannot write");
            return false;
        }
    }
    if (!syncOnce) {
        return true;
    }
    const int folder = ::open(QFile::encodeName(target.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = folder >= 0 && DiskSync::syncFileSystem(folder);
    if (folder >= 0) {
        ::close(folder);
    }
    if (!synced) {
        state.SkipWithError("cannot sync");
    }
    return synced;
}

void plainWrites(benchmark::State &state, bool syncOnce)
{
    ImportedFiles &reference = importedFiles();
    if (reference.files.size() != kPoints) {
        state.SkipWithError("import did not write 200 files");
        return;
    }
    QTemporaryDir target;
    for (auto _ : state) {
        if (!writePlainly(state, reference, target, syncOnce)) {
            return;
        }
        state.PauseTiming();
        clearFolder(target.path());
        state.ResumeTiming();
    }
}

void BM_RFP_Baseline_PlainWrite200Files(benchmark::State &state)
{
    plainWrites(state, false);
}
BENCHMARK(BM_RFP_Baseline_PlainWrite200Files)->Unit(benchmark::kMillisecond);

// The same files written plainly, then synced once: the least a write that
// must be on the disk when it is done can cost.
void BM_RFP_Baseline_Write200FilesSyncOnce(benchmark::State &state)
{
    plainWrites(state, true);
}
BENCHMARK(BM_RFP_Baseline_Write200FilesSyncOnce)->Unit(benchmark::kMillisecond);

void BM_RFP_ImportRFPValues200Files(benchmark::State &state)
{
    ImportedFiles &reference = importedFiles();
    QTemporaryDir target;
    const RFPImportSnapshot snapshot = importSnapshot(target.path());
    const RFPImportHooks hooks = RFPFileNames::hooks();
    for (auto _ : state) {
        const Outcome<RFPValueImport::Result> r = RFPValueImport::importValues(snapshot, hooks);
        if (!r || r->written.size() != kPoints) {
            state.SkipWithError("import did not write 200 files");
            return;
        }
        state.PauseTiming();
        clearFolder(target.path());
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(reference.files.size());
}
BENCHMARK(BM_RFP_ImportRFPValues200Files)->Unit(benchmark::kMillisecond);

} // namespace
