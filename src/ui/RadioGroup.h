#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;

// A titled group of radio buttons built from a list of item texts, one of
// them selected (or none: index −1), laid out in a number of columns.
class RadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    RadioGroup(const QString &title, int columns = 1, QWidget *parent = nullptr);

    // Replaces the items; `selected` −1 selects none. No `changed` signal.
    void setItems(const QStringList &items, int selected = -1);
    void clear() { setItems({}); }
    // Adds an item; the program selects it through setItemIndex.
    void addItem(const QString &text);
    QStringList items() const { return m_items; }
    int count() const { return int(m_items.size()); }

    int itemIndex() const { return m_index; }
    // Selects an item by the program; emits `changed` when the choice moves.
    void setItemIndex(int index);
    // The selected item's text; empty when none.
    QString selectedText() const { return m_items.value(m_index); }

signals:
    // The selected item changed (by the user or by setItemIndex).
    void changed(int index);

private:
    void rebuild();

    QStringList m_items;
    int m_index = -1;
    int m_columns;
    QButtonGroup *m_buttons;
    QGridLayout *m_layout;
};
