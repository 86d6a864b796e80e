#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QTableView>

#include <functional>

class TextGrid;

// Shows a TextGrid: every cell of it, the fixed rows and columns drawn as
// headers (grey, not selectable). There is one copy of the data, the grid's;
// the view repaints when the grid changes and reports the cell the user
// selects back into the grid's current cell and selection.
class StringGrid : public QTableView
{
    Q_OBJECT
public:
    // Custom drawing of one cell; return true when the cell was drawn.
    using CellPainter = std::function<bool(QPainter *painter, const QRect &rect, int col, int row)>;

    explicit StringGrid(TextGrid *grid, QWidget *parent = nullptr);

    TextGrid *grid() const { return m_grid; }
    void setColumnWidths(const QList<int> &widths);
    void setCellPainter(CellPainter painter) { m_painter = std::move(painter); }
    void setCellsEditable(bool editable);
    bool cellsEditable() const { return m_editable; }
    void setDefaultRowHeight(int height);
    // Editors refuse characters that Windows-1252 cannot hold (the files the
    // grid is saved to are ANSI).
    void setAnsiOnly(bool ansiOnly) { m_ansiOnly = ansiOnly; }
    // The cells of `column` are chosen from `choices` (a list opens in
    // place of the text editor); no choices: typed as any other.
    void setColumnChoices(int column, const QStringList &choices);
    QStringList columnChoices(int column) const { return m_choices.value(column); }
    // Ends an open cell editor and keeps what was typed.
    void finishEditing();
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }

    // Selects the cell as a click would (without the click's signal).
    void selectCell(int col, int row);

    // A row whose only text stands in its first cell (a report's title or
    // summary line) is shown as one cell across the grid, without the lines
    // between its cells running through the text. Call when the texts change.
    void spanLoneTexts();

signals:
    void cellSelected(int col, int row);
    void cellClicked(int col, int row);
    void cellDoubleClicked(int col, int row);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    friend class StringGridDelegate;
    void syncSelection();
    void syncCurrentFromGrid();

    class Model;
    TextGrid *m_grid;
    Model *m_model;
    CellPainter m_painter;
    bool m_editable = false;
    bool m_ansiOnly = false;
    QHash<int, QStringList> m_choices;
    QList<int> m_widths;
};
