/*
 * Lays out the help window: a row of Zurück, Vor and Startseite buttons above the browser. The
 * caller's makeBrowser creates the browser, so a subclass can be used. Object names let the
 * buttons and browser be looked up by name.
 */
#include "app/HelpWindowUi.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

void HelpWindowUi::setupUi(QWidget *window, QTextBrowser *(*makeBrowser)(QWidget *window))
{
    auto *buttons = new QHBoxLayout;
    back = new QPushButton(QStringLiteral("Zurück"), window);
    back->setObjectName(QStringLiteral("helpBack"));
    forward = new QPushButton(QStringLiteral("Vor"), window);
    forward->setObjectName(QStringLiteral("helpForward"));
    home = new QPushButton(QStringLiteral("Startseite"), window);
    home->setObjectName(QStringLiteral("helpHome"));
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addWidget(home);
    // The stretch keeps the three buttons packed at the left.
    buttons->addStretch();

    browser = makeBrowser(window);
    browser->setObjectName(QStringLiteral("helpBrowser"));
    // Every link is looked at before it is followed (followLink).
    browser->setOpenExternalLinks(false);
    // With links left unopened, a click only emits anchorClicked, and the window decides what
    // happens.
    browser->setOpenLinks(false);

    auto *layout = new QVBoxLayout(window);
    layout->addLayout(buttons);
    layout->addWidget(browser);
}
