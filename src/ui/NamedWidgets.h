#pragma once

#include <QLatin1String>
#include <QString>

#include <utility>

// Makes a control under the name the program gives it. A control's
// objectName is its member's name, so that people and tests find every
// control by the name it has in the code:
//
//     sgaEditCHname = named<QLineEdit>("sgaEditCHname", parent);
//     sgaBtnLabel = named<QToolButton>("sgaBtnLabel", parent);
//
// `args` go to the control's constructor (text, parent, ...).
template <typename Widget, typename... Args>
Widget *named(const char *name, Args &&...args)
{
    auto *widget = new Widget(std::forward<Args>(args)...);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The same for a control with a hint under the mouse:
//
//     smvBtnOpenList = hinted(named<QPushButton>("smvBtnOpenList", text, page), hint);
template <typename Widget>
Widget *hinted(Widget *widget, const QString &hint)
{
    widget->setToolTip(hint);
    return widget;
}

// An item of a pop-up menu under the name the program gives it:
//
//     NeuerZeileEinfgen1 = namedItem(fePopUp_KE, "NeuerZeileEinfgen1", text);
template <typename Menu>
auto *namedItem(Menu *menu, const char *name, const QString &text)
{
    auto *item = menu->addAction(text);
    item->setObjectName(QLatin1String(name));
    return item;
}
