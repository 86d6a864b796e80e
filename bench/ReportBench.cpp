// The acceptance report of 20 points of 100 values each, as the window and
// the command line make it: every file read and judged, the report's content
// built, laid out with the fonts' metrics on the PDF writer, and painted into
// a PDF in memory. Baseline: checking the same files and painting the same
// pages, laid out once beforehand, on the same writer. The figure is the
// ratio of the two (the target: at most 1,5).
#include "CheckFiles.h"

#include "limits/core/LimitCheck.h"
#include "paint/ReportPainter.h"
#include "report/core/AcceptanceReport.h"

#include <QBuffer>
#include <QDate>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kPoints = 20;
constexpr int kValues = 100;

// The PDF writer of the report's files, writing into memory.
struct MemoryPdf
{
    QBuffer buffer;
    std::unique_ptr<QPdfWriter> writer;

    MemoryPdf()
    {
        buffer.open(QIODevice::WriteOnly);
        writer = std::make_unique<QPdfWriter>(&buffer);
        writer->setResolution(ReportPainter::kPdfResolution);
        writer->setTitle(AcceptanceReport::Title());
        writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                          QPageLayout::Millimeter));
    }
};

ReportDocument reportOf(const CheckFiles &fx)
{
    ReportInput in;
    in.profile = fx.profile;
    in.profileName = LimitProfile::NameOf(QStringLiteral("EN 60728-1 Anschlussdose.grw"));
    for (const QString &path : fx.paths) {
        in.points.append(*AcceptanceReport::ReadPoint(path, fx.profile, fx.planFolder()));
    }
    in.fields = ReportFields::Proposed(in.points.first().measurement.header, QDate(2024, 2, 3));
    return AcceptanceReport::Build(in);
}

CheckFiles &points()
{
    static CheckFiles fx(kPoints, kValues);
    return fx;
}

void BM_Report_Baseline_CheckAndPaintPages(benchmark::State &state)
{
    CheckFiles &fx = points();
    QVector<ReportPage> pages;
    {
        MemoryPdf pdf;
        pages = ReportPainter::layout(reportOf(fx), *pdf.writer);
    }
    for (auto _ : state) {
        qsizetype rows = 0;
        for (const QString &path : fx.paths) {
            rows += LimitCheck::CheckFile(path, fx.profile, fx.planFolder())->rows.size();
        }
        MemoryPdf pdf;
        if (!ReportPainter::paintPages(*pdf.writer, pages)) {
            state.SkipWithError("painting failed");
            return;
        }
        benchmark::DoNotOptimize(rows);
        benchmark::DoNotOptimize(pdf.buffer.size());
    }
    state.counters["pages"] = double(pages.size());
}
BENCHMARK(BM_Report_Baseline_CheckAndPaintPages)->Unit(benchmark::kMillisecond);

void BM_Report_TwentyPoints(benchmark::State &state)
{
    CheckFiles &fx = points();
    qsizetype pageCount = 0;
    for (auto _ : state) {
        MemoryPdf pdf;
        const QVector<ReportPage> pages = ReportPainter::layout(reportOf(fx), *pdf.writer);
        if (!ReportPainter::paintPages(*pdf.writer, pages)) {
            state.SkipWithError("painting failed");
            return;
        }
        pageCount = pages.size();
        benchmark::DoNotOptimize(pdf.buffer.size());
    }
    state.counters["pages"] = double(pageCount);
}
BENCHMARK(BM_Report_TwentyPoints)->Unit(benchmark::kMillisecond);

} // namespace
