#pragma once

#include <QWidget>

class CheckListBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class SelectionChoice;
class SpinEdit;

// The controls of the selection page `sgaSeiteLVX`, made and laid out by
// setupUi: the plan group, the three hidden-tab pages for channels,
// frequencies and a scan, room for the window's own controls, and "Start
// Anzeige".
struct SelectionPageUi
{
    void setupUi(QWidget *page, const QString &wholeChannelCaption);

    QGroupBox *sgaGroupKE = nullptr;
    QLabel *slwName_KE = nullptr;
    QStackedWidget *GraphControl = nullptr;
    QWidget *GCseiteKS = nullptr;
    QWidget *GCseiteBF = nullptr;
    QWidget *GCseiteSF = nullptr;
    CheckListBox *sgaCLkanalNamen = nullptr;
    QCheckBox *sgaCBalleNamen = nullptr;
    QCheckBox *sgaCBbildMitte = nullptr;
    QCheckBox *sgaCBtontraeger = nullptr;
    QCheckBox *sgaCBton2 = nullptr;
    QCheckBox *sgaCBgesKanal = nullptr;
    CheckListBox *sgaBFclFreq = nullptr;
    QMenu *sgaPopUpFreq = nullptr;
    QCheckBox *sgaBFcbAllFreq = nullptr;
    QLabel *sgaLabelMinFreq = nullptr;
    QLabel *sgaLabelMaxFreq = nullptr;
    QLabel *sgaSFraster = nullptr;
    SpinEdit *sgaSFminFreq = nullptr;
    SpinEdit *sgaSFmaxFreq = nullptr;
    QPushButton *sgaStartGrapik = nullptr;
    QVBoxLayout *extra = nullptr;

private:
    QWidget *buildChannelPage();
    QWidget *buildFrequencyPage();
    QWidget *buildScanPage();
};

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
