#pragma once

#include <QLatin1String>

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
