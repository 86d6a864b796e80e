#pragma once

class QMainWindow;
class QMdiArea;
class QStackedLayout;
class QStackedWidget;

// The controls of the main window: the page control and the area of the
// child windows, one above the other in the middle; the menu bar is built
// from its table.
struct FormZentraleUi
{
    QStackedLayout *centralStack = nullptr;
    QStackedWidget *PageControl = nullptr;
    QMdiArea *MdiArea = nullptr;

    void setupUi(QMainWindow *window);
};
