/*
 * Draws and edits a TStringAlignGrid through the StringGrid view and lets the user resize its
 * columns and rows with the mouse. Sizes flow one way: the grid holds every width and height,
 * applyLayout copies them into the headers whenever the text grid changes or the grid reports a
 * layout change, and a border drag writes the new size into the grid, not into the header. A
 * nested Delegate paints each cell in the font the grid shows for it, lets a long text run on into
 * empty cells to its right, and builds a line editor whose changes an optional EditCheck may
 * refuse.
 */
#include "ui/AlignGrid.h"

#include "common/TStringAlignGrid.h"
#include "ui/FontRecords.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// How near a border the mouse must be to grab it.
constexpr int kGrab = 3;
// Background of every fixed cell, whatever its selection state.
const QColor kFixedColour(0xD4, 0xD0, 0xC8);

} // namespace

class AlignGrid::Delegate : public QStyledItemDelegate
{
public:
    explicit Delegate(AlignGrid *view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const TStringAlignGrid &grid = *m_view->alignGrid();
        const int col = index.column();
        const int row = index.row();
        // A cell is fixed when it lies in the fixed rows or the fixed columns; fixed cells take no
        // selection colour and no focus frame.
        const bool fixed = row < grid.text().fixedRows() || col < grid.text().fixedCols();
        const bool selected = option.state & QStyle::State_Selected;
        const TFontRecord &font = grid.shownFont(col, row);
        painter->save();
        painter->fillRect(option.rect, fixed      ? kFixedColour
                                       : selected ? option.palette.color(QPalette::Highlight)
                                                  : option.palette.color(QPalette::Base));
        // Each cell clips to its own rectangle, so the part of a long text past its right border
        // is cut off here and painted instead by the empty neighbour in the running-text branch
        // below.
        painter->setClipRect(option.rect);
        const QColor selectedText = option.palette.color(QPalette::HighlightedText);
        const QString text = grid.cell(col, row);
        if (!text.isEmpty()) {
            painter->setFont(FontRecords::toQFont(font));
            painter->setPen(selected && !fixed ? selectedText : FontRecords::colour(font));
            // A text that passes the cell's border is drawn on by the empty
            // cells it runs on into (fixed cells keep theirs inside).
            painter->drawText(option.rect.adjusted(2, 0, fixed ? -2 : 0, 0), kTextFlags, text);
        } else if (const RunningText running = fixed ? RunningText{} : runningInto(col, row, option.rect)) {
            // The empty cell draws the whole text again from the source cell's left edge,
            // unclipped by the text flags; the painter's clip to this cell keeps only the slice
            // inside it, so the slices of adjacent cells join into one line.
            painter->setFont(FontRecords::toQFont(*running.font));
            painter->setPen(selected ? selectedText : FontRecords::colour(*running.font));
            painter->drawText(running.rect, kTextFlags | Qt::TextDontClip, running.text);
        }
        // The dotted frame is drawn one pixel smaller so its right and bottom edges stay inside
        // the cell.
        if (option.state & QStyle::State_HasFocus && !fixed) {
            QPen pen(option.palette.color(QPalette::Text));
            pen.setStyle(Qt::DotLine);
            painter->setPen(pen);
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setFrame(false);
        editor->setFont(FontRecords::toQFont(m_view->alignGrid()->shownFont(index.column(), index.row())));
        // A length of 0 or less sets no limit on the editor.
        if (m_view->maxTextLength() > 0) {
            editor->setMaxLength(m_view->maxTextLength());
        }
        // The text before each change, so that a refused change can be undone.
        auto previous = std::make_shared<QString>();
        // textChanged also fires when the view loads the cell's text into the editor; a text set
        // by the program leaves isModified false, so that load becomes the first previous text.
        // The shared_ptr lets both handlers see the same string.
        connect(editor, &QLineEdit::textChanged, editor, [editor, previous] {
            if (!editor->isModified()) {
                *previous = editor->text();
            }
        });
        // textEdited comes only from the user's typing. When the check refuses, the previous text
        // is put back with the editor's signals blocked, so textChanged does not fire for it and
        // previous stays unchanged.
        connect(editor, &QLineEdit::textEdited, editor, [this, editor, previous](const QString &now) {
            const AlignGrid::EditCheck check = m_view->editCheck();
            if (check && !check(*previous, now)) {
                const QSignalBlocker block(editor);
                editor->setText(*previous);
                return;
            }
            *previous = now;
        });
        return editor;
    }

private:
    static constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    // How far to the left an empty cell looks for a text running into it.
    static constexpr int kLongestRun = 4000;

    // What runningInto found: the text, its font and where to draw it; without a font it converts
    // to false, meaning nothing runs into the cell.
    struct RunningText
    {
        QString text;
        const TFontRecord *font = nullptr;
        QRect rect; // where the text is drawn, from its own cell on
        explicit operator bool() const { return font != nullptr; }
    };

    // A text wider than its cell runs on into the empty cells right of it,
    // as a spreadsheet shows it (and as the printout does): the text of the
    // nearest cell left of the empty cell (col, row), when it reaches into it.
    RunningText runningInto(int col, int row, const QRect &cell) const
    {
        const TStringAlignGrid &grid = *m_view->alignGrid();
        // Walks left from the neighbour down to the first non-fixed column; texts in fixed columns
        // never run on.
        for (int c = col - 1; c >= grid.text().fixedCols(); --c) {
            const int left = m_view->columnViewportPosition(c);
            // Stops once the candidate column starts more than kLongestRun pixels left of this
            // cell, which bounds the walk in wide grids.
            if (cell.left() - left > kLongestRun) {
                break;
            }
            QString text = grid.cell(c, row);
            if (text.isEmpty()) {
                continue;
            }
            const TFontRecord &font = grid.shownFont(c, row);
            // The drawing rectangle starts at the text's own cell, with the same 2-pixel indent as
            // the normal draw, and ends at this cell's right edge.
            const QRect from(left + 2, cell.top(), cell.right() - left, cell.height());
            // The nearest non-empty cell ends the walk either way, since it covers any text
            // farther left. Example: this cell starts at x=100, the text's cell at 20, text 90
            // wide: 20 + 2 + 90 = 112 > 100, so it runs in; a text 70 wide ends at 92 and does
            // not.
            if (left + 2 + QFontMetrics(FontRecords::toQFont(font)).horizontalAdvance(text) <= cell.left()) {
                break;
            }
            return {std::move(text), &font, from};
        }
        return {};
    }

    AlignGrid *m_view;
};

AlignGrid::AlignGrid(TStringAlignGrid *grid, QWidget *parent)
    : StringGrid(&grid->text(), parent), m_align(grid)
{
    setItemDelegate(new Delegate(this));
    // A minimum of 0 lets the headers show the grid's sizes as they are, down to 0, which a drag
    // may set.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    // Tracking delivers moves without a pressed button, so the cursor can change over a border.
    setMouseTracking(true);
    // After the grid's own handler has rebuilt the rows and columns.
    connect(&grid->text(), &TextGrid::changed, this, &AlignGrid::applyLayout);
    connect(grid, &TStringAlignGrid::layoutChanged, this, &AlignGrid::applyLayout);
    applyLayout();
}

void AlignGrid::applyLayout()
{
    // A call arriving while the sizes are being set returns at once, so applyLayout never runs
    // nested.
    if (m_applying) {
        return;
    }
    m_applying = true;
    horizontalHeader()->setDefaultSectionSize(m_align->defaultColWidth());
    verticalHeader()->setDefaultSectionSize(m_align->defaultRowHeight());
    // The grid and the model may count differently; only columns both have are sized, and only
    // where the header differs from the grid.
    const int cols = std::min(m_align->colCount(), model()->columnCount());
    for (int c = 0; c < cols; ++c) {
        if (columnWidth(c) != m_align->colWidth(c)) {
            setColumnWidth(c, m_align->colWidth(c));
        }
    }
    const int rows = std::min(m_align->rowCount(), model()->rowCount());
    for (int r = 0; r < rows; ++r) {
        if (rowHeight(r) != m_align->rowHeight(r)) {
            setRowHeight(r, m_align->rowHeight(r));
        }
    }
    viewport()->update();
    m_applying = false;
}

bool AlignGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // A double click on a placeholder explains it; it does not edit it.
    if (trigger == DoubleClicked && m_align->cell(index.column(), index.row()).startsWith(QLatin1Char('@'))) {
        return false;
    }
    return StringGrid::edit(index, trigger, event);
}

int AlignGrid::columnBorderAt(const QPoint &pos) const
{
    const int row = rowAt(pos.y());
    // Column borders can be grabbed only in the fixed rows.
    if (row < 0 || row >= m_align->text().fixedRows()) {
        return -1;
    }
    const int col = columnAt(pos.x());
    // A pointer just right of a border lies in the next column, so the column left of it is tried
    // too; the column under the pointer wins when both are near. Example: column 2's border at
    // x=150, pointer at 152 in column 3: |150 − 152| = 2 ≤ kGrab gives 2.
    for (int c : {col, col - 1}) {
        if (c >= 0 && c < m_align->colCount()
            && std::abs(columnViewportPosition(c) + columnWidth(c) - pos.x()) <= kGrab) {
            return c;
        }
    }
    return -1;
}

int AlignGrid::rowBorderAt(const QPoint &pos) const
{
    const int col = columnAt(pos.x());
    if (col < 0 || col >= m_align->text().fixedCols()) {
        return -1;
    }
    const int row = rowAt(pos.y());
    for (int r : {row, row - 1}) {
        if (r >= 0 && r < m_align->rowCount() && std::abs(rowViewportPosition(r) + rowHeight(r) - pos.y()) <= kGrab) {
            return r;
        }
    }
    return -1;
}

void AlignGrid::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        m_dragCol = columnBorderAt(pos);
        // A column border takes precedence; a row border is looked for only when no column border
        // is near.
        m_dragRow = m_dragCol < 0 ? rowBorderAt(pos) : -1;
        if (m_dragCol >= 0 || m_dragRow >= 0) {
            // The drag keeps where it began and the size at that moment, so each move sets the
            // size from the whole offset instead of adding up steps.
            m_dragStart = m_dragCol >= 0 ? pos.x() : pos.y();
            m_dragStartSize = m_dragCol >= 0 ? m_align->colWidth(m_dragCol) : m_align->rowHeight(m_dragRow);
            event->accept();
            return;
        }
    }
    StringGrid::mousePressEvent(event);
}

void AlignGrid::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_dragCol >= 0) {
        // Example: width 80 at press x=200, pointer now at 170: 80 + 170 − 200 = 50. A size never
        // goes below 0.
        m_align->setColWidth(m_dragCol, std::max(0, m_dragStartSize + pos.x() - m_dragStart));
        return;
    }
    if (m_dragRow >= 0) {
        m_align->setRowHeight(m_dragRow, std::max(0, m_dragStartSize + pos.y() - m_dragStart));
        return;
    }
    // Without a drag, the cursor shows which border a press here would grab.
    if (columnBorderAt(pos) >= 0) {
        viewport()->setCursor(Qt::SplitHCursor);
    } else if (rowBorderAt(pos) >= 0) {
        viewport()->setCursor(Qt::SplitVCursor);
    } else {
        viewport()->unsetCursor();
    }
    StringGrid::mouseMoveEvent(event);
}

void AlignGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragCol >= 0 || m_dragRow >= 0) {
        // The press that began the drag never reached StringGrid, so its release is kept from it
        // too.
        m_dragCol = m_dragRow = -1;
        event->accept();
        return;
    }
    StringGrid::mouseReleaseEvent(event);
}
