#include "protocols/core/PrintLayout.h"

#include "common/GermanFormat.h"
#include "common/TStringAlignGrid.h"
#include "common/TextGrid.h"

#include <QHash>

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

// Rows first..last per page, `rows` their printed heights. A row starts the
// next page when `fits` says its bottom is too low; a row that does not fit
// even on an empty page stands alone. At least one band.
QVector<Band> rowBands(const QVector<int> &rows, const Printer &printer, int first, int last,
                       const std::function<bool(int bottom)> &fits)
{
    QVector<Band> bands;
    const int top = printer.offsetY + 1 + printer.marginTop;
    Band band{first, first - 1, false};
    int y = top;
    for (int row = first; row <= last; ++row) {
        const int y2 = y + sizeAt(rows, row);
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

int leftEdge(const Printer &printer)
{
    return printer.offsetX + 1 + printer.marginLeft;
}

int rightEdge(const Printer &printer)
{
    return printer.pageWidth - printer.offsetRight - printer.marginRight;
}

// Columns first..last per page, `cols` their printed widths, side by side
// from the left margin as long as they end where the printer reaches. Every
// page after the first starts with the first column again when it leaves
// room for another one. A column too wide for an empty page stands alone.
// At least one band.
QVector<QVector<int>> columnBands(const QVector<int> &cols, const Printer &printer, int first, int last)
{
    const int left = leftEdge(printer);
    const int right = rightEdge(printer);
    auto width = [&](int col) { return sizeAt(cols, col); };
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

// Where the columns of a band stand on the page.
QVector<Placed> place(const QVector<int> &band, const QVector<int> &cols, const Printer &printer)
{
    QVector<Placed> placed;
    int x = leftEdge(printer);
    for (int col : band) {
        const int x2 = x + sizeAt(cols, col);
        placed.append(Placed{col, x, x2});
        x = x2;
    }
    return placed;
}

qint64 cellKey(int col, int row)
{
    return (qint64(col) << 32) | quint32(row);
}

// A text broken into lines no wider than `room`: at blanks where it can, inside
// a word where a word alone is wider. At least one line.
QStringList wrapText(const QString &text, int room, const std::function<int(const QString &)> &width)
{
    QStringList lines;
    QString line;
    const auto fits = [&](const QString &t) { return width(t) <= room; };
    for (const QString &word : text.split(QLatin1Char(' '))) {
        const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (fits(joined)) {
            line = joined;
            continue;
        }
        if (!line.isEmpty()) {
            lines << line;
        }
        line = word;
        // A word wider than the room: as many characters as fit, then on.
        while (line.size() > 1 && !fits(line)) {
            qsizetype take = line.size() - 1;
            while (take > 1 && !fits(line.left(take))) {
                --take;
            }
            lines << line.left(take);
            line = line.mid(take);
        }
    }
    lines << line;
    return lines;
}

// The printed size of every column and row, in dots, and the texts printed
// in lines. A column is as wide as the design says, and wider where one of
// its texts would be cut: a text that cannot run on into empty cells right
// of it on its page widens its column, up to the width of a page; one that
// is wider still is printed in lines inside its cell. A row is as high as
// the design says, and higher where its text (or its lines) needs it.
struct Sizes
{
    QVector<int> cols;
    QVector<int> rows;
    QHash<qint64, QStringList> lines;
};

Sizes sizeGrid(const Grid &grid, const Printer &printer, int firstCol, int firstRow, const CellStyle &style,
               FontCache &fonts, const TextWidth &width, int scalePercent)
{
    const TextGrid &texts = *grid.texts;
    Sizes sizes;
    for (int col = 0; col < texts.colCount(); ++col) {
        sizes.cols << dots(sizeAt(grid.colWidths, col) + 1, printer.dpiX, scalePercent);
    }
    for (int row = 0; row < texts.rowCount(); ++row) {
        sizes.rows << dots(sizeAt(grid.rowHeights, row) + 1, printer.dpiY, scalePercent);
    }
    const int lastCol = texts.colCount() - 1;
    const int lastRow = texts.rowCount() - 1;
    if (width && lastCol >= firstCol) {
        const int inset = dots(kInset, printer.dpiX, scalePercent);
        const int page = std::max(1, rightEdge(printer) - leftEdge(printer));
        // Every text measured once.
        QHash<qint64, int> measured;
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int col = firstCol; col <= lastCol; ++col) {
                const QString &text = texts.cell(col, row);
                if (!text.isEmpty()) {
                    measured.insert(cellKey(col, row), width(fonts.get(style.font(col, row)).printed, text));
                }
            }
        }
        // Widths only grow, and no wider than a page: this ends. Texts still
        // short when a column can grow no more go into lines.
        constexpr int kMaxRounds = 64;
        for (int round = 0;; ++round) {
            bool grown = false;
            for (const QVector<int> &band : columnBands(sizes.cols, printer, firstCol, lastCol)) {
                const QVector<Placed> placed = place(band, sizes.cols, printer);
                for (int row = firstRow; row <= lastRow; ++row) {
                    for (int p = 0; p < placed.size(); ++p) {
                        const int col = placed[p].col;
                        const auto text = measured.constFind(cellKey(col, row));
                        if (text == measured.cend() || sizes.lines.contains(text.key())) {
                            continue;
                        }
                        const int left = placed[p].x + inset;
                        const int right = std::min(runOnRight(grid, placed, p, row, left + *text, inset),
                                                   rightEdge(printer) - inset);
                        const int missing = left + *text - right;
                        if (missing <= 0) {
                            continue;
                        }
                        // Against the width this band was placed with: the
                        // column may have grown for another row meanwhile.
                        const int wider =
                            std::min(page, std::max(sizes.cols[col], placed[p].x2 - placed[p].x + missing));
                        if (wider > sizes.cols[col] && round < kMaxRounds) {
                            sizes.cols[col] = wider;
                            grown = true;
                        } else {
                            const TFontRecord &font = fonts.get(style.font(col, row)).printed;
                            const int room = std::max(1, std::min(sizes.cols[col], page) - 2 * inset);
                            sizes.lines.insert(text.key(), wrapText(texts.cell(col, row), room, [&](const QString &t) {
                                                   return width(font, t);
                                               }));
                        }
                    }
                }
            }
            if (!grown) {
                break;
            }
        }
    }
    // Rows as high as their texts.
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int col = firstCol; col <= lastCol; ++col) {
            if (texts.cell(col, row).isEmpty()) {
                continue;
            }
            const int lineCount = int(sizes.lines.value(cellKey(col, row), QStringList{QString()}).size());
            const int needed = lineCount * fonts.get(style.font(col, row)).height + 2;
            sizes.rows[row] = std::max(sizes.rows[row], needed);
        }
    }
    return sizes;
}

Page layPage(const Grid &grid, const Printer &printer, const Band &band, const QVector<int> &columns,
             const CellStyle &style, FontCache &fonts, const Sizes &sizes, const TextWidth &width, int scalePercent)
{
    const int inset = dots(kInset, printer.dpiX, scalePercent);
    const int bottom = bottomEdge(printer);
    Page page;
    page.firstRow = band.first;
    page.lastRow = band.last;
    page.columns = columns;

    const QVector<Placed> placed = place(columns, sizes.cols, printer);
    for (int p = 0; p < placed.size(); ++p) {
        const Placed &column = placed[p];
        int y = printer.offsetY + 1 + printer.marginTop;
        int h = 0;
        for (int row = band.first; row <= band.last; ++row) {
            const FontCache::Entry &font = fonts.get(style.font(column.col, row));
            h = font.height;
            int y2 = y + sizeAt(sizes.rows, row);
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
                t.font = font.printed;
                t.x = cell.left + inset;
                const auto lines = sizes.lines.constFind(cellKey(column.col, row));
                if (lines != sizes.lines.cend()) {
                    // Lines inside the cell, the block in its middle.
                    t.clip = Rect{cell.left + inset, cell.top + 1, cell.right - inset, cell.bottom - 1};
                    int lineY = cell.top + (cell.bottom - cell.top - h * int(lines->size())) / 2;
                    for (const QString &line : *lines) {
                        t.text = line;
                        t.y = lineY;
                        page.texts.append(t);
                        lineY += h;
                    }
                } else {
                    t.text = text;
                    t.y = cell.top + (cell.bottom - cell.top - h) / 2;
                    int right = cell.right - inset;
                    // Measured only where the text could run on.
                    if (width && p + 1 < placed.size() && emptyUpTo(grid, row, column.col, placed[p + 1].col)) {
                        right = runOnRight(grid, placed, p, row, t.x + width(font.printed, text), inset);
                    }
                    t.clip = Rect{cell.left + inset, cell.top + 1, right, cell.bottom - 1};
                    page.texts.append(t);
                    // The lines between the cells the text runs over.
                    for (int q = p + 1; q < placed.size() && placed[q].x < right; ++q) {
                        const std::uint32_t next = isFixed(grid, placed[q].col, row)
                                                       ? grid.fixedColour
                                                       : style.fill(placed[q].col, row);
                        page.seams.append(Box{Rect{placed[q].x - 1, cell.top + 1, placed[q].x + 1, cell.bottom - 1},
                                              next, std::nullopt});
                    }
                }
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
                       const CellStyle &style, FontCache &fonts, const Sizes &sizes, const TextWidth &width,
                       int scalePercent)
{
    dropEmptyTail(grid, rows, columns);
    QVector<Page> pages;
    for (const QVector<int> &band : columns) {
        for (const Band &rowBand : rows) {
            pages.append(layPage(grid, printer, rowBand, band, style, fonts, sizes, width, scalePercent));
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
    CellStyle style;
    style.font = grid.font;
    style.fill = [&grid](int col, int row) {
        const auto own = grid.cellColour ? grid.cellColour(col, row) : std::nullopt;
        return own.value_or(kWhite);
    };
    const Sizes sizes = sizeGrid(grid, printer, 1, 1, style, fonts, width, scalePercent);
    const int limit = printer.pageHeight - printer.marginTop;
    const int bottom = bottomEdge(printer);
    const QVector<Band> rows = rowBands(sizes.rows, printer, 1, grid.texts->rowCount() - 1,
                                        [&](int y2) { return y2 + kBottomReserve < limit && y2 <= bottom; });
    const QVector<QVector<int>> columns = columnBands(sizes.cols, printer, 1, grid.texts->colCount() - 1);
    return layPages(grid, printer, rows, columns, style, fonts, sizes, width, scalePercent);
}

QVector<Page> PrintTableGrid(const Grid &grid, const TFontRecord &font, const Printer &printer,
                             const TextHeight &height, const TextWidth &width, int scalePercent)
{
    FontCache fonts(height, scalePercent);
    CellStyle style;
    style.font = [&font](int, int) -> const TFontRecord & { return font; };
    style.outline = kTableOutline;
    // A cell's own colour (a verdict's row) is printed as the window shows it.
    style.fill = [&grid](int col, int row) {
        const auto own = grid.cellColour ? grid.cellColour(col, row) : std::nullopt;
        return own.value_or(grid.gridColour);
    };
    const Sizes sizes = sizeGrid(grid, printer, 0, 0, style, fonts, width, scalePercent);
    const int bottom = bottomEdge(printer);
    const QVector<Band> rows = rowBands(sizes.rows, printer, 0, grid.texts->rowCount() - 1,
                                        [bottom](int y2) { return y2 <= bottom; });
    const QVector<QVector<int>> columns = columnBands(sizes.cols, printer, 0, grid.texts->colCount() - 1);
    return layPages(grid, printer, rows, columns, style, fonts, sizes, width, scalePercent);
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
