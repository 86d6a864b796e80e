#pragma once

class QPushButton;
class QTextBrowser;
class QWidget;

// The controls of the help window: the buttons above the browser.
struct HelpWindowUi
{
    QTextBrowser *browser = nullptr;
    QPushButton *back = nullptr;
    QPushButton *forward = nullptr;
    QPushButton *home = nullptr;

    // `makeBrowser` makes the window's browser, laid out below the buttons.
    void setupUi(QWidget *window, QTextBrowser *(*makeBrowser)(QWidget *window));
};
