#include "ui/WindowPrinting.h"

#include "common/Prompter.h"
#include "common/TextGrid.h"
#include "ui/FontRecords.h"
#include "ui/PlotPicture.h"
#include "ui/PrintPainter.h"
#include "ui/StringGrid.h"

#include <QImage>
#include <QPrinter>

namespace WindowPrinting {

namespace {

// A job the printer did not take (a file that cannot be written, a printer
// that refuses): said, so that nothing looks printed that was not.
bool jobDone(const Outcome<int> &printed)
{
    if (!printed) {
        Prompter::instance().showMessage(printed.failure().text);
        return false;
    }
    return printed.value() > 0;
}

} // namespace

bool PrintTableGrid(QPrinter &printer, const PrintLayout::Grid &grid, const TFontRecord &font)
{
    if (!Prompter::instance().printDialog(printer, false)) {
        return false;
    }
    return jobDone(PrintPainter::printTable(printer, grid, font));
}

bool PrintTableGrid(QPrinter &printer, const StringGrid &grid)
{
    return PrintTableGrid(printer, tableGrid(grid), tableFont(grid));
}

PrintLayout::Grid tableGrid(const StringGrid &grid)
{
    PrintLayout::Grid g;
    g.texts = grid.grid();
    const int cols = g.texts->colCount();
    const int rows = g.texts->rowCount();
    g.colWidths.reserve(cols);
    for (int c = 0; c < cols; ++c) {
        g.colWidths.append(grid.columnWidth(c));
    }
    g.rowHeights.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        g.rowHeights.append(grid.rowHeight(r));
    }
    g.gridLines = grid.showGrid();
    g.gridColour = FontRecords::colourValue(grid.palette().color(QPalette::Base));
    return g;
}

TFontRecord tableFont(const StringGrid &grid)
{
    return FontRecords::fromQFont(grid.font(), grid.palette().color(QPalette::Text));
}

bool PrintChart(QPrinter &printer, const QImage &plotPicture)
{
    // One page: no page ranges to choose.
    if (!Prompter::instance().printDialog(printer, false)) {
        return false;
    }
    if (plotPicture.isNull()) {
        return false;
    }
    // The picture passes the clipboard, as copying the plot always does; the
    // print takes it from here rather than reading it back.
    PlotPicture::toClipboard(plotPicture);
    return jobDone(PrintPainter::printChart(printer, plotPicture));
}

} // namespace WindowPrinting
