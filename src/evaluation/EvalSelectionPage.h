#pragma once

#include "evaluation/SelectionPageUi.h"

#include <QWidget>

class QPushButton;
class QVBoxLayout;
class SelectionChoice;

// The selection page of the graph and the table window: it shows what the
// window's SelectionChoice keeps and forwards every change the user makes to
// it. What "Start Anzeige" makes of the choice is the window's business.
class EvalSelectionPage : public QWidget
{
    Q_OBJECT
public:
    // `wholeChannelCaption`: "ges. Kanal " (graph) or "ges. Kanal mit " (table).
    EvalSelectionPage(SelectionChoice &choice, const QString &wholeChannelCaption, QWidget *parent = nullptr);

    // A completed load: the plan group, the page and its lists, then the choice.
    void showLoad();
    // The check marks, boxes and spin edits as the choice keeps them.
    void showChoice();

    // Room below the pages for the window's own controls (the table window's
    // unit group).
    QVBoxLayout *extraArea() const { return ui.extra; }
    QPushButton *startButton() const { return ui.sgaStartGrapik; }

private:
    void connectControls();
    // Forwards a change of the choice, then shows the choice.
    template <typename Change> void change(Change &&apply);

    SelectionChoice &m_choice;
    SelectionPageUi ui;
};
