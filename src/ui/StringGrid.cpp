#include "ui/StringGrid.h"

#include "common/TextGrid.h"
#include "common/Win1252.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QValidator>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

class StringGrid::Model : public QAbstractTableModel
{
public:
    Model(TextGrid *grid, StringGrid *view)
        : QAbstractTableModel(view), m_grid(grid), m_view(view)
    {
        connect(grid, &TextGrid::changed, this, [this] {
            // Texts changed in place keep the sizes the user gave rows and
            // columns; a new shape starts over.
            if (m_grid->rowCount() == m_rows && m_grid->colCount() == m_cols) {
                if (m_rows > 0 && m_cols > 0) {
                    emit dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1));
                }
            } else {
                beginResetModel();
                m_rows = m_grid->rowCount();
                m_cols = m_grid->colCount();
                endResetModel();
                m_view->setColumnWidths(m_view->m_widths);
            }
            m_view->syncCurrentFromGrid();
        });
    }

    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : m_rows;
    }
    int columnCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : m_cols;
    }
    bool isFixed(const QModelIndex &index) const
    {
        return index.row() < m_grid->fixedRows() || index.column() < m_grid->fixedCols();
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid()) {
            return {};
        }
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            return m_grid->cell(index.column(), index.row());
        }
        if (role == Qt::BackgroundRole && isFixed(index)) {
            return QColor(0xD4, 0xD0, 0xC8);
        }
        return {};
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole || !index.isValid()) {
            return false;
        }
        m_grid->setCell(index.column(), index.row(), value.toString());
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid() || isFixed(index)) {
            return Qt::ItemIsEnabled;
        }
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (m_view->m_editable) {
            f |= Qt::ItemIsEditable;
        }
        return f;
    }

private:
    TextGrid *m_grid;
    StringGrid *m_view;
    // The shape the view knows (the grid's may have changed before its signal).
    int m_rows = m_grid->rowCount();
    int m_cols = m_grid->colCount();
};

namespace {

// Refuses any text with a character Windows-1252 has no byte for.
class AnsiValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        return Win1252::canEncode(input) ? Acceptable : Invalid;
    }
};

} // namespace

class StringGridDelegate : public QStyledItemDelegate
{
public:
    explicit StringGridDelegate(StringGrid *view) : QStyledItemDelegate(view), m_view(view) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        if (const QStringList choices = m_view->m_choices.value(index.column()); !choices.isEmpty()) {
            auto *combo = new QComboBox(parent);
            combo->setObjectName(QStringLiteral("gridChoice"));
            combo->addItems(choices);
            // Taken as a typed text is: with Enter, or when the cell is left.
            return combo;
        }
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && m_view->m_ansiOnly) {
            line->setValidator(new AnsiValidator(line));
        }
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            combo->setCurrentIndex(std::max(0, combo->findText(index.data(Qt::EditRole).toString())));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            model->setData(index, combo->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        if (m_view->m_painter) {
            painter->save();
            const bool done = m_view->m_painter(painter, option.rect, index.column(), index.row());
            painter->restore();
            if (done) {
                paintMarks(painter, option, index);
                return;
            }
        }
        if (!paintRunningOn(painter, option, index)) {
            QStyledItemDelegate::paint(painter, option, index);
        }
    }

private:
    // A text wider than its cell runs on into the empty cells to its right,
    // as a spreadsheet shows it, instead of being cut at the cell's border.
    bool paintRunningOn(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        if (opt.text.isEmpty() || m_view->m_model->isFixed(index)
            || (opt.displayAlignment & Qt::AlignHorizontal_Mask & ~(Qt::AlignLeft | Qt::AlignLeading))) {
            return false;
        }
        QStyle *style = m_view->style();
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, m_view);
        const int needed = opt.fontMetrics.horizontalAdvance(opt.text) + 2 * (textRect.left() - opt.rect.left()) + 2;
        const QAbstractItemModel *model = index.model();
        int width = opt.rect.width();
        for (int c = index.column() + 1; c < model->columnCount() && width < needed; ++c) {
            if (m_view->isColumnHidden(c) || !model->index(index.row(), c).data().toString().isEmpty()) {
                break;
            }
            width += m_view->columnWidth(c);
        }
        if (width == opt.rect.width()) {
            return false;
        }
        // The cell itself (background, selection, focus) without its text,
        // then the text over the empty neighbours.
        QStyleOptionViewItem cell = opt;
        cell.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, m_view);
        const QRect wide(textRect.left(), textRect.top(), textRect.width() + width - opt.rect.width(),
                         textRect.height());
        const QRect own = wide.intersected(opt.rect);
        const QRect beyond(opt.rect.right() + 1, wide.top(), wide.right() - opt.rect.right(), wide.height());
        const bool selected = opt.state & QStyle::State_Selected;
        // In its own cell the text takes the cell's colours, beyond it those
        // of the empty cells it runs over.
        for (const auto &[clip, role] : {std::pair{own, selected ? QPalette::HighlightedText : QPalette::Text},
                                         std::pair{beyond, QPalette::Text}}) {
            painter->save();
            painter->setClipRect(clip);
            painter->setFont(opt.font);
            painter->setPen(opt.palette.color(role));
            painter->drawText(wide, int(opt.displayAlignment), opt.text);
            painter->restore();
        }
        return true;
    }

    // A cell drawn in its own colour still shows that it is selected (a
    // darker shade, the black text still readable on it) and that it is the
    // current cell (a frame): rows marked for deletion must be seen.
    void paintMarks(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        const bool selected = option.state & QStyle::State_Selected;
        const bool current = index == m_view->currentIndex();
        if (!selected && !current) {
            return;
        }
        painter->save();
        if (selected) {
            painter->fillRect(option.rect, QColor(0, 0, 139, 80));
        }
        if (current) {
            painter->setPen(QPen(QColor(0, 0, 0), 2));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
        }
        painter->restore();
    }

    StringGrid *m_view;
};

StringGrid::StringGrid(TextGrid *grid, QWidget *parent)
    : QTableView(parent), m_grid(grid)
{
    m_model = new Model(grid, this);
    setModel(m_model);
    setItemDelegate(new StringGridDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDefaultRowHeight(22);
    setWordWrap(false);
    // Widths the user drags stay when the grid's shape changes.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        if (col < m_widths.size()) {
            m_widths[col] = size;
        }
    });
    // Pressing a cell selects it, also when it already is the current one.
    connect(this, &QAbstractItemView::pressed, this, [this](const QModelIndex &index) {
        if (index.isValid() && !m_model->isFixed(index)) {
            emit cellSelected(index.column(), index.row());
        }
    });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        emit cellClicked(index.column(), index.row());
    });
}

void StringGrid::spanLoneTexts()
{
    clearSpans();
    const int cols = m_grid->colCount();
    for (int row = 0; row < m_grid->rowCount() && cols > 1; ++row) {
        if (m_grid->cell(0, row).isEmpty()) {
            continue;
        }
        bool alone = true;
        for (int col = 1; col < cols && alone; ++col) {
            alone = m_grid->cell(col, row).isEmpty();
        }
        if (alone) {
            setSpan(row, 0, 1, cols);
        }
    }
}

void StringGrid::setColumnWidths(const QList<int> &widths)
{
    m_widths = widths;
    for (int c = 0; c < widths.size() && c < m_grid->colCount(); ++c) {
        setColumnWidth(c, widths[c]);
    }
}

void StringGrid::setCellsEditable(bool editable)
{
    m_editable = editable;
    setEditTriggers(editable ? (QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                | QAbstractItemView::AnyKeyPressed)
                             : QAbstractItemView::NoEditTriggers);
}

void StringGrid::setColumnChoices(int column, const QStringList &choices)
{
    if (choices.isEmpty()) {
        m_choices.remove(column);
    } else {
        m_choices.insert(column, choices);
    }
}

void StringGrid::setDefaultRowHeight(int height)
{
    verticalHeader()->setDefaultSectionSize(height);
    verticalHeader()->setMinimumSectionSize(std::min(height, 16));
}

void StringGrid::finishEditing()
{
    if (state() != QAbstractItemView::EditingState) {
        return;
    }
    QWidget *editor = QApplication::focusWidget();
    if (editor && isAncestorOf(editor)) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void StringGrid::selectCell(int col, int row)
{
    const QModelIndex idx = m_model->index(row, col);
    if (!idx.isValid()) {
        return;
    }
    const bool same = currentIndex() == idx;
    setCurrentIndex(idx);
    m_grid->setCurrentCell(col, row);
    m_grid->setSelection({col, row, col, row});
    if (same) {
        emit cellSelected(col, row);
    }
}

void StringGrid::syncCurrentFromGrid()
{
    // After a reset the view has no current index; show the grid's.
    const QModelIndex idx = m_model->index(m_grid->currentRow(), m_grid->currentCol());
    if (idx.isValid() && !m_model->isFixed(idx)) {
        const QSignalBlocker block(this);
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
    }
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    // A double click on a fixed cell selects nothing in the grid, but the page
    // must learn where it was, so it is reported as the selected cell.
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid() && m_model->isFixed(at)) {
        emit cellSelected(at.column(), at.row());
    }
    emit cellDoubleClicked(m_grid->currentCol(), m_grid->currentRow());
}

void StringGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The grid learns the new cell first: an editor still open on the old cell
    // is committed below, the grid changes, and the view follows the grid's
    // current cell, which must not be the old one then.
    const bool cell = current.isValid() && !m_model->isFixed(current);
    if (cell) {
        m_grid->setCurrentCell(current.column(), current.row());
    }
    QTableView::currentChanged(current, previous);
    // A text running on into the cells to its right is drawn with its own
    // cell: a change of the neighbours alone would wipe it.
    viewport()->update();
    if (cell) {
        emit cellSelected(current.column(), current.row());
    }
}

void StringGrid::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QTableView::selectionChanged(selected, deselected);
    viewport()->update();
    syncSelection();
}

void StringGrid::syncSelection()
{
    const QModelIndexList idx = selectionModel()->selectedIndexes();
    if (idx.isEmpty()) {
        return;
    }
    TextGrid::Selection sel{INT_MAX, INT_MAX, -1, -1};
    for (const QModelIndex &i : idx) {
        sel.left = std::min(sel.left, i.column());
        sel.top = std::min(sel.top, i.row());
        sel.right = std::max(sel.right, i.column());
        sel.bottom = std::max(sel.bottom, i.row());
    }
    m_grid->setSelection(sel);
}
