/*
 * Builds the main window's centre as a stacked layout: the page control is added first, so it is
 * shown until the current index changes, and the grey child-window area second.
 */
#include "app/FormZentraleUi.h"

#include "ui/NamedWidgets.h"

#include <QColor>
#include <QMainWindow>
#include <QMdiArea>
#include <QStackedLayout>
#include <QStackedWidget>

void FormZentraleUi::setupUi(QMainWindow *window)
{
    auto *central = new QWidget(window);
    centralStack = new QStackedLayout(central);
    PageControl = named<QStackedWidget>("PageControl", central);
    MdiArea = named<QMdiArea>("MdiArea", central);
    MdiArea->setBackground(QColor(0x80, 0x80, 0x80));
    centralStack->addWidget(PageControl);
    centralStack->addWidget(MdiArea);
    window->setCentralWidget(central);
}
