#pragma once

#include "common/TFontRecord.h"
#include "common/TextGrid.h"

#include <QObject>
#include <QVector>

#include <optional>

// A string grid with column widths, row heights, a grid font and a font per
// cell: the data of the protocol grids. The texts are a TextGrid of their own
// (helpers that work on texts take `text()`); this object keeps the sizes and
// fonts in step with the grid's rows and columns.
//
// A cell without its own font shows the grid's font; asking for a cell's font
// to change it (`cellFont`) gives the cell its own copy first.
class TStringAlignGrid : public QObject
{
    Q_OBJECT
public:
    // Widths and heights a column or row may take, in pixels.
    static constexpr int kMaxSize = 4000;

    explicit TStringAlignGrid(int colCount = 5, int rowCount = 5, QObject *parent = nullptr);

    TextGrid &text() { return m_text; }
    const TextGrid &text() const { return m_text; }

    int colCount() const { return m_text.colCount(); }
    int rowCount() const { return m_text.rowCount(); }
    // New columns and rows take the default width and height.
    void setColCount(int cols);
    void setRowCount(int rows);
    QString cell(int col, int row) const { return m_text.cell(col, row); }
    void setCell(int col, int row, const QString &value) { m_text.setCell(col, row, value); }

    int defaultColWidth() const { return m_defaultColWidth; }
    int defaultRowHeight() const { return m_defaultRowHeight; }
    // Gives every column (row) that size, as a grid's default does.
    void setDefaultColWidth(int width);
    void setDefaultRowHeight(int height);

    int colWidth(int col) const;
    int rowHeight(int row) const;
    void setColWidth(int col, int width);
    void setRowHeight(int row, int height);
    const QVector<int> &colWidths() const { return m_colWidths; }
    const QVector<int> &rowHeights() const { return m_rowHeights; }

    const TFontRecord &gridFont() const { return m_gridFont; }
    void setGridFont(const TFontRecord &font);

    // The font the cell shows: its own or the grid's.
    const TFontRecord &shownFont(int col, int row) const;
    bool hasCellFont(int col, int row) const;
    // The cell's own font, made as a copy of the grid's font when it has none.
    // Cells outside the grid have none: the grid's font is returned.
    TFontRecord cellFont(int col, int row);
    void setCellFont(int col, int row, const TFontRecord &font);
    // Drops every cell's own font.
    void clearCellFonts();

    // Empties every cell's text and drops every cell's own font; counts and
    // sizes stay.
    void clearAll();
    // Takes over everything `other` holds (texts, counts, sizes, fonts) in
    // one change: a grid filled elsewhere replaces this one whole.
    void assign(const TStringAlignGrid &other);

    // Inserts an empty row before `row` (row == rowCount appends); the rows
    // below move down with their heights and fonts.
    void insertRow(int row);
    // Removes rows first..last; the rows below move up with their heights
    // and fonts.
    void deleteRows(int first, int last);

    // Groups edits into one notification of the grid and one of the texts.
    void beginUpdate();
    void endUpdate();

signals:
    // Sizes or fonts changed (the texts report through `text()`).
    void layoutChanged();

private:
    void fitToCounts();
    void notify();

    TextGrid m_text;
    int m_defaultColWidth = 64;
    int m_defaultRowHeight = 24;
    QVector<int> m_colWidths;  // one per column
    QVector<int> m_rowHeights; // one per row
    TFontRecord m_gridFont;
    // The cells' own fonts: per row an index into m_fonts per column (−1:
    // none; a row's list may end before the last column). Protocols give
    // thousands of cells a handful of fonts, so each font is kept once.
    int fontIndex(const TFontRecord &font);
    int cellFontIndex(int col, int row) const;
    QVector<QVector<int>> m_cellFonts;
    QVector<TFontRecord> m_fonts;
    int m_lastFont = -1;
    int m_updateDepth = 0;
    bool m_pending = false;
};
