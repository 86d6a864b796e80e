/*
 * Turns the report's font kinds into QFonts, measures texts on a paint device in points for
 * ReportLayout, and paints the laid-out pages. layout builds a DeviceMetrics on the device and
 * hands it, with the paper geometry, to ReportLayout::Layout. paintPages then draws each page
 * scaled by the device's dots per point and starts a new device page between pages. writePdf joins
 * both through PdfOutput::write on a margin-free A4 portrait page and returns the page count, or
 * nothing when painting fails.
 */
#include "paint/ReportPainter.h"

#include "paint/PdfOutput.h"
#include "report/core/ReportLayout.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace ReportPainter {

namespace {

QColor colourOf(std::uint32_t rgb)
{
    // Sets the alpha byte to opaque over a 24-bit RGB value: 0x336699 becomes 0xFF336699.
    return QColor(QRgb(0xFF000000u | rgb));
}

double dotsPerPoint(const QPaintDevice &device)
{
    // A point is 1/72 inch, so a device at 1200 dpi gives 1200 / 72 ≈ 16.67 dots per point.
    return device.logicalDpiX() / 72.0;
}

} // namespace

QFont fontOf(ReportFont font)
{
    struct Look
    {
        double size;
        bool bold;
    };
    // Also the look for any enum value the switch does not name: body size, not bold.
    Look look{9.5, false};
    switch (font) {
    case ReportFont::Title: look = {20, true}; break;
    case ReportFont::Heading: look = {14, true}; break;
    case ReportFont::Subheading: look = {11, true}; break;
    case ReportFont::Body: look = {9.5, false}; break;
    case ReportFont::BodyBold: look = {9.5, true}; break;
    case ReportFont::Small: look = {8, false}; break;
    case ReportFont::TableHead: look = {8, true}; break;
    case ReportFont::TableCell: look = {8, false}; break;
    case ReportFont::TableCellBold: look = {8, true}; break;
    case ReportFont::Result: look = {14, true}; break;
    case ReportFont::GraphLabel: look = {7, false}; break;
    case ReportFont::GraphLabelBold: look = {7, true}; break;
    }
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(look.size);
    f.setBold(look.bold);
    // Widths that do not depend on the device's resolution: the preview,
    // the printer and the PDF break the lines alike.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

DeviceMetrics::DeviceMetrics(QPaintDevice *device) : m_device(device), m_pointsPerDot(1.0 / dotsPerPoint(*device))
{
}

DeviceMetrics::~DeviceMetrics() = default;

const QFontMetricsF &DeviceMetrics::metrics(ReportFont font) const
{
    // Metrics are made on first use for each font and kept as long as this object lives; the
    // font's enum value indexes an array of 16, so it must stay below 16.
    std::unique_ptr<QFontMetricsF> &m = m_metrics[std::size_t(font)];
    if (!m) {
        m = std::make_unique<QFontMetricsF>(fontOf(font), m_device);
    }
    return *m;
}

double DeviceMetrics::width(ReportFont font, const QString &text) const
{
    // Widths are cached per font and text, already converted from device dots to points.
    QHash<QString, double> &cache = m_widths[std::size_t(font)];
    const auto found = cache.constFind(text);
    if (found != cache.constEnd()) {
        return *found;
    }
    // E.g. an advance of 300 dots at 16.67 dots per point gives 18 points.
    const double w = metrics(font).horizontalAdvance(text) * m_pointsPerDot;
    cache.insert(text, w);
    return w;
}

double DeviceMetrics::ascent(ReportFont font) const
{
    return metrics(font).ascent() * m_pointsPerDot;
}

double DeviceMetrics::lineHeight(ReportFont font) const
{
    return metrics(font).lineSpacing() * m_pointsPerDot;
}

PageGeometry geometryOf(const QPagedPaintDevice &device)
{
    const QRectF paper = device.pageLayout().fullRect(QPageLayout::Point);
    return PageGeometry::paper(paper.width(), paper.height());
}

QVector<ReportPage> layout(const ReportDocument &document, QPagedPaintDevice &device)
{
    const DeviceMetrics metrics(&device);
    return ReportLayout::Layout(document, geometryOf(device), metrics);
}

void paintPage(QPainter &painter, const ReportPage &page, double scale)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Shapes in points; texts at their own size, placed in device units.
    painter.save();
    painter.scale(scale, scale);
    for (const PageRect &r : page.rects) {
        painter.setBrush(r.fill ? QBrush(colourOf(*r.fill)) : QBrush(Qt::NoBrush));
        if (r.pen) {
            QPen pen(colourOf(*r.pen), r.penWidth);
            pen.setJoinStyle(Qt::MiterJoin);
            painter.setPen(pen);
        } else {
            painter.setPen(Qt::NoPen);
        }
        painter.drawRect(r.rect);
    }
    for (const PageStroke &s : page.strokes) {
        if (s.lines.isEmpty()) {
            continue;
        }
        QPen pen(colourOf(s.colour), s.width);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLines(s.lines);
    }
    painter.restore();
    // The font is set only when it differs from the previous text's; fontSet forces it for the
    // first text.
    ReportFont current = ReportFont::Body;
    bool fontSet = false;
    for (const PageText &t : page.texts) {
        if (!fontSet || t.font != current) {
            painter.setFont(fontOf(t.font));
            current = t.font;
            fontSet = true;
        }
        painter.setPen(colourOf(t.colour));
        painter.drawText(QPointF(t.at.x() * scale, t.at.y() * scale), t.text);
    }
    painter.restore();
}

bool paintPages(QPagedPaintDevice &device, const QVector<ReportPage> &pages)
{
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    const double scale = dotsPerPoint(device);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // Every page after the first needs newPage; if the device refuses, the painter is ended
        // and the whole run fails.
        if (i > 0 && !device.newPage()) {
            painter.end();
            return false;
        }
        paintPage(painter, pages[i], scale);
    }
    return painter.end();
}

Outcome<int> writePdf(const QString &path, const ReportDocument &document)
{
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    return PdfOutput::write(path, document.title, a4, kPdfResolution, [&document](QPdfWriter &writer) -> std::optional<int> {
        const QVector<ReportPage> pages = layout(document, writer);
        if (!paintPages(writer, pages)) {
            return std::nullopt;
        }
        return int(pages.size());
    });
}

} // namespace ReportPainter
