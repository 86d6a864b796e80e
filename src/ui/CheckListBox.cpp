/*
 * Provides a check list whose items a page can colour one by one. The list keeps a ColourRule and
 * gives its delegate a pointer to it, so setColourRule takes effect on the next paint without a
 * new delegate; for each row the delegate asks the rule and, when it answers, paints its
 * background and a text colour that readableText swaps for black or white when the contrast ratio
 * is too low. The other methods read and set texts, check marks and highlighted rows by index in
 * list order, setting marks with the list's signals blocked.
 */
#include "ui/CheckListBox.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/TextGrid.h"

#include <QMenu>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

namespace {

class ColourDelegate : public QStyledItemDelegate
{
public:
    // `rule` points at the list's own member, which lives as long as the list and so as long as
    // this delegate.
    ColourDelegate(const CheckListBox::ColourRule *rule, QObject *parent)
        : QStyledItemDelegate(parent), m_rule(rule)
    {
    }

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The check box is drawn white whatever the list's colour: on a
        // coloured list (the yellow one of the comparison) it would
        // otherwise take that colour and all but vanish.
        option->palette.setColor(QPalette::Base, Qt::white);
        if (!*m_rule) {
            return;
        }
        // No answer from the rule leaves the row in the list's own look.
        const auto colours = (*m_rule)(index.row());
        if (!colours) {
            return;
        }
        option->backgroundBrush = colours->background;
        // The tick is drawn in the text colour too, so it is as readable.
        const QColor text = CheckListBox::readableText(colours->background, colours->text);
        option->palette.setColor(QPalette::Text, text);
        option->palette.setColor(QPalette::WindowText, text);
    }

    // A row as high as the font's full height and the focus frame around it:
    // the style's own row cuts the dots off capital umlauts ("Ölberg").
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), option.fontMetrics.height() + 4));
        return size;
    }

private:
    const CheckListBox::ColourRule *m_rule;
};

double relativeLuminance(const QColor &c)
{
    // Linearises one sRGB channel in 0..1; the weighted sum gives 0 for black and 1 for white.
    const auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

} // namespace

CheckListBox::CheckListBox(QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // ExtendedSelection lets shift and control clicks highlight several items; CustomContextMenu
    // makes the list send customContextMenuRequested, which setPopupMenu listens to.
    setItemDelegate(new ColourDelegate(&m_colours, this));
}

void CheckListBox::setColourRule(ColourRule rule)
{
    m_colours = std::move(rule);
    viewport()->update();
}

CheckListBox::ColourRule CheckListBox::planColours(const TextGrid &plan)
{
    // The rule reads `plan` by reference at paint time, so later changes to the plan show on the
    // next repaint.
    return [&plan](int item) -> std::optional<ItemColours> {
        // Only kinds A and D get colours; any other kind, an empty cell included, answers nothing.
        const QString kind = plan.cell(TKE::ColKind, item + 1);
        if (kind == QLatin1String("A")) {
            return ItemColours{QColor::fromRgb(TKE::kAnalogColour), Qt::black};
        }
        if (kind == QLatin1String("D")) {
            return ItemColours{QColor::fromRgb(TKE::kDigitalColour), Qt::white};
        }
        return std::nullopt;
    };
}

void CheckListBox::setPopupMenu(QMenu *menu)
{
    // With `menu` as context object the connection ends when the menu is destroyed; the requested
    // position is in viewport coordinates, hence the mapping from the viewport.
    connect(this, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint &p) { menu->popup(viewport()->mapToGlobal(p)); });
}

void CheckListBox::addCheckItem(const QString &text, bool checked)
{
    auto *item = new QListWidgetItem(text, this);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void CheckListBox::setItems(const QStringList &texts, const QVector<bool> &checked)
{
    const QSignalBlocker block(this);
    clear();
    for (int i = 0; i < texts.size(); ++i) {
        // value(i) gives false past the end of `checked`, so the default empty vector leaves every
        // item unchecked.
        addCheckItem(texts[i], checked.value(i));
    }
}

QStringList CheckListBox::itemTexts() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i) {
        out << item(i)->text();
    }
    return out;
}

QVector<bool> CheckListBox::checkMarks() const
{
    QVector<bool> out;
    for (int i = 0; i < count(); ++i) {
        out << (item(i)->checkState() == Qt::Checked);
    }
    return out;
}

QStringList CheckListBox::checkedTexts() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i) {
        if (item(i)->checkState() == Qt::Checked) {
            out << item(i)->text();
        }
    }
    return out;
}

int CheckListBox::firstHighlighted() const
{
    for (int i = 0; i < count(); ++i) {
        if (item(i)->isSelected()) {
            return i;
        }
    }
    return -1;
}

void CheckListBox::setAllChecked(bool checked)
{
    setCheckMarks(QVector<bool>(count(), checked));
}

void CheckListBox::setCheckMarks(const QVector<bool> &checked)
{
    const QSignalBlocker block(this);
    // Marks beyond the list are ignored; items beyond the marks keep their state.
    for (int i = 0; i < count() && i < checked.size(); ++i) {
        item(i)->setCheckState(checked[i] ? Qt::Checked : Qt::Unchecked);
    }
    // Blocked signals leave the view to repaint by itself.
    viewport()->update();
}

QVector<int> CheckListBox::highlightedRows() const
{
    QVector<int> rows;
    for (int i = 0; i < count(); ++i) {
        if (item(i)->isSelected()) {
            rows.append(i);
        }
    }
    return rows;
}

void CheckListBox::setHighlightedChecked(bool checked)
{
    const QSignalBlocker block(this);
    for (QListWidgetItem *it : selectedItems()) {
        it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

double CheckListBox::contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The lighter luminance plus 0.05 over the darker plus 0.05, so argument order does not
    // matter. Example: white against black gives 1.05 / 0.05 = 21; a colour against itself gives
    // 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor CheckListBox::readableText(const QColor &background, const QColor &preferred)
{
    if (contrastRatio(background, preferred) >= 4.5) {
        return preferred;
    }
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // On a tie black is chosen.
    return contrastRatio(background, black) >= contrastRatio(background, white) ? black : white;
}
