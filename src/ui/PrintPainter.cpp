/*
 * Paints the page lists computed by PrintLayout onto a QPrinter or a QPdfWriter and turns failed
 * jobs into Failure values carrying a message to show. measure converts the device's page,
 * unreachable edges and margins into dots; a Layout callable turns that Printer description into
 * pages, with texts measured on the device; paintPage draws each page. print either sends the
 * pages to a real printer through PrintDocument or, for a printer that writes a PDF file, goes
 * through writePdf and PdfOutput instead. Reports take their own path through ReportPainter.
 */
#include "ui/PrintPainter.h"

#include "paint/PdfOutput.h"
#include "paint/ReportPainter.h"
#include "common/TStringAlignGrid.h"
#include "ui/FontRecords.h"
#include "ui/PlotPicture.h"

#include <QFontMetrics>
#include <QImage>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace PrintPainter {

namespace {

QColor toColor(std::uint32_t bgr)
{
    // The colour is packed with red in the low byte, so 0x0000FF gives pure red and 0xFF0000 pure
    // blue.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

QRect toQRect(const PrintLayout::Rect &r)
{
    // Layout rectangles use exclusive right and bottom edges, so width and height are plain
    // differences.
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Points per unit of a page layout.
qreal pointsPerUnit(QPageLayout::Unit unit)
{
    switch (unit) {
    case QPageLayout::Millimeter: return 72.0 / 25.4;
    case QPageLayout::Inch: return 72.0;
    case QPageLayout::Pica: return 12.0;
    case QPageLayout::Didot: return 1.065826771;
    case QPageLayout::Cicero: return 12.789921252;
    case QPageLayout::Point: break;
    }
    return 1.0;
}

// A length of the page layout in dots; converted in one step, since the
// layout's own conversion to points rounds to whole points.
int toDots(qreal value, QPageLayout::Unit unit, int dpi)
{
    // Example: 10 mm at 300 dpi gives 10 × 72/25.4 × 300/72 ≈ 118.1, rounded to 118 dots.
    return int(std::lround(value * pointsPerUnit(unit) * dpi / 72.0));
}

// The font of the texts painted last and its ascent: neighbouring cells
// mostly share one.
class FontMaker
{
public:
    explicit FontMaker(QPaintDevice *device) : m_device(device) {}

    // A new font and ascent are built only when the record differs from the last one; the
    // reference returned stays valid until a different record is asked for.
    const QFont &get(const TFontRecord &record)
    {
        if (m_valid && record == m_record) {
            return m_font;
        }
        m_record = record;
        m_font = FontRecords::toQFont(record);
        // Measured on the paint device, so the ascent is in that device's dots and not in screen
        // pixels.
        m_ascent = QFontMetrics(m_font, m_device).ascent();
        m_valid = true;
        return m_font;
    }
    int ascent() const { return m_ascent; }

private:
    QPaintDevice *m_device;
    TFontRecord m_record;
    QFont m_font;
    int m_ascent = 0;
    bool m_valid = false;
};

// The printer as the layouts see it: the device's page in dots, the edges
// the printer cannot reach (`reach`, in the layout's units; on a PDF page the
// border instead) and the layout's margins.
PrintLayout::Printer measure(const QPaintDevice &device, const QPageLayout &layout, const QMarginsF &reach, bool pdf)
{
    PrintLayout::Printer p;
    p.dpiX = device.logicalDpiX();
    p.dpiY = device.logicalDpiY();
    p.pageWidth = device.width();
    p.pageHeight = device.height();
    const QPageLayout::Unit unit = layout.units();
    p.offsetX = toDots(reach.left(), unit, p.dpiX);
    p.offsetY = toDots(reach.top(), unit, p.dpiY);
    p.offsetRight = toDots(reach.right(), unit, p.dpiX);
    p.offsetBottom = toDots(reach.bottom(), unit, p.dpiY);
    // On a PDF page each edge is at least kPdfBorderMm, even when the layout reports a smaller
    // reach.
    if (pdf) {
        const int borderX = toDots(kPdfBorderMm, QPageLayout::Millimeter, p.dpiX);
        const int borderY = toDots(kPdfBorderMm, QPageLayout::Millimeter, p.dpiY);
        p.offsetX = std::max(p.offsetX, borderX);
        p.offsetY = std::max(p.offsetY, borderY);
        p.offsetRight = std::max(p.offsetRight, borderX);
        p.offsetBottom = std::max(p.offsetBottom, borderY);
    }
    const QMarginsF margins = layout.margins();
    p.marginLeft = toDots(margins.left(), unit, p.dpiX);
    p.marginTop = toDots(margins.top(), unit, p.dpiY);
    p.marginRight = toDots(margins.right(), unit, p.dpiX);
    p.marginBottom = toDots(margins.bottom(), unit, p.dpiY);
    return p;
}

// A printer that writes its pages into a PDF file: the file printer of the
// print dialog, or a preview's printer when it prints rather than shows.
bool writesPdfFile(QPrinter &printer)
{
    // Both checks are needed: the output format and file name can be set while the engine is not
    // the PDF one.
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty()) {
        return false;
    }
    const QPaintEngine *engine = printer.paintEngine();
    return engine && engine->type() == QPaintEngine::Pdf;
}

Failure notCreated(const QString &path)
{
    return Failure::make(Failure::Kind::NotWritable, path, PlotPicture::notCreatedMessage(path));
}

// A job the printer did not complete.
Failure refused(QPrinter &printer)
{
    const QString file = printer.outputFileName();
    // A printer writing to a file reports the file as not created; otherwise the printer's name
    // goes into the message.
    if (!file.isEmpty()) {
        return notCreated(file);
    }
    return Failure::make(Failure::Kind::NotWritable, QString(),
                         QStringLiteral("Der Drucker ") + printer.printerName()
                             + QStringLiteral(" hat den Auftrag nicht angenommen"));
}

} // namespace

PrintLayout::Printer geometry(QPrinter &printer)
{
    // Full page is switched on before the layout is read, so coordinates count from the paper's
    // edge and the minimum margins give the unreachable edges.
    printer.setFullPage(true);
    const QPageLayout layout = printer.pageLayout();
    return measure(printer, layout, layout.minimumMargins(), printer.outputFormat() == QPrinter::PdfFormat);
}

PrintLayout::TextHeight textHeight(QPaintDevice *device)
{
    return [device](const TFontRecord &font) {
        return QFontMetrics(FontRecords::toQFont(font), device).height();
    };
}

PrintLayout::TextWidth textWidth(QPaintDevice *device)
{
    // Texts are measured cell by cell, mostly in the same font.
    struct Last
    {
        TFontRecord font;
        std::optional<QFontMetrics> metrics;
    };
    // The cache is held through a shared pointer so every copy of the returned function shares one
    // remembered font and its metrics.
    auto last = std::make_shared<Last>();
    return [device, last](const TFontRecord &font, const QString &text) {
        // Metrics are rebuilt only on the first call or when the font changes.
        if (!last->metrics || !(last->font == font)) {
            last->font = font;
            last->metrics.emplace(FontRecords::toQFont(font), device);
        }
        return last->metrics->horizontalAdvance(text);
    };
}

void paintPage(QPainter &painter, const PrintLayout::Page &page, const QImage &picture)
{
    // The painter's state is saved and restored, so render hints, pen, brush and font set here do
    // not leak to the caller.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const PrintLayout::Box &box : page.boxes) {
        const QRect r = toQRect(box.rect);
        // Empty or inverted cells are skipped, leaving neither fill nor outline.
        if (r.width() <= 0 || r.height() <= 0) {
            continue;
        }
        painter.fillRect(r, toColor(box.fill));
        if (box.pen) {
            // A one-dot outline on the cell's own dots: the next cell starts
            // at the right edge.
            painter.setPen(QPen(toColor(*box.pen), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
    // Seams are filled after every box, so they lie over the boxes' outlines.
    for (const PrintLayout::Box &seam : page.seams) {
        painter.fillRect(toQRect(seam.rect), toColor(seam.fill));
    }
    FontMaker fonts(painter.device());
    for (const PrintLayout::Text &text : page.texts) {
        const QRect clip = toQRect(text.clip);
        if (clip.width() <= 0 || clip.height() <= 0) {
            continue;
        }
        painter.setFont(fonts.get(text.font));
        painter.setPen(toColor(TFontRecord::plainColour(text.font.colour)));
        // Otherwise the text starts above or left of its clip, and an explicit clip with a
        // baseline at y plus the ascent puts its top at y.
        if (text.y >= clip.top() && text.x >= clip.left()) {
            // The text starts inside its clip rectangle: drawing it into the
            // rest of that rectangle clips it there, and only when it does
            // not fit, which spares most cells a clip of their own.
            const QRect rest(QPoint(text.x, text.y), clip.bottomRight());
            painter.drawText(rest, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text.text);
        } else {
            painter.setClipRect(clip);
            painter.drawText(text.x, text.y + fonts.ascent(), text.text);
            painter.setClipping(false);
        }
    }
    // Strips are filled white after the texts, so they hide any text that reaches into them.
    for (const PrintLayout::Rect &strip : page.strips) {
        painter.fillRect(toQRect(strip), Qt::white);
    }
    // The picture is drawn last and stretched into its rectangle, with smoothing for the scaling.
    if (page.picture && !picture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(toQRect(*page.picture), picture);
    }
    painter.restore();
}

PrintDocument::~PrintDocument()
{
    // A job still open when the object goes away is ended here, so the painter never outlives its
    // printer.
    if (m_painter) {
        m_painter->end();
        delete m_painter;
    }
}

bool PrintDocument::BeginDoc(const QString &title)
{
    m_printer.setFullPage(true);
    m_printer.setDocName(title);
    m_painter = new QPainter;
    // When begin fails no painter is kept, so NewPage and EndDoc then return false; canvas must
    // not be called in that state.
    if (!m_painter->begin(&m_printer)) {
        delete m_painter;
        m_painter = nullptr;
        return false;
    }
    return true;
}

QPainter &PrintDocument::canvas()
{
    return *m_painter;
}

bool PrintDocument::NewPage()
{
    return m_painter && m_printer.newPage();
}

bool PrintDocument::EndDoc()
{
    if (!m_painter) {
        return false;
    }
    const bool ok = m_painter->end();
    delete m_painter;
    m_painter = nullptr;
    return ok;
}

Layout protocolLayout(const TStringAlignGrid &grid)
{
    // The grid is captured by reference, so it has to outlive the returned Layout.
    return [&grid](const PrintLayout::Printer &printer, QPaintDevice *device) {
        return PrintLayout::PrintProtocolGrid(PrintLayout::protocolGrid(grid), printer, textHeight(device),
                                              textWidth(device));
    };
}

Layout tableLayout(const PrintLayout::Grid &grid, const TFontRecord &font)
{
    // The printer is taken by value so its margins can be cleared without touching the caller's
    // copy.
    return [grid, font](PrintLayout::Printer printer, QPaintDevice *device) {
        // The table starts at the printer's reach, whatever the page setup says.
        printer.marginLeft = printer.marginTop = printer.marginRight = printer.marginBottom = 0;
        return PrintLayout::PrintTableGrid(grid, font, printer, textHeight(device), textWidth(device));
    };
}

Layout chartLayout(const QImage &picture)
{
    const QSize size = picture.size();
    // Only the picture's size is captured; the pixels reach paintPage through print's picture
    // argument.
    return [size](const PrintLayout::Printer &printer, QPaintDevice *) {
        QVector<PrintLayout::Page> pages;
        if (const auto rect = PrintLayout::PrintChartRect(size.width(), size.height(), printer)) {
            PrintLayout::Page page;
            page.picture = rect;
            pages.append(page);
        }
        return pages;
    };
}

Outcome<int> print(QPrinter &printer, const QString &title, const Layout &layout, const QImage &picture)
{
    if (writesPdfFile(printer)) {
        return writePdf(printer.outputFileName(), title, printer.pageLayout(), printer.resolution(), layout, picture);
    }
    // Texts are measured on the printer itself, the device the pages are painted on.
    const QVector<PrintLayout::Page> pages = layout(geometry(printer), &printer);
    if (pages.isEmpty()) {
        return 0;
    }
    PrintDocument doc(printer);
    bool done = doc.BeginDoc(title);
    for (int i = 0; done && i < pages.size(); ++i) {
        if (i > 0) {
            done = doc.NewPage();
        }
        if (done) {
            paintPage(doc.canvas(), pages[i], picture);
        }
    }
    // EndDoc is evaluated first, so the job is ended even after a failed start or page.
    done = doc.EndDoc() && done;
    if (!done) {
        return refused(printer);
    }
    return int(pages.size());
}

Outcome<int> writePdf(const QString &path, const QString &title, const QPageLayout &page, int dpi,
                      const Layout &layout, const QImage &picture)
{
    return PdfOutput::write(path, title, page, dpi, [&](QPdfWriter &writer) -> std::optional<int> {
        // No reach is passed, so the page's edges come from kPdfBorderMm alone, and the writer is
        // the measuring device.
        const QVector<PrintLayout::Page> pages = layout(measure(writer, page, QMarginsF(), true), &writer);
        // Zero pages returns 0 before a painter is begun.
        if (pages.isEmpty()) {
            return 0;
        }
        QPainter painter;
        if (!painter.begin(&writer)) {
            return std::nullopt;
        }
        for (int i = 0; i < pages.size(); ++i) {
            // Page one is already open when painting begins; each later page needs newPage first.
            if (i > 0 && !writer.newPage()) {
                return std::nullopt;
            }
            paintPage(painter, pages[i], picture);
        }
        if (!painter.end()) {
            return std::nullopt;
        }
        return int(pages.size());
    });
}

Outcome<int> printProtocol(QPrinter &printer, const TStringAlignGrid &grid, const QString &title)
{
    return print(printer, title, protocolLayout(grid));
}

Outcome<int> printTable(QPrinter &printer, const PrintLayout::Grid &grid, const TFontRecord &font)
{
    return print(printer, kProtocolTitle, tableLayout(grid, font));
}

Outcome<int> printChart(QPrinter &printer, const QImage &picture)
{
    // A null picture returns 0 before the printer is touched at all.
    if (picture.isNull()) {
        return 0;
    }
    return print(printer, kChartTitle, chartLayout(picture), picture);
}

Outcome<int> printReport(QPrinter &printer, const ReportDocument &document)
{
    if (writesPdfFile(printer)) {
        return ReportPainter::writePdf(printer.outputFileName(), document);
    }
    // Full page and document name are set before ReportPainter lays out the pages for this
    // printer.
    printer.setFullPage(true);
    printer.setDocName(document.title);
    const QVector<ReportPage> pages = ReportPainter::layout(document, printer);
    if (!ReportPainter::paintPages(printer, pages)) {
        return refused(printer);
    }
    return int(pages.size());
}

} // namespace PrintPainter
