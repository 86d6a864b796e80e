#include "ui/WindowPrinting.h"

#include "common/Prompter.h"
#include "ui/PlotPicture.h"
#include "ui/PrintPainter.h"

#include <QImage>
#include <QPrinter>

namespace WindowPrinting {

bool PrintTableGrid(QPrinter &printer, const PrintLayout::Grid &grid, const TFontRecord &font)
{
    if (!Prompter::instance().printDialog(printer, false)) {
        return false;
    }
    return PrintPainter::printTable(printer, grid, font);
}

bool PrintChart(QPrinter &printer, const QImage &plotPicture)
{
    if (!Prompter::instance().printDialog(printer, true)) {
        return false;
    }
    if (plotPicture.isNull()) {
        return false;
    }
    // The picture passes the clipboard, as copying the plot always does; the
    // print takes it from here rather than reading it back.
    PlotPicture::toClipboard(plotPicture);
    return PrintPainter::printChart(printer, plotPicture);
}

} // namespace WindowPrinting
