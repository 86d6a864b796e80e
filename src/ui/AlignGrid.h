#pragma once

#include "ui/StringGrid.h"

#include <functional>

class TStringAlignGrid;

// Shows a TStringAlignGrid: the texts as a StringGrid does, each cell in its
// own font and colour, columns and rows in the grid's widths and heights. The
// user sizes a column by dragging its right border in the fixed row, a row by
// dragging its lower border in the fixed column; the new size is written back
// into the grid.
class AlignGrid : public StringGrid
{
    Q_OBJECT
public:
    // Decides on every change of the cell editor's text; `previous` is the
    // text before the change. False puts the previous text back.
    using EditCheck = std::function<bool(const QString &previous, const QString &now)>;

    explicit AlignGrid(TStringAlignGrid *grid, QWidget *parent = nullptr);

    TStringAlignGrid *alignGrid() const { return m_align; }
    void setEditCheck(EditCheck check) { m_check = std::move(check); }
    EditCheck editCheck() const { return m_check; }
    void setMaxTextLength(int length) { m_maxLength = length; }
    int maxTextLength() const { return m_maxLength; }

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    class Delegate;
    void applyLayout();
    // The column (row) whose right (lower) border lies under `pos` in the
    // fixed area; −1 when none.
    int columnBorderAt(const QPoint &pos) const;
    int rowBorderAt(const QPoint &pos) const;

    TStringAlignGrid *m_align;
    EditCheck m_check;
    int m_maxLength = 0;
    bool m_applying = false;
    // The border being dragged.
    int m_dragCol = -1;
    int m_dragRow = -1;
    int m_dragStart = 0;
    int m_dragStartSize = 0;
};
