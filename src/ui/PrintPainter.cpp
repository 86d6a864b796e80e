#include "ui/PrintPainter.h"

#include "common/TStringAlignGrid.h"
#include "ui/FontRecords.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPageLayout>
#include <QPrinter>

#include <cmath>

namespace PrintPainter {

namespace {

QColor toColor(std::uint32_t bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

QRect toQRect(const PrintLayout::Rect &r)
{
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
    return int(std::lround(value * pointsPerUnit(unit) * dpi / 72.0));
}

// The font of the texts painted last and its ascent: neighbouring cells
// mostly share one.
class FontMaker
{
public:
    explicit FontMaker(QPaintDevice *device) : m_device(device) {}

    const QFont &get(const TFontRecord &record)
    {
        if (m_valid && record == m_record) {
            return m_font;
        }
        m_record = record;
        m_font = FontRecords::toQFont(record);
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

} // namespace

PrintLayout::Printer geometry(QPrinter &printer)
{
    printer.setFullPage(true);
    PrintLayout::Printer p;
    p.dpiX = printer.logicalDpiX();
    p.dpiY = printer.logicalDpiY();
    p.pageWidth = printer.width();
    p.pageHeight = printer.height();
    const QPageLayout layout = printer.pageLayout();
    const QPageLayout::Unit unit = layout.units();
    const QMarginsF reach = layout.minimumMargins();
    const QMarginsF margins = layout.margins();
    p.offsetX = toDots(reach.left(), unit, p.dpiX);
    p.offsetY = toDots(reach.top(), unit, p.dpiY);
    p.offsetRight = toDots(reach.right(), unit, p.dpiX);
    p.offsetBottom = toDots(reach.bottom(), unit, p.dpiY);
    p.marginLeft = toDots(margins.left(), unit, p.dpiX);
    p.marginTop = toDots(margins.top(), unit, p.dpiY);
    return p;
}

PrintLayout::TextHeight textHeight(QPaintDevice *device)
{
    return [device](const TFontRecord &font) {
        return QFontMetrics(FontRecords::toQFont(font), device).height();
    };
}

void paintPage(QPainter &painter, const PrintLayout::Page &page)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const PrintLayout::Box &box : page.boxes) {
        const QRect r = toQRect(box.rect);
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
    FontMaker fonts(painter.device());
    for (const PrintLayout::Text &text : page.texts) {
        const QRect clip = toQRect(text.clip);
        if (clip.width() <= 0 || clip.height() <= 0) {
            continue;
        }
        painter.setFont(fonts.get(text.font));
        painter.setPen(toColor(TFontRecord::plainColour(text.font.colour)));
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
    for (const PrintLayout::Rect &strip : page.strips) {
        painter.fillRect(toQRect(strip), Qt::white);
    }
    painter.restore();
}

PrintDocument::~PrintDocument()
{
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

bool paintPages(QPrinter &printer, const QString &title, const QVector<PrintLayout::Page> &pages)
{
    PrintDocument doc(printer);
    if (!doc.BeginDoc(title)) {
        return false;
    }
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0 && !doc.NewPage()) {
            return false;
        }
        paintPage(doc.canvas(), pages[i]);
    }
    return doc.EndDoc();
}

int printProtocol(QPrinter &printer, const TStringAlignGrid &grid, const QString &title)
{
    const PrintLayout::Printer target = geometry(printer);
    const auto pages = PrintLayout::PrintProtocolGrid(PrintLayout::protocolGrid(grid), target, textHeight(&printer));
    return paintPages(printer, title, pages) ? int(pages.size()) : 0;
}

bool printTable(QPrinter &printer, const PrintLayout::Grid &grid, const TFontRecord &font)
{
    PrintLayout::Printer target = geometry(printer);
    // The table starts at the printer's reach, whatever the page setup says.
    target.marginLeft = target.marginTop = 0;
    const auto page = PrintLayout::PrintTableGrid(grid, font, target, textHeight(&printer));
    return paintPages(printer, kProtocolTitle, {page});
}

bool printChart(QPrinter &printer, const QImage &picture)
{
    const PrintLayout::Printer target = geometry(printer);
    const auto rect = PrintLayout::PrintChartRect(picture.width(), picture.height(), target);
    if (!rect) {
        return false;
    }
    PrintDocument doc(printer);
    if (!doc.BeginDoc(kChartTitle)) {
        return false;
    }
    doc.canvas().drawImage(toQRect(*rect), picture);
    return doc.EndDoc();
}

} // namespace PrintPainter
