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
    int last = -1;    // last row on the page
    bool cut = false; // a single row too high for the page
};

// The bottom edge a row must not pass: where the printer reaches, less the
// page setup's bottom margin.
int bottomEdge(const Printer &printer)
{
    return printer.pageHeight - printer.offsetBottom - printer.marginBottom;
}

// Rows first..last per page. A row starts the next page when `fits` says its
// bottom is too low; a row that does not fit even on an empty page stands
// alone. At least one band.
QVector<Band> rowBands(const Grid &grid, const Printer &printer, int first, int last, int scalePercent,
                       const std::function<bool(int bottom)> &fits)
{
    QVector<Band> bands;
    const int top = printer.offsetY + 1 + printer.marginTop;
    Band band{first, first - 1, false};
    int y = top;
    for (int row = first; row <= last; ++row) {
        const int y2 = y + dots(sizeAt(grid.rowHeights, row) + 1, printer.dpiY, scalePercent);
        if (fits(y2)) {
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

// Columns first..last per page, side by side from the left margin as long as
// they end where the printer reaches. Every page after the first starts with
// the first column again when it leaves room for another one. A column too
// wide for an empty page stands alone. At least one band.
QVector<QVector<int>> columnBands(const Grid &grid, const Printer &printer, int first, int last, int scalePercent)
{
    const int left = printer.offsetX + 1 + printer.marginLeft;
    const int right = printer.pageWidth - printer.offsetRight - printer.marginRight;
    auto width = [&](int col) { return dots(sizeAt(grid.colWidths, col) + 1, printer.dpiX, scalePercent); };
    QVector<QVector<int>> bands;
    int next = first;
    while (next <= last) {
        QVector<int> band;
        int x = left;
        if (next > first && x + width(first) + width(next) <= right) {
            band.append(first);
            x += width(first);
        }
        do {
            band.append(next);
            x += width(next);
            ++next;
        } while (next <= last && x + width(next) <= right);
        bands.append(band);
    }
    if (bands.isEmpty()) {
        bands.append(QVector<int>());
    }
    return bands;
}

// How a printout draws its cells.
struct CellStyle
{
    // The cell's font as the screen shows it.
    std::function<const TFontRecord &(int col, int row)> font;
    // The outline of every cell; none: the printed font's colour.
    std::optional<std::uint32_t> outline;
    // The fill of a cell that is not fixed.
    std::function<std::uint32_t(int col, int row)> fill;
};

// A column as placed on a page.
struct Placed
{
    int col = 0;
    int x = 0;
    int x2 = 0;
};

// Whether a text in column `from` would run on into column `to` of the same
// row: every cell after it up to `to` is empty. On a page that repeats the
// first column, the columns between lie on other pages.
bool emptyUpTo(const Grid &grid, int row, int from, int to)
{
    for (int col = from + 1; col <= to; ++col) {
        if (!grid.texts->cell(col, row).isEmpty()) {
            return false;
        }
    }
    return to > from;
}

// The right end of a text's clip: its own cell, or, when the text is wider,
// as far into the empty cells right of it on this page as it needs.
int runOnRight(const Grid &grid, const QVector<Placed> &placed, int index, int row, int textRight, int inset)
{
    int right = placed[index].x2 - inset;
    for (int q = index + 1; textRight > right && q < placed.size(); ++q) {
        if (!emptyUpTo(grid, row, placed[q - 1].col, placed[q].col)) {
            break;
        }
        right = placed[q].x2 - inset;
    }
    return right;
}

Page layPage(const Grid &grid, const Printer &printer, const Band &band, const QVector<int> &columns,
             const CellStyle &style, FontCache &fonts, const TextWidth &width, int scalePercent)
{
    const int inset = dots(kInset, printer.dpiX, scalePercent);
    const int bottom = bottomEdge(printer);
    Page page;
    page.firstRow = band.first;
    page.lastRow = band.last;
    page.columns = columns;

    QVector<Placed> placed;
    int x = printer.offsetX + 1 + printer.marginLeft;
    for (int col : columns) {
        const int x2 = x + dots(sizeAt(grid.colWidths, col) + 1, printer.dpiX, scalePercent);
        placed.append(Placed{col, x, x2});
        x = x2;
    }

    for (int p = 0; p < placed.size(); ++p) {
        const Placed &column = placed[p];
        int y = printer.offsetY + 1 + printer.marginTop;
        int h = 0;
        for (int row = band.first; row <= band.last; ++row) {
            const FontCache::Entry &font = fonts.get(style.font(column.col, row));
            h = font.height;
            int y2 = y + dots(sizeAt(grid.rowHeights, row) + 1, printer.dpiY, scalePercent);
            if (band.cut) {
                y2 = std::min(y2, bottom);
            }
            std::optional<std::uint32_t> pen;
            if (grid.gridLines) {
                pen = style.outline.value_or(TFontRecord::plainColour(font.printed.colour));
            }
            const std::uint32_t fill = isFixed(grid, column.col, row) ? grid.fixedColour : style.fill(column.col, row);
            const Rect cell{column.x, y, column.x2, y2};
            page.boxes.append(Box{cell, fill, pen});
            const QString text = grid.texts->cell(column.col, row);
            if (!text.isEmpty()) {
                Text t;
                t.text = text;
                t.font = font.printed;
                t.x = cell.left + inset;
                t.y = cell.top + (cell.bottom - cell.top - h) / 2;
                int right = cell.right - inset;
                // Measured only where the text could run on.
                if (width && p + 1 < placed.size() && emptyUpTo(grid, row, column.col, placed[p + 1].col)) {
                    right = runOnRight(grid, placed, p, row, t.x + width(font.printed, text), inset);
                }
                t.clip = Rect{cell.left + inset, cell.top + 1, right, cell.bottom - 1};
                page.texts.append(t);
            }
            y = y2;
        }
        if (band.last >= band.first) {
            addStrip(page, column.x, y, column.x2, h, printer.pageHeight);
        }
    }
    return page;
}

bool anyText(const Grid &grid, int firstCol, int lastCol, int firstRow, int lastRow)
{
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int col = firstCol; col <= lastCol; ++col) {
            if (!grid.texts->cell(col, row).isEmpty()) {
                return true;
            }
        }
    }
    return false;
}

// Leaves out the pages that would show nothing: trailing bands of columns or
// rows without a text in any of their cells. The empty cells a design keeps
// right of and below its texts print only where they share a page with texts.
void dropEmptyTail(const Grid &grid, QVector<Band> &rows, QVector<QVector<int>> &columns)
{
    if (rows.isEmpty() || columns.isEmpty() || columns.front().isEmpty()) {
        return;
    }
    const int firstRow = rows.front().first;
    const int lastRow = rows.back().last;
    const int repeated = columns.front().front();
    auto bandHasText = [&](const QVector<int> &band) {
        for (int col : band) {
            if (col != repeated && anyText(grid, col, col, firstRow, lastRow)) {
                return true;
            }
        }
        return false;
    };
    while (columns.size() > 1 && !bandHasText(columns.back())) {
        columns.removeLast();
    }
    const int firstCol = columns.front().front();
    const int lastCol = columns.back().back();
    while (rows.size() > 1 && !anyText(grid, firstCol, lastCol, rows.back().first, rows.back().last)) {
        rows.removeLast();
    }
}

// Every page: the column bands across, each with all row bands down.
QVector<Page> layPages(const Grid &grid, const Printer &printer, QVector<Band> rows, QVector<QVector<int>> columns,
                       const CellStyle &style, FontCache &fonts, const TextWidth &width, int scalePercent)
{
    dropEmptyTail(grid, rows, columns);
    QVector<Page> pages;
    for (const QVector<int> &band : columns) {
        for (const Band &rowBand : rows) {
            pages.append(layPage(grid, printer, rowBand, band, style, fonts, width, scalePercent));
        }
    }
    return pages;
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
                                const TextWidth &width, int scalePercent)
{
    FontCache fonts(height, scalePercent);
    const int limit = printer.pageHeight - printer.marginTop;
    const int bottom = bottomEdge(printer);
    const QVector<Band> rows = rowBands(grid, printer, 1, grid.texts->rowCount() - 1, scalePercent,
                                        [&](int y2) { return y2 + kBottomReserve < limit && y2 <= bottom; });
    const QVector<QVector<int>> columns = columnBands(grid, printer, 1, grid.texts->colCount() - 1, scalePercent);
    CellStyle style;
    style.font = grid.font;
    style.fill = [&grid](int col, int row) {
        const auto own = grid.cellColour ? grid.cellColour(col, row) : std::nullopt;
        return own.value_or(kWhite);
    };
    return layPages(grid, printer, rows, columns, style, fonts, width, scalePercent);
}

QVector<Page> PrintTableGrid(const Grid &grid, const TFontRecord &font, const Printer &printer,
                             const TextHeight &height, const TextWidth &width, int scalePercent)
{
    FontCache fonts(height, scalePercent);
    const int bottom = bottomEdge(printer);
    const QVector<Band> rows = rowBands(grid, printer, 0, grid.texts->rowCount() - 1, scalePercent,
                                        [bottom](int y2) { return y2 <= bottom; });
    const QVector<QVector<int>> columns = columnBands(grid, printer, 0, grid.texts->colCount() - 1, scalePercent);
    CellStyle style;
    style.font = [&font](int, int) -> const TFontRecord & { return font; };
    style.outline = kTableOutline;
    // A cell's own colour (a verdict's row) is printed as the window shows it.
    style.fill = [&grid](int col, int row) {
        const auto own = grid.cellColour ? grid.cellColour(col, row) : std::nullopt;
        return own.value_or(grid.gridColour);
    };
    return layPages(grid, printer, rows, columns, style, fonts, width, scalePercent);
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
