/*
 * Keeps column widths, row heights and per-cell font indices aligned with the rows and columns of
 * the TextGrid this object owns. Count changes reach fitToCounts either directly from setColCount
 * and setRowCount, or through the TextGrid's changed signal. Cell fonts are stored once in a
 * shared list and referenced by index, and the last index found is cached. Size and font changes
 * go through notify, which batches layoutChanged between beginUpdate and endUpdate; those calls
 * also batch the TextGrid's own signal.
 */
#include "common/TStringAlignGrid.h"

#include <algorithm>

namespace {

// Negative sizes become 0 and large ones become kMaxSize.
int clampSize(int size)
{
    return std::clamp(size, 0, TStringAlignGrid::kMaxSize);
}

} // namespace

TStringAlignGrid::TStringAlignGrid(int colCount, int rowCount, QObject *parent)
    : QObject(parent), m_text(colCount, rowCount)
{
    fitToCounts();
    // Whoever changes the counts through the texts directly still finds sizes
    // and fonts for every row and column.
    connect(&m_text, &TextGrid::changed, this, [this] {
        if (m_colWidths.size() != this->colCount() || m_rowHeights.size() != this->rowCount()) {
            fitToCounts();
            notify();
        }
    });
}

void TStringAlignGrid::setColCount(int cols)
{
    m_text.setColCount(cols);
    // This call covers the case where the TextGrid's signal is held back by a batch, so the sizes
    // match the counts when the method returns.
    fitToCounts();
}

void TStringAlignGrid::setRowCount(int rows)
{
    m_text.setRowCount(rows);
    fitToCounts();
}

void TStringAlignGrid::fitToCounts()
{
    const int cols = colCount();
    const int rows = rowCount();
    // When columns shrink, each row's font list is trimmed too. Rows whose lists already end
    // earlier stay as they are.
    if (m_colWidths.size() > cols) {
        m_colWidths.resize(cols);
        for (QVector<int> &fonts : m_cellFonts) {
            if (fonts.size() > cols) {
                fonts.resize(cols);
            }
        }
    }
    while (m_colWidths.size() < cols) {
        m_colWidths.append(m_defaultColWidth);
    }
    if (m_rowHeights.size() > rows) {
        m_rowHeights.resize(rows);
    }
    while (m_rowHeights.size() < rows) {
        m_rowHeights.append(m_defaultRowHeight);
    }
    // New rows get empty font lists, meaning no cell fonts. New columns need no entry, because a
    // short list already means "no font".
    m_cellFonts.resize(rows);
}

void TStringAlignGrid::setDefaultColWidth(int width)
{
    m_defaultColWidth = clampSize(width);
    // Overwrites every column's width, including widths set one by one. Columns appended later
    // also take the new default.
    m_colWidths.fill(m_defaultColWidth);
    notify();
}

void TStringAlignGrid::setDefaultRowHeight(int height)
{
    m_defaultRowHeight = clampSize(height);
    m_rowHeights.fill(m_defaultRowHeight);
    notify();
}

int TStringAlignGrid::colWidth(int col) const
{
    // A column out of range reports the default width instead of failing.
    return col >= 0 && col < m_colWidths.size() ? m_colWidths[col] : m_defaultColWidth;
}

int TStringAlignGrid::rowHeight(int row) const
{
    return row >= 0 && row < m_rowHeights.size() ? m_rowHeights[row] : m_defaultRowHeight;
}

void TStringAlignGrid::setColWidth(int col, int width)
{
    // The width is clamped before the comparison, so setting 5000 on a column already at 4000 does
    // nothing and sends no notification.
    if (col < 0 || col >= m_colWidths.size() || m_colWidths[col] == clampSize(width)) {
        return;
    }
    m_colWidths[col] = clampSize(width);
    notify();
}

void TStringAlignGrid::setRowHeight(int row, int height)
{
    if (row < 0 || row >= m_rowHeights.size() || m_rowHeights[row] == clampSize(height)) {
        return;
    }
    m_rowHeights[row] = clampSize(height);
    notify();
}

void TStringAlignGrid::setGridFont(const TFontRecord &font)
{
    m_gridFont = font;
    notify();
}

int TStringAlignGrid::fontIndex(const TFontRecord &font)
{
    // The cache is checked first, so repeated calls with the same font skip the linear indexOf. A
    // new font is appended, and fonts leave the list only through clearCellFonts, so the indices
    // stored in m_cellFonts stay valid.
    if (m_lastFont >= 0 && m_fonts[m_lastFont] == font) {
        return m_lastFont;
    }
    m_lastFont = int(m_fonts.indexOf(font));
    if (m_lastFont < 0) {
        m_fonts.append(font);
        m_lastFont = int(m_fonts.size()) - 1;
    }
    return m_lastFont;
}

int TStringAlignGrid::cellFontIndex(int col, int row) const
{
    // Returns −1 for any cell past the end of its row's list; that is how a cell without its own
    // font is stored.
    if (row < 0 || row >= m_cellFonts.size() || col < 0 || col >= m_cellFonts[row].size()) {
        return -1;
    }
    return m_cellFonts[row][col];
}

const TFontRecord &TStringAlignGrid::shownFont(int col, int row) const
{
    const int i = cellFontIndex(col, row);
    return i < 0 ? m_gridFont : m_fonts[i];
}

bool TStringAlignGrid::hasCellFont(int col, int row) const
{
    return cellFontIndex(col, row) >= 0;
}

TFontRecord TStringAlignGrid::cellFont(int col, int row)
{
    // A cell outside the grid cannot store a copy, so the grid font itself is returned.
    if (row < 0 || row >= rowCount() || col < 0 || col >= colCount()) {
        return m_gridFont;
    }
    if (!hasCellFont(col, row)) {
        // Once the cell holds its own copy, later changes to the grid font no longer reach it.
        setCellFont(col, row, m_gridFont);
    }
    return shownFont(col, row);
}

void TStringAlignGrid::setCellFont(int col, int row, const TFontRecord &font)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= colCount()) {
        return;
    }
    QVector<int> &fonts = m_cellFonts[row];
    if (fonts.size() <= col) {
        // Pads the list with −1, so cells between the old end and `col` keep no font.
        fonts.resize(col + 1, -1);
    }
    const int i = fontIndex(font);
    // Notifies only when the index changes; setting a font equal to the stored one yields the same
    // index.
    if (fonts[col] != i) {
        fonts[col] = i;
        notify();
    }
}

void TStringAlignGrid::clearCellFonts()
{
    for (QVector<int> &fonts : m_cellFonts) {
        fonts.clear();
    }
    m_fonts.clear();
    m_lastFont = -1;
    notify();
}

void TStringAlignGrid::clearAll()
{
    beginUpdate();
    m_text.clearCells();
    clearCellFonts();
    endUpdate();
}

void TStringAlignGrid::assign(const TStringAlignGrid &other)
{
    if (&other == this) {
        return;
    }
    beginUpdate();
    m_defaultColWidth = other.m_defaultColWidth;
    m_defaultRowHeight = other.m_defaultRowHeight;
    m_colWidths = other.m_colWidths;
    m_rowHeights = other.m_rowHeights;
    m_gridFont = other.m_gridFont;
    m_cellFonts = other.m_cellFonts;
    m_fonts = other.m_fonts;
    // The cache is reset because the old index refers to the list before the copy and may be out
    // of range for the copied list.
    m_lastFont = -1;
    // When the held-back changed signal fires at endUpdate, the copied sizes already match the new
    // counts, so the lambda does not refit.
    m_text.assign(other.m_text.rows(), other.colCount());
    m_text.setFixedRows(other.m_text.fixedRows());
    m_text.setFixedCols(other.m_text.fixedCols());
    // Needed because direct member assignment goes through no setter that would mark the change as
    // pending.
    notify();
    endUpdate();
}

void TStringAlignGrid::insertRow(int row)
{
    row = std::clamp(row, 0, rowCount());
    beginUpdate();
    m_rowHeights.insert(row, m_defaultRowHeight);
    m_cellFonts.insert(row, {});
    // Heights and fonts are inserted alongside the text row, so the counts match when the
    // held-back signal fires.
    m_text.insertRow(row);
    notify();
    endUpdate();
}

void TStringAlignGrid::deleteRows(int first, int last)
{
    first = std::max(first, 0);
    // Clips the range to existing rows; an inverted range such as (3, 1), or one wholly outside
    // the grid, does nothing.
    last = std::min(last, rowCount() - 1);
    if (first > last) {
        return;
    }
    beginUpdate();
    const int n = last - first + 1;
    m_rowHeights.remove(first, n);
    m_cellFonts.remove(first, n);
    for (int i = 0; i < n; ++i) {
        // Removes at the same index n times, because the rows below shift up after each removal.
        m_text.removeRow(first);
    }
    notify();
    endUpdate();
}

void TStringAlignGrid::beginUpdate()
{
    ++m_updateDepth;
    m_text.beginUpdate();
}

void TStringAlignGrid::endUpdate()
{
    // The TextGrid's batch ends first, so its changed signal, and the refit lambda, run before
    // layoutChanged.
    m_text.endUpdate();
    if (m_updateDepth > 0 && --m_updateDepth == 0 && m_pending) {
        m_pending = false;
        emit layoutChanged();
    }
}

void TStringAlignGrid::notify()
{
    // Inside a batch, the change is only marked as pending.
    if (m_updateDepth > 0) {
        m_pending = true;
        return;
    }
    emit layoutChanged();
}
