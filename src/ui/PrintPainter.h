#pragma once

#include "protocols/core/PrintLayout.h"

#include <QString>
#include <QVector>

class QImage;
class QPaintDevice;
class QPainter;
class QPrinter;
class TStringAlignGrid;

// Draws the pages the print layouts compute, on a QPrinter with full page on:
// coordinates count from the paper's edge, and the part the printer cannot
// reach is the layouts' offset (none on a PDF printer).
namespace PrintPainter {

// Document titles of the print jobs.
inline const QString kProtocolTitle = QStringLiteral("Messprotokoll");
inline const QString kChartTitle = QStringLiteral("Spectrum ausdrucken");

// The printer as the layouts see it; switches full page on. The margins are
// the page setup's left and top margins in dots.
PrintLayout::Printer geometry(QPrinter &printer);
// The height of the measuring text in a font, on the device.
PrintLayout::TextHeight textHeight(QPaintDevice *device);

void paintPage(QPainter &painter, const PrintLayout::Page &page);

// A print job of several pages: the painter of the current page.
class PrintDocument
{
public:
    explicit PrintDocument(QPrinter &printer) : m_printer(printer) {}
    ~PrintDocument();
    // Starts the job with `title` as its document name, on page 1.
    bool BeginDoc(const QString &title);
    QPainter &canvas();
    bool NewPage();
    // Ends the job; false when it could not be completed.
    bool EndDoc();

private:
    QPrinter &m_printer;
    QPainter *m_painter = nullptr;
};
// Paints the pages one after the other on the printer, `title` as the job's
// document name. False when the printer could not be started.
bool paintPages(QPrinter &printer, const QString &title, const QVector<PrintLayout::Page> &pages);

// The protocol grid laid out for this printer and painted, `title` as the
// document name. The number of pages; 0 when the printer could not be started.
int printProtocol(QPrinter &printer, const TStringAlignGrid &grid, const QString &title = kProtocolTitle);
// A table on one page in its font, "Messprotokoll".
bool printTable(QPrinter &printer, const PrintLayout::Grid &grid, const TFontRecord &font);
// The chart's picture stretched into its rectangle, "Spectrum ausdrucken".
// False when there is no picture or the printer could not be started.
bool printChart(QPrinter &printer, const QImage &picture);

} // namespace PrintPainter
