// The spreadsheet application: a start with one workbook opened and the
// office ended again; and reading 10 000 filled cells one by one, from the
// block read taken at Activate, against that one block read itself (the
// target: at most three times the block read) and against one round trip
// per cell.
#include "office/OfficeSpreadsheetApp.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRows = 5000; // two columns: 10 000 cells

QString cellAddress(int column, int row)
{
    return QString(QChar(u'A' + column)) + QString::number(row);
}

// One office with the workbook open, shared by the read benchmarks.
struct Workbook
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("zellen.fods"));
    OfficeSpreadsheetApp app;
    bool ready = false;

    Workbook()
    {
        QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet"><office:body><office:spreadsheet>
<table:table table:name="Werte">
)";
        for (int r = 1; r <= kRows; ++r) {
            xml += "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>MP" + QByteArray::number(r)
                + "</text:p></table:table-cell><table:table-cell office:value-type=\"float\" office:value=\""
                + QByteArray::number(40 + r % 50) + "." + QByteArray::number(r % 100)
                + "\"/></table:table-row>\n";
        }
        xml += "</table:table></office:spreadsheet></office:body></office:document>\n";
        QFile f(path);
        ready = f.open(QIODevice::WriteOnly) && f.write(xml) == xml.size();
        f.close();
        ready = ready && app.Start() && app.Open(path);
    }
};

Workbook &workbook()
{
    static Workbook book;
    return book;
}

void BM_Office_StartOpenQuit(benchmark::State &state)
{
    Workbook &book = workbook();
    for (auto _ : state) {
        OfficeSpreadsheetApp app;
        if (!app.Start() || !app.Open(book.path) || !app.Quit()) {
            state.SkipWithError(app.errorText().toUtf8().constData());
            break;
        }
    }
}
BENCHMARK(BM_Office_StartOpenQuit)->Unit(benchmark::kMillisecond)->Iterations(2);

// Baseline: the block read of the used area that Activate takes.
void BM_Office_Baseline_OneBlockRead(benchmark::State &state)
{
    Workbook &book = workbook();
    book.app.setBlockReads(true);
    for (auto _ : state) {
        if (!book.ready || !book.app.Activate(1)) {
            state.SkipWithError("no workbook");
            break;
        }
    }
}
BENCHMARK(BM_Office_Baseline_OneBlockRead)->Unit(benchmark::kMillisecond);

void BM_Office_ReadCells10000(benchmark::State &state)
{
    Workbook &book = workbook();
    book.app.setBlockReads(true);
    QString text;
    for (auto _ : state) {
        if (!book.ready || !book.app.Activate(1)) {
            state.SkipWithError("no workbook");
            break;
        }
        for (int r = 1; r <= kRows; ++r) {
            for (int c = 0; c < 2; ++c) {
                book.app.ReadCell(cellAddress(c, r), text);
                benchmark::DoNotOptimize(text);
            }
        }
    }
}
BENCHMARK(BM_Office_ReadCells10000)->Unit(benchmark::kMillisecond);

void BM_Office_ReadCells10000_OneRoundTripEach(benchmark::State &state)
{
    Workbook &book = workbook();
    book.app.setBlockReads(false);
    QString text;
    for (auto _ : state) {
        if (!book.ready || !book.app.Activate(1)) {
            state.SkipWithError("no workbook");
            break;
        }
        for (int r = 1; r <= kRows; ++r) {
            for (int c = 0; c < 2; ++c) {
                book.app.ReadCell(cellAddress(c, r), text);
                benchmark::DoNotOptimize(text);
            }
        }
    }
    book.app.setBlockReads(true);
}
BENCHMARK(BM_Office_ReadCells10000_OneRoundTripEach)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
