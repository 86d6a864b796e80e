#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

// A page of the main window's page control: the title shown on the page (none
// for the info page) above the page's own controls.
class PageBase : public QWidget
{
    Q_OBJECT
public:
    PageBase(const QString &objectName, const QString &title, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    // The layout that holds the page's controls below the title.
    QVBoxLayout *body() const { return m_body; }

    // Called each time the page becomes the active page.
    virtual void pageShown() {}
    // The main window's start, once all pages exist: the page's own start steps.
    virtual void frameCreated() {}
    // The page was opened by its menu item (not by "Zurück" of a preview).
    virtual void openedFromMenu() {}
    // The main window is closing: work still running must end before it goes.
    virtual void frameClosing() {}

private:
    QString m_title;
    QVBoxLayout *m_body;
};
