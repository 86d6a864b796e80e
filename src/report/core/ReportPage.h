#pragma once

#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>

#include <cstdint>
#include <optional>

// The kinds of text of the acceptance report. The painter gives each its
// font; the layout only measures them.
enum class ReportFont : std::uint8_t {
    Title,
    Heading,
    Subheading,
    Body,
    BodyBold,
    Small,
    TableHead,
    TableCell,
    TableCellBold,
    Result,
    GraphLabel,
    GraphLabelBold,
};

// Texts measured as the painter draws them, in points (1/72 inch).
class TextMetrics
{
public:
    virtual ~TextMetrics() = default;
    virtual double width(ReportFont font, const QString &text) const = 0;
    // From the top of a line to its baseline.
    virtual double ascent(ReportFont font) const = 0;
    // From one line's top to the next one's.
    virtual double lineHeight(ReportFont font) const = 0;
};

// A text at its baseline's left end.
struct PageText
{
    QPointF at;
    QString text;
    ReportFont font = ReportFont::Body;
    std::uint32_t colour = 0x000000; // 0xRRGGBB
};

// A rectangle, filled and/or outlined.
struct PageRect
{
    QRectF rect;
    std::optional<std::uint32_t> fill;
    std::optional<std::uint32_t> pen;
    double penWidth = 0.5;
};

// Lines of one colour and width, drawn in one go.
struct PageStroke
{
    std::uint32_t colour = 0x000000;
    double width = 0.5;
    QVector<QLineF> lines;
};

// One laid-out page of the report in points from the paper's top left
// corner: first the rectangles, then the strokes in their order, then the
// texts. The painter draws exactly this.
struct ReportPage
{
    QVector<PageRect> rects;
    QVector<PageStroke> strokes;
    QVector<PageText> texts;

    bool isEmpty() const { return rects.isEmpty() && strokes.isEmpty() && texts.isEmpty(); }
    // Everything of `other`, moved down by `dy`.
    void append(const ReportPage &other, double dy);
    // Everything moved down by `dy`.
    void moveDown(double dy);
};

// The paper and its margins, in points. The footer stands in the bottom
// margin.
struct PageGeometry
{
    double width = 0;
    double height = 0;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    double contentWidth() const { return width - left - right; }
    double contentBottom() const { return height - bottom; }
    // A4 portrait with the report's margins: 20 mm left, 15 mm at the other
    // edges and 20 mm at the bottom, where the page numbers stand.
    static PageGeometry a4();
    // Paper of `width` × `height` points with the report's margins.
    static PageGeometry paper(double width, double height);
};
