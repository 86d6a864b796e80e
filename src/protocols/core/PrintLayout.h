#pragma once

#include "common/TFontRecord.h"

#include <QString>
#include <QVector>

#include <cstdint>
#include <functional>
#include <optional>

class TextGrid;
class TStringAlignGrid;

// The printed protocol, table and chart, laid out as data: what goes where on
// which page, in printer dots. The painter in the user interface only draws
// what these functions decide, so every position is tested here.
//
// Colours are 0x00BBGGRR, as fonts keep them.
namespace PrintLayout {

// Scales of the two grid printouts, in percent.
constexpr int kProtocolScale = 75;
constexpr int kTableScale = 60;

constexpr std::uint32_t kWhite = 0x00FFFFFF;
// The fixed cells' colour, as the grids show them on screen.
constexpr std::uint32_t kFixedColour = 0x00C8D0D4;
// The outline of the table's cells: RGB(51, 51, 51).
constexpr std::uint32_t kTableOutline = 0x00333333;
// The protocol's text height is measured on this text.
inline const QString kMeasureText = QStringLiteral("Messprotokoll");

// Screen pixels to printer dots at a scale: round(v × dpi / 72 × scale),
// halves to even, in whole numbers.
int dots(int pixels, int dpi, int scalePercent);
// Screen points to printed points: round(size / 0.72 × scale), halves to even;
// at least 1.
int printedFontSize(int size, int scalePercent);

// The printer as the layouts see it, everything in dots. Coordinates start at
// the paper's edge; the offset is the part of the paper the printer cannot
// reach.
struct Printer
{
    int dpiX = 600;
    int dpiY = 600;
    int pageWidth = 0;
    int pageHeight = 0;
    int offsetX = 0;
    int offsetY = 0;
    int offsetRight = 0; // what the printer cannot reach at the right and bottom
    int offsetBottom = 0;
    int marginLeft = 0; // from the page setup
    int marginTop = 0;
    int marginRight = 0;
    int marginBottom = 0;
};

// Left/top inclusive, right/bottom exclusive: a cell from x to x2 and the
// next one from x2 on.
struct Rect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Rect &) const = default;
};

struct Box
{
    Rect rect;
    std::uint32_t fill = kWhite;
    std::optional<std::uint32_t> pen; // outline colour; none: no outline
};

struct Text
{
    QString text;
    TFontRecord font; // at the printed size; its colour is the text's
    Rect clip;
    int x = 0;        // top left of the text
    int y = 0;
};

struct Page
{
    QVector<Box> boxes;
    QVector<Text> texts;
    QVector<Rect> strips; // white, no outline, below each column's last cell
    // Drawn over the outlines where a text runs on into empty cells, so that
    // the lines between them do not cross it, as on the screen.
    QVector<Box> seams;
    int firstRow = 0;     // the grid rows on this page
    int lastRow = -1;
    QVector<int> columns; // the grid columns on this page, left to right
    // The chart's picture, stretched into this rectangle.
    std::optional<Rect> picture;
};

// A grid to print: texts, sizes in screen pixels, fonts and colours.
struct Grid
{
    const TextGrid *texts = nullptr;
    QVector<int> colWidths;
    QVector<int> rowHeights;
    // The font a cell shows.
    std::function<const TFontRecord &(int col, int row)> font;
    bool gridLines = true;
    std::uint32_t fixedColour = kFixedColour;
    // A cell's own background; none: the grid's colour.
    std::function<std::optional<std::uint32_t>(int col, int row)> cellColour;
    std::uint32_t gridColour = kWhite;
};

// The protocol grid as printed: its texts, sizes and cell fonts.
Grid protocolGrid(const TStringAlignGrid &grid);

// The height in printer dots of kMeasureText in a font at its printed size.
using TextHeight = std::function<int(const TFontRecord &font)>;
// The width in printer dots of a text in a font at its printed size. Without
// one, every text is taken to fit its cell.
using TextWidth = std::function<int(const TFontRecord &font, const QString &text)>;

// Nothing of a grid is left off the paper. Rows that do not fit continue on
// further pages; columns that do not fit continue on further pages that
// repeat the grid's first printed column on the left. The pages go down
// first, then across: every row of the first columns, then every row of the
// next ones. A text wider than its cell runs on into the empty cells right
// of it on the same page, as a spreadsheet shows it (a repeated first
// column's text also into the page's next columns when the cells between
// them are empty). A row or column too large for an empty page gets a page
// of its own and is cut at the edge the printer reaches. Pages that would
// hold only empty cells right of or below all texts are left out.

// The protocol: columns 1.. side by side from the margin, rows 1.. down the
// page until the next bottom + 300 dots reaches the page height − top margin
// (or the edge the printer reaches); then the following rows continue on a
// new page. Row 0 and column 0 are not printed. At least one page.
QVector<Page> PrintProtocolGrid(const Grid &grid, const Printer &printer, const TextHeight &height,
                                const TextWidth &width = {}, int scalePercent = kProtocolScale);

// The table: every row and column with the fixed ones, in the grid's font,
// rows down the page as long as they end where the printer reaches. At least
// one page.
QVector<Page> PrintTableGrid(const Grid &grid, const TFontRecord &font, const Printer &printer,
                             const TextHeight &height, const TextWidth &width = {},
                             int scalePercent = kTableScale);

// Where the chart's picture goes on the page: 40 dots from the left, top and
// right edges, its proportions kept; when that would pass 40 dots above the
// bottom, the height is fitted and the width follows. None for an empty
// picture or a page too small.
std::optional<Rect> PrintChartRect(int pictureWidth, int pictureHeight, int pageWidth, int pageHeight);
// The same within the part of the paper the printer reaches, so that a
// printer with unprintable edges does not cut the chart.
std::optional<Rect> PrintChartRect(int pictureWidth, int pictureHeight, const Printer &printer);

} // namespace PrintLayout
