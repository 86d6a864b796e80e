/*
 * Builds a group box of exclusive radio buttons from m_items and rebuilds every button whenever
 * the list changes; item i goes to row i / columns, column i % columns. m_index holds the
 * selection. User clicks reach it through idClicked, and program changes through setItemIndex.
 * Both emit changed only when the index actually moves.
 */
#include "ui/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

RadioGroup::RadioGroup(const QString &title, int columns, QWidget *parent)
    : QGroupBox(title, parent), m_columns(qMax(1, columns)), m_buttons(new QButtonGroup(this)),
      m_layout(new QGridLayout(this))
{
    m_buttons->setExclusive(true);
    connect(m_buttons, &QButtonGroup::idClicked, this, [this](int id) {
        if (id != m_index) {
            m_index = id;
            emit changed(id);
        }
    });
}

void RadioGroup::rebuild()
{
    // All old buttons are removed and deleted first, so button ids 0..n-1 always match item
    // indexes.
    for (QAbstractButton *b : m_buttons->buttons()) {
        m_buttons->removeButton(b);
        delete b;
    }
    for (int i = 0; i < m_items.size(); ++i) {
        auto *button = new QRadioButton(m_items[i], this);
        button->setObjectName(objectName() + QStringLiteral("_") + QString::number(i));
        m_buttons->addButton(button, i);
        m_layout->addWidget(button, i / m_columns, i % m_columns);
    }
    // Re-checks the stored selection. With -1, button() finds nothing, so no button is checked.
    // setChecked does not emit idClicked, so no changed signal follows.
    if (QAbstractButton *b = m_buttons->button(m_index)) {
        b->setChecked(true);
    }
}

void RadioGroup::setItems(const QStringList &items, int selected)
{
    m_items = items;
    // A selection out of range falls back to none. For example, selected 3 with 3 items gives -1.
    m_index = (selected >= 0 && selected < items.size()) ? selected : -1;
    rebuild();
}

void RadioGroup::addItem(const QString &text)
{
    m_items.append(text);
    rebuild();
}

void RadioGroup::setItemIndex(int index)
{
    // -1 is accepted and means none. Passing the current index returns early, so changed is never
    // emitted twice for the same choice.
    if (index < -1 || index >= m_items.size() || index == m_index) {
        return;
    }
    m_index = index;
    if (index < 0) {
        // An exclusive group will not uncheck its checked button, so exclusivity is lifted while
        // every button is cleared.
        m_buttons->setExclusive(false);
        for (QAbstractButton *b : m_buttons->buttons()) {
            b->setChecked(false);
        }
        m_buttons->setExclusive(true);
    } else {
        m_buttons->button(index)->setChecked(true);
    }
    emit changed(index);
}
