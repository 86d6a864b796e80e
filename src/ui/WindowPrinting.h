#pragma once

#include "protocols/core/PrintLayout.h"

class QImage;
class QPrinter;

// The prints of the evaluation windows, each after the window's print dialog.
namespace WindowPrinting {

// "Drucken" of the table window: the print dialog `PrintDialog1` (no page
// ranges: the table has one page), then the grid at 0.6 on one page, titled
// "Messprotokoll". False when the dialog was cancelled or nothing printed.
bool PrintTableGrid(QPrinter &printer, const PrintLayout::Grid &grid, const TFontRecord &font);

// "Graph ausdrucken" / "Graphik ausdrucken": the print dialog `PrintDialog`,
// then `PrintChart` of the plot's picture (also put on the clipboard), titled
// "Spectrum ausdrucken". False when cancelled or there is no picture.
bool PrintChart(QPrinter &printer, const QImage &plotPicture);

} // namespace WindowPrinting
