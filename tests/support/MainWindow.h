#pragma once

#include "app/AppStart.h"
#include "ui/MainWindowServices.h"
#include "ui/PageBase.h"

#include <QAction>
#include <QMainWindow>
#include <QMdiArea>
#include <QStackedLayout>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The program's main window as GUI tests drive it: made by the program's own
// factory, reached through its menu items, its frame interface and its
// widgets by name, as a person or a page would reach them.
namespace MainWindow {

inline std::unique_ptr<QMainWindow> create(std::function<void()> quit = {})
{
    return AppStart::createMainWindow(std::move(quit));
}

// What the window shares with its pages.
inline MainWindowServices &services(const QMainWindow &window)
{
    MainWindowServices *frame = MainWindowServices::of(&window);
    EXPECT_NE(frame, nullptr) << "a main window without its frame interface";
    return *frame;
}

// Chooses the menu item `item` (its objectName, "VonLVXLaden1").
inline void menu(const QMainWindow &window, const char *item)
{
    auto *action = window.findChild<QAction *>(QLatin1String(item));
    ASSERT_NE(action, nullptr) << "no menu item " << item;
    action->trigger();
}

inline QStackedWidget *pageControl(const QMainWindow &window)
{
    return window.findChild<QStackedWidget *>(QStringLiteral("PageControl"));
}

inline QMdiArea *mdiArea(const QMainWindow &window)
{
    return window.findChild<QMdiArea *>(QStringLiteral("MdiArea"));
}

// True while the pages show (not the child windows).
inline bool pagesVisible(const QMainWindow &window)
{
    auto *stack = qobject_cast<QStackedLayout *>(window.centralWidget()->layout());
    return stack && stack->currentWidget() == pageControl(window);
}

// The page with objectName `name`.
inline PageBase *page(const QMainWindow &window, const QString &name)
{
    return pageControl(window)->findChild<PageBase *>(name, Qt::FindDirectChildrenOnly);
}

} // namespace MainWindow
