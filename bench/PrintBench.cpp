// Printing a protocol of 53 columns × 500 rows into a PDF at 1200 dpi: laid
// out and painted, against painting the same texts and rectangles at
// positions computed beforehand, on the same kind of printer.
#include "common/TStringAlignGrid.h"
#include "protocols/core/PrintLayout.h"
#include "ui/FontRecords.h"
#include "ui/PrintPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Data goes in columns 1..kCols and rows 1..kRows, which is why the grid is given kCols + 1
// columns and kRows + 1 rows.
constexpr int kCols = 53;
constexpr int kRows = 500;

// Full page with zero margins lets both benchmarks work from the same page geometry at 1200 dpi on
// A4.
void pdfPrinter(QPrinter &printer, const QString &path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(1200);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// A filled protocol: a point name, a date and levels, in two fonts.
struct Protocol
{
    // Holds the PDFs that the benchmarks write, and is removed together with the Protocol.
    QTemporaryDir dir;
    TStringAlignGrid grid;

    Protocol()
    {
        grid.beginUpdate();
        grid.setColCount(kCols + 1);
        grid.setRowCount(kRows + 1);
        TFontRecord font;
        font.name = QStringLiteral("DejaVu Sans");
        font.setSize(9);
        grid.setGridFont(font);
        TFontRecord bold = font;
        bold.style = TFontRecord::kBold;
        for (int c = 1; c <= kCols; ++c) {
            // The first column is 120 wide for the point names, and each level column is 40.
            grid.setColWidth(c, c == 1 ? 120 : 40);
        }
        for (int r = 1; r <= kRows; ++r) {
            grid.setRowHeight(r, 18);
            grid.setCell(1, r, QStringLiteral("Messpunkt Größe %1").arg(r));
            grid.setCellFont(1, r, bold);
            for (int c = 2; c <= kCols; ++c) {
                // Levels run from 40 to 89; row 3, column 20 gives 40 + 60 % 50 = 50.
                grid.setCell(c, r, QString::number(40 + (r * c) % 50));
            }
        }
        grid.endUpdate();
    }
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }
};

// The least a print does: each rectangle filled and outlined, each text
// drawn at its place, one page after the other.
void paintPlain(QPrinter &printer, const QVector<PrintLayout::Page> &pages)
{
    QPainter painter(&printer);
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            printer.newPage();
        }
        for (const auto &b : pages[i].boxes) {
            // Boxes come as left/top/right/bottom, so width and height are the differences; the
            // outline is drawn one pixel smaller so that a one-pixel pen stays inside the filled
            // area.
            const QRect r(b.rect.left, b.rect.top, b.rect.right - b.rect.left, b.rect.bottom - b.rect.top);
            painter.fillRect(r, Qt::white);
            painter.setPen(QPen(Qt::black, 1));
            painter.drawRect(r.adjusted(0, 0, -1, -1));
        }
        // An ascent of 0 means no font is set yet on this page, so the first text always sets its
        // font.
        TFontRecord current;
        int ascent = 0;
        for (const auto &t : pages[i].texts) {
            // The font is changed only when a text's font differs from the last one, which keeps
            // font and metrics lookups out of runs of same-font texts.
            if (ascent == 0 || !(t.font == current)) {
                current = t.font;
                painter.setFont(FontRecords::toQFont(t.font));
                ascent = painter.fontMetrics().ascent();
            }
            // The layout's y is the text's top, and QPainter::drawText places the baseline at y,
            // so the ascent is added.
            painter.drawText(t.x, t.y + ascent, t.text);
        }
    }
}

void BM_Print_Baseline_PaintPrecomputed(benchmark::State &state)
{
    Protocol protocol;
    QVector<PrintLayout::Page> pages;
    {
        QPrinter printer(QPrinter::HighResolution);
        pdfPrinter(printer, protocol.path("layout.pdf"));
        pages = PrintLayout::PrintProtocolGrid(PrintLayout::protocolGrid(protocol.grid),
                                               PrintPainter::geometry(printer), PrintPainter::textHeight(&printer));
    }
    for (auto _ : state) {
        // A new printer in each round makes each round write a whole PDF from its start.
        QPrinter printer(QPrinter::HighResolution);
        pdfPrinter(printer, protocol.path("plain.pdf"));
        paintPlain(printer, pages);
    }
    state.counters["pages"] = double(pages.size());
}
BENCHMARK(BM_Print_Baseline_PaintPrecomputed)->Unit(benchmark::kMillisecond);

void BM_Print_ProtocolLayoutAndPaint(benchmark::State &state)
{
    Protocol protocol;
    int pages = 0;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        pdfPrinter(printer, protocol.path("protocol.pdf"));
        // The page count from the last round is kept for the counter, so it can be compared with
        // the baseline's.
        pages = PrintPainter::printProtocol(printer, protocol.grid).value();
    }
    state.counters["pages"] = double(pages);
}
BENCHMARK(BM_Print_ProtocolLayoutAndPaint)->Unit(benchmark::kMillisecond);

} // namespace
