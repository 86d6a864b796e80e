#pragma once

#include <QHBoxLayout>
#include <QWidget>

#include <initializer_list>

// `widgets` side by side in a row of their own; with `stretchAfter` the row
// keeps them at the left and gives the rest of its width to nothing.
inline QHBoxLayout *rowOf(std::initializer_list<QWidget *> widgets, bool stretchAfter = false)
{
    auto *row = new QHBoxLayout;
    for (QWidget *w : widgets) {
        row->addWidget(w);
    }
    if (stretchAfter) {
        row->addStretch(1);
    }
    return row;
}
