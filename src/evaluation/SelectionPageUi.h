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
