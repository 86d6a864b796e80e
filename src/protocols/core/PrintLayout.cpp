#include "protocols/core/PrintLayout.h"

#include "common/GermanFormat.h"
#include "common/TStringAlignGrid.h"
#include "common/TextGrid.h"

#include <algorithm>

namespace PrintLayout {

namespace {

// Distance from the last row's bottom to the page's bottom that a page keeps
// free, in dots.
constexpr int kBottomReserve = 300;
// Text inset from a cell's left and right edge, in screen pixels.
constexpr int kInset = 3;

// Fonts at their printed size and their measured text heights. A protocol
// uses a handful of fonts in thousands of cells, so each is measured once.
class FontCache
{
public:
    FontCache(const TextHeight &height, int scalePercent) : m_height(height), m_scale(scalePercent) {}

    struct Entry
    {
        TFontRecord screen;
        TFontRecord printed;
        int height = 0;
    };

    const Entry &get(const TFontRecord &screen)
    {
        if (m_last >= 0 && m_entries[m_last].screen == screen) {
            return m_entries[m_last];
        }
        for (int i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].screen == screen) {
                m_last = i;
                return m_entries[i];
            }
        }
        Entry e;
        e.screen = screen;
        e.printed = screen;
        e.printed.setSize(printedFontSize(screen.size, m_scale));
        e.height = m_height ? m_height(e.printed) : 0;
        m_entries.append(e);
        m_last = int(m_entries.size()) - 1;
        return m_entries[m_last];
    }

private:
    const TextHeight &m_height;
    int m_scale;
    QVector<Entry> m_entries;
    int m_last = -1;
};

int sizeAt(const QVector<int> &sizes, int index)
{
    return index >= 0 && index < sizes.size() ? sizes[index] : 0;
}

bool isFixed(const Grid &grid, int col, int row)
{
    return col < grid.texts->fixedCols() || row < grid.texts->fixedRows();
}

// One cell: its box, then its text, centred on the line height.
void addCell(Page &page, const QString &text, const TFontRecord &font, int h, const Rect &cell, int inset,
             std::uint32_t fill, std::optional<std::uint32_t> pen)
{
    page.boxes.append(Box{cell, fill, pen});
    if (text.isEmpty()) {
        return;
    }
    Text t;
    t.text = text;
    t.font = font;
    t.clip = Rect{cell.left + inset, cell.top + 1, cell.right - inset, cell.bottom - 1};
    t.x = cell.left + inset;
    t.y = cell.top + (cell.bottom - cell.top - h) / 2;
    page.texts.append(t);
}

// The white strip of one text height below a column's last cell.
void addStrip(Page &page, int x, int y, int x2, int h, int pageHeight)
{
    const Rect strip{x, y + 1, x2, y + h};
    if (strip.top < strip.bottom && strip.left < strip.right && strip.top < pageHeight) {
        page.strips.append(strip);
    }
}

struct Band
{
    int first = 0;
    int last = -1;  // last row on the page
    bool cut = false; // a single row too high for the page
};

// The protocol's rows per page: a row whose bottom + the reserve reaches the
// page height − top margin starts the next page; a row that does not fit even
// on an empty page stands alone.
QVector<Band> protocolBands(const Grid &grid, const Printer &printer, int scalePercent)
{
    QVector<Band> bands;
    const int lastRow = grid.texts->rowCount() - 1;
    const int top = printer.offsetY + 1 + printer.marginTop;
    const int limit = printer.pageHeight - printer.marginTop;
    Band band{1, 0, false};
    int y = top;
    for (int row = 1; row <= lastRow; ++row) {
        const int y2 = y + dots(sizeAt(grid.rowHeights, row) + 1, printer.dpiY, scalePercent);
        if (y2 + kBottomReserve < limit) {
            band.last = row;
            y = y2;
            continue;
        }
        if (row == band.first) {
            band.last = row;
            band.cut = true;
            bands.append(band);
            band = Band{row + 1, row, false};
            y = top;
            continue;
        }
        bands.append(band);
        band = Band{row, row - 1, false};
        y = top;
        --row; // this row opens the next page
    }
    if (band.last >= band.first || bands.isEmpty()) {
        bands.append(band);
    }
    return bands;
}

} // namespace

int dots(int pixels, int dpi, int scalePercent)
{
    return int(GermanFormat::divRoundHalfEven(qint64(pixels) * dpi * scalePercent, 72 * 100));
}

int printedFontSize(int size, int scalePercent)
{
    return std::max(1, int(GermanFormat::divRoundHalfEven(qint64(size) * scalePercent, 72)));
}

Grid protocolGrid(const TStringAlignGrid &grid)
{
    Grid g;
    g.texts = &grid.text();
    g.colWidths = grid.colWidths();
    g.rowHeights = grid.rowHeights();
    g.font = [&grid](int col, int row) -> const TFontRecord & { return grid.shownFont(col, row); };
    return g;
}

QVector<Page> PrintProtocolGrid(const Grid &grid, const Printer &printer, const TextHeight &height,
                                int scalePercent)
{
    FontCache fonts(height, scalePercent);
    const int inset = dots(kInset, printer.dpiX, scalePercent);
    const int lastCol = grid.texts->colCount() - 1;
    const int limitY = printer.pageHeight;

    QVector<Page> pages;
    for (const Band &band : protocolBands(grid, printer, scalePercent)) {
        Page page;
        page.firstRow = band.first;
        page.lastRow = band.last;
        int x = printer.offsetX + 1 + printer.marginLeft;
        for (int col = 1; col <= lastCol && x < printer.pageWidth; ++col) {
            const int x2 = x + dots(sizeAt(grid.colWidths, col) + 1, printer.dpiX, scalePercent);
            page.columns.append(col);
            int y = printer.offsetY + 1 + printer.marginTop;
            int h = 0;
            for (int row = band.first; row <= band.last; ++row) {
                const FontCache::Entry &font = fonts.get(grid.font(col, row));
                h = font.height;
                int y2 = y + dots(sizeAt(grid.rowHeights, row) + 1, printer.dpiY, scalePercent);
                if (band.cut) {
                    y2 = std::min(y2, limitY);
                }
                std::optional<std::uint32_t> pen;
                if (grid.gridLines) {
                    pen = TFontRecord::plainColour(font.printed.colour);
                }
                std::uint32_t fill = grid.fixedColour;
                if (!isFixed(grid, col, row)) {
                    const auto own = grid.cellColour ? grid.cellColour(col, row) : std::nullopt;
                    fill = own.value_or(kWhite);
                }
                addCell(page, grid.texts->cell(col, row), font.printed, h, Rect{x, y, x2, y2}, inset, fill, pen);
                y = y2;
            }
            if (band.last >= band.first) {
                addStrip(page, x, y, x2, h, limitY);
            }
            x = x2;
        }
        pages.append(page);
    }
    return pages;
}

Page PrintTableGrid(const Grid &grid, const TFontRecord &font, const Printer &printer, const TextHeight &height,
                    int scalePercent)
{
    FontCache fonts(height, scalePercent);
    const FontCache::Entry &printed = fonts.get(font);
    const int h = printed.height;
    const int inset = dots(kInset, printer.dpiX, scalePercent);
    std::optional<std::uint32_t> pen;
    if (grid.gridLines) {
        pen = kTableOutline;
    }

    Page page;
    page.firstRow = 0;
    int x = printer.offsetX + 1;
    for (int col = 0; col < grid.texts->colCount() && x < printer.pageWidth; ++col) {
        const int x2 = x + dots(sizeAt(grid.colWidths, col) + 1, printer.dpiX, scalePercent);
        page.columns.append(col);
        int y = printer.offsetY + 1;
        int row = 0;
        for (; row < grid.texts->rowCount() && y < printer.pageHeight; ++row) {
            const int y2 = y + dots(sizeAt(grid.rowHeights, row) + 1, printer.dpiY, scalePercent);
            const std::uint32_t fill = isFixed(grid, col, row) ? grid.fixedColour : grid.gridColour;
            addCell(page, grid.texts->cell(col, row), printed.printed, h, Rect{x, y, x2, y2}, inset, fill, pen);
            y = y2;
        }
        page.lastRow = row - 1;
        if (row > 0) {
            addStrip(page, x, y, x2, h, printer.pageHeight);
        }
        x = x2;
    }
    return page;
}

std::optional<Rect> PrintChartRect(int pictureWidth, int pictureHeight, int pageWidth, int pageHeight)
{
    constexpr int kEdge = 40;
    const qint64 width = pageWidth - 2 * kEdge;
    const qint64 height = pageHeight - 2 * kEdge;
    if (pictureWidth <= 0 || pictureHeight <= 0 || width <= 0 || height <= 0) {
        return std::nullopt;
    }
    const qint64 fitHeight = GermanFormat::divRoundHalfAway(qint64(pictureHeight) * width, pictureWidth);
    if (fitHeight <= height) {
        return Rect{kEdge, kEdge, int(kEdge + width), int(kEdge + fitHeight)};
    }
    const qint64 fitWidth = GermanFormat::divRoundHalfAway(qint64(pictureWidth) * height, pictureHeight);
    return Rect{kEdge, kEdge, int(kEdge + fitWidth), int(kEdge + height)};
}

std::optional<Rect> PrintChartRect(int pictureWidth, int pictureHeight, const Printer &printer)
{
    auto rect = PrintChartRect(pictureWidth, pictureHeight,
                               printer.pageWidth - printer.offsetX - printer.offsetRight,
                               printer.pageHeight - printer.offsetY - printer.offsetBottom);
    if (rect) {
        rect->left += printer.offsetX;
        rect->right += printer.offsetX;
        rect->top += printer.offsetY;
        rect->bottom += printer.offsetY;
    }
    return rect;
}

} // namespace PrintLayout
