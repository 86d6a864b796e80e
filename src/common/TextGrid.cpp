/*
 * Stores a grid's texts as one QStringList per row. A row may be shorter than the column count, so
 * empty trailing cells take no space, and readers pad them with empty strings. Every change to
 * content or shape goes through notify, which emits changed at once or, inside
 * beginUpdate/endUpdate, once when the outermost batch ends. clampState keeps the current cell and
 * the selection inside the grid after any resize.
 */
#include "common/TextGrid.h"

#include <algorithm>

TextGrid::TextGrid(int colCount, int rowCount, QObject *parent)
    : QObject(parent)
{
    // Negative counts become 0.
    m_colCount = std::max(0, colCount);
    m_rows.resize(std::max(0, rowCount));
    clampState();
}

void TextGrid::setRowCount(int rows)
{
    rows = std::max(0, rows);
    if (rows == m_rows.size()) {
        return;
    }
    m_rows.resize(rows);
    clampState();
    notify();
}

void TextGrid::setColCount(int cols)
{
    cols = std::max(0, cols);
    if (cols == m_colCount) {
        return;
    }
    m_colCount = cols;
    for (QStringList &r : m_rows) {
        // Only rows longer than the new count are cut; growing the count leaves rows short.
        if (r.size() > cols) {
            r.resize(cols);
        }
    }
    clampState();
    notify();
}

void TextGrid::setFixedRows(int rows)
{
    m_fixedRows = std::max(0, rows);
    clampState();
    notify();
}

void TextGrid::setFixedCols(int cols)
{
    m_fixedCols = std::max(0, cols);
    clampState();
    notify();
}

QString TextGrid::cell(int col, int row) const
{
    if (row < 0 || row >= m_rows.size() || col < 0 || col >= m_colCount) {
        return QString();
    }
    // value() gives an empty string for a column past the row's stored end.
    return m_rows[row].value(col);
}

void TextGrid::setCell(int col, int row, const QString &text)
{
    if (row < 0 || row >= m_rows.size() || col < 0 || col >= m_colCount) {
        return;
    }
    QStringList &cells = m_rows[row];
    if (col >= cells.size()) {
        // Writing empty text past a row's end neither grows the row nor notifies.
        if (text.isEmpty()) {
            return;
        }
        cells.resize(col + 1);
    } else if (cells[col] == text) {
        return;
    }
    cells[col] = text;
    notify();
}

QStringList TextGrid::rowCells(int row) const
{
    QStringList cells = storedCells(row);
    // Pads or cuts the row to exactly colCount cells.
    cells.resize(m_colCount);
    return cells;
}

QVector<QStringList> TextGrid::rows() const
{
    QVector<QStringList> out;
    out.reserve(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r) {
        out << rowCells(r);
    }
    return out;
}

const QStringList &TextGrid::storedCells(int row) const
{
    // A static empty list, so an out-of-range row still yields a valid reference.
    static const QStringList empty;
    if (row < 0 || row >= m_rows.size()) {
        return empty;
    }
    return m_rows[row];
}

void TextGrid::setRowCells(int row, const QStringList &cells)
{
    if (row < 0 || row >= m_rows.size()) {
        return;
    }
    // Longer input is cut to colCount; shorter input is stored as given.
    m_rows[row] = cells.size() > m_colCount ? cells.mid(0, m_colCount) : cells;
    notify();
}

void TextGrid::clearCells()
{
    for (QStringList &r : m_rows) {
        r.clear();
    }
    notify();
}

void TextGrid::moveRow(int from, int to)
{
    // Equal indices are skipped, so no signal fires for a move that changes nothing.
    if (from < 0 || from >= m_rows.size() || to < 0 || to >= m_rows.size() || from == to) {
        return;
    }
    m_rows.move(from, to);
    notify();
}

void TextGrid::removeRow(int row)
{
    if (row < 0 || row >= m_rows.size()) {
        return;
    }
    m_rows.remove(row);
    clampState();
    notify();
}

void TextGrid::insertRow(int row)
{
    row = std::clamp(row, 0, int(m_rows.size()));
    // Needs no clampState, because adding a row cannot push the current cell or selection out of
    // range.
    m_rows.insert(row, QStringList());
    notify();
}

void TextGrid::assign(QVector<QStringList> rows, int colCount)
{
    m_colCount = std::max(0, colCount);
    m_rows = std::move(rows);
    for (QStringList &r : m_rows) {
        if (r.size() > m_colCount) {
            r.resize(m_colCount);
        }
    }
    clampState();
    notify();
}

void TextGrid::setCurrentCell(int col, int row)
{
    m_currentCol = col;
    m_currentRow = row;
    clampState();
    // Emitted even when clamping leaves the cell unchanged, and never held back by a batch.
    emit currentChanged(m_currentCol, m_currentRow);
}

void TextGrid::setSelection(const Selection &sel)
{
    m_selection = sel;
    // Emits no signal.
    clampState();
}

void TextGrid::beginUpdate()
{
    ++m_updateDepth;
}

void TextGrid::endUpdate()
{
    if (m_updateDepth > 0 && --m_updateDepth == 0 && m_pendingChange) {
        m_pendingChange = false;
        emit changed();
    }
}

void TextGrid::notify()
{
    if (m_updateDepth > 0) {
        m_pendingChange = true;
        return;
    }
    emit changed();
}

void TextGrid::clampState()
{
    // With no rows or no columns the limit is 0, so the current cell becomes (0,0) even though no
    // such cell exists.
    const int lastRow = std::max(0, int(m_rows.size()) - 1);
    const int lastCol = std::max(0, m_colCount - 1);
    m_currentRow = std::clamp(m_currentRow, 0, lastRow);
    m_currentCol = std::clamp(m_currentCol, 0, lastCol);
    m_selection.top = std::clamp(m_selection.top, 0, lastRow);
    // The lower bound is the clamped top, so bottom ≥ top always holds: top 5 and bottom 2 in a
    // 10-row grid give a bottom of 5.
    m_selection.bottom = std::clamp(m_selection.bottom, m_selection.top, lastRow);
    m_selection.left = std::clamp(m_selection.left, 0, lastCol);
    m_selection.right = std::clamp(m_selection.right, m_selection.left, lastCol);
}
