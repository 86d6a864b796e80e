#pragma once

#include "protocols/core/PrintLayout.h"

class QImage;
class QPrinter;
class StringGrid;

// The prints of the evaluation windows, each after the window's print dialog.
namespace WindowPrinting {

// "Drucken" of the table window: the print dialog `PrintDialog1` (no page
// ranges: every page is printed), then the grid at 0.6 on as many pages as
// it needs, titled "Messprotokoll". False when the dialog was cancelled or
// nothing printed; a print that failed says so.
bool PrintTableGrid(QPrinter &printer, const PrintLayout::Grid &grid, const TFontRecord &font);
// The same for a grid as its view shows it, in the view's font.
bool PrintTableGrid(QPrinter &printer, const StringGrid &grid);

// A grid view as the table printout takes it: its texts, the column widths
// and row heights the user left, its grid lines and colours.
PrintLayout::Grid tableGrid(const StringGrid &grid);
// The font the view shows its cells in, with the text colour.
TFontRecord tableFont(const StringGrid &grid);

// "Graph ausdrucken" / "Graphik ausdrucken": the print dialog `PrintDialog`,
// then `PrintChart` of the plot's picture (also put on the clipboard), titled
// "Spectrum ausdrucken". False when cancelled or there is no picture.
bool PrintChart(QPrinter &printer, const QImage &plotPicture);

} // namespace WindowPrinting
