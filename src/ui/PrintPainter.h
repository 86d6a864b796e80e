#pragma once

#include "common/Outcome.h"
#include "protocols/core/PrintLayout.h"

#include <QImage>
#include <QString>
#include <QVector>

#include <functional>

struct ReportDocument;
class QPageLayout;
class QPaintDevice;
class QPainter;
class QPrinter;
class TStringAlignGrid;

// Draws the pages the print layouts compute, on a QPrinter with full page on:
// coordinates count from the paper's edge, and the part the printer cannot
// reach is the layouts' offset.
namespace PrintPainter {

// Document titles of the print jobs.
inline const QString kProtocolTitle = QStringLiteral("Messprotokoll");
inline const QString kChartTitle = QStringLiteral("Spectrum ausdrucken");

// A PDF page has no edge a printer cannot reach; the printouts keep this
// much paper free around them there all the same, in millimetres.
constexpr double kPdfBorderMm = 10.0;

// The printer as the layouts see it; switches full page on. The margins are
// the page setup's margins in dots.
PrintLayout::Printer geometry(QPrinter &printer);
// The height of the measuring text in a font, on the device.
PrintLayout::TextHeight textHeight(QPaintDevice *device);
// The width of a text in a font, on the device.
PrintLayout::TextWidth textWidth(QPaintDevice *device);

// Paints a page; `picture` goes into the page's picture rectangle.
void paintPage(QPainter &painter, const PrintLayout::Page &page, const QImage &picture = QImage());

// A print job of several pages: the painter of the current page.
class PrintDocument
{
public:
    explicit PrintDocument(QPrinter &printer) : m_printer(printer) {}
    ~PrintDocument();
    PrintDocument(const PrintDocument &) = delete;
    PrintDocument &operator=(const PrintDocument &) = delete;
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

// What a print job puts on paper: its pages laid out for a printer whose
// texts are measured on `device`. No pages: nothing to print.
using Layout = std::function<QVector<PrintLayout::Page>(const PrintLayout::Printer &printer, QPaintDevice *device)>;

Layout protocolLayout(const TStringAlignGrid &grid);
Layout tableLayout(const PrintLayout::Grid &grid, const TFontRecord &font);
Layout chartLayout(const QImage &picture);

// Prints the pages of `layout` on the printer, `title` as the document name.
// A printer that writes a PDF file (the print dialog's file printer, a
// preview printed to a file) writes it as writePdf does. The number of
// pages printed, 0 when there is nothing to print; a failure carries the
// message to show.
Outcome<int> print(QPrinter &printer, const QString &title, const Layout &layout, const QImage &picture = QImage());

// The pages of `layout` as a PDF file at `path` on the paper of `page` (its
// margins as the page setup's) at `dpi`: the document is made in memory,
// checked to be a whole PDF of its pages, and then replaces the file in one
// step; whatever fails leaves an existing file as it was and says "Datei " +
// path + " konnte nicht angelegt werden".
Outcome<int> writePdf(const QString &path, const QString &title, const QPageLayout &page, int dpi,
                      const Layout &layout, const QImage &picture = QImage());

// The protocol grid laid out for this printer and painted, `title` as the
// document name.
Outcome<int> printProtocol(QPrinter &printer, const TStringAlignGrid &grid, const QString &title = kProtocolTitle);
// A table in its font, "Messprotokoll", from the printer's reach: the page
// setup's margins do not apply.
Outcome<int> printTable(QPrinter &printer, const PrintLayout::Grid &grid, const TFontRecord &font);
// The chart's picture stretched into its rectangle, "Spectrum ausdrucken";
// nothing (0 pages) without a picture.
Outcome<int> printChart(QPrinter &printer, const QImage &picture);

// The acceptance report laid out for the printer's paper and printed, the
// document's title as the job's name; a printer that writes a PDF file
// writes the report's A4 PDF whole or not at all.
Outcome<int> printReport(QPrinter &printer, const ReportDocument &document);

} // namespace PrintPainter
