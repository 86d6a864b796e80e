#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

// The data of a string grid: text cells addressed as (column, row), the counts
// of rows and columns, the fixed rows and columns, the current cell and the
// selected block. Views (ui/StringGrid) show it and repaint on `changed`; the
// helpers of every subsystem work on it directly.
//
// A row keeps only the cells it was given: a file of one wide line and many
// short ones costs memory by its size, not by rows × widest line. Cells past
// a row's end read as empty.
class TextGrid : public QObject
{
    Q_OBJECT
public:
    struct Selection
    {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };

    explicit TextGrid(int colCount = 5, int rowCount = 5, QObject *parent = nullptr);

    int rowCount() const { return m_rows.size(); }
    int colCount() const { return m_colCount; }
    void setRowCount(int rows);
    void setColCount(int cols);

    int fixedRows() const { return m_fixedRows; }
    int fixedCols() const { return m_fixedCols; }
    void setFixedRows(int rows);
    void setFixedCols(int cols);

    // Cells outside the grid read as empty; writes outside it are ignored.
    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString &text);
    // The row's cells, exactly colCount of them.
    QStringList rowCells(int row) const;
    // Every row's cells, exactly colCount of them each.
    QVector<QStringList> rows() const;
    // The row's cells as kept: at most colCount, the missing ones empty.
    const QStringList &storedCells(int row) const;
    void setRowCells(int row, const QStringList &cells);

    // Empties every cell; the counts stay.
    void clearCells();
    // Moves row `from` to position `to`; the rows between shift by one.
    void moveRow(int from, int to);
    // Removes row `row`; the rows below move up.
    void removeRow(int row);
    // Inserts an empty row before `row` (row == rowCount appends).
    void insertRow(int row);
    // Replaces all content at once (one change notification).
    void assign(QVector<QStringList> rows, int colCount);

    int currentRow() const { return m_currentRow; }
    int currentCol() const { return m_currentCol; }
    void setCurrentCell(int col, int row);
    void setCurrentRow(int row) { setCurrentCell(m_currentCol, row); }

    Selection selection() const { return m_selection; }
    void setSelection(const Selection &sel);

    // Groups several edits into one change notification.
    void beginUpdate();
    void endUpdate();

signals:
    void changed();
    void currentChanged(int col, int row);

private:
    void notify();
    void clampState();

    QVector<QStringList> m_rows;
    int m_colCount = 0;
    int m_fixedRows = 1;
    int m_fixedCols = 1;
    int m_currentRow = 1;
    int m_currentCol = 1;
    Selection m_selection{1, 1, 1, 1};
    int m_updateDepth = 0;
    bool m_pendingChange = false;
};
