#pragma once

#include "evaluation/core/EvalSelection.h"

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

// The selection page of the graph and the table window (`sgaSeiteLVX`): the
// plan group, the three hidden-tab pages for channels, frequencies and a scan,
// and "Start Anzeige". It shows what a load prepared and tells which values
// the user chose; what is made of the choice is the window's business.
class EvalSelectionPage : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        QString wholeChannelCaption; // "ges. Kanal " (graph) or "ges. Kanal mit " (table)
        bool ukwRule = true;         // a checked "UKW" item checks the whole-channel box
    };

    EvalSelectionPage(const Options &options, QWidget *parent = nullptr);

    // Steps 8 and 9 of a completed load: the plan group, the page and its
    // lists and boxes.
    void showLoad(const TEvalState &state);
    // "Öffnen" after a completed load: a checked whole-channel box is
    // unchecked together with the three carrier boxes.
    void afterOpen();

    TEvalPage page() const { return m_page; }

    // The user's choice on the visible page.
    SelectionInput input() const;

    // Room below the pages for the window's own controls (the table window's
    // unit group).
    QVBoxLayout *extraArea() const { return m_extra; }

    QPushButton *startButton() const { return sgaStartGrapik; }
    CheckListBox *channelList() const { return sgaCLkanalNamen; }
    CheckListBox *frequencyList() const { return sgaBFclFreq; }
    SpinEdit *scanStart() const { return sgaSFminFreq; }
    SpinEdit *scanEnd() const { return sgaSFmaxFreq; }

    // Handlers.
    void sgaCBalleNamenChange();
    void sgaBFcbAllFreqClick();
    void sgaCBgesKanalChange();
    void sgaCLkanalNamenClickCheck();
    void MenuItem1Click();
    void MenuItem3Click();
    void sgaSFminFreqExit();
    void sgaSFmaxFreqExit();

private:
    double rasterOfLabel() const;

    Options m_options;
    TEvalPage m_page = TEvalPage::Start;
    QVector<TEvalChannel> m_channels;

    QGroupBox *sgaGroupKE;
    QLabel *slwName_KE;
    QStackedWidget *GraphControl;
    QWidget *GCseiteKS;
    QWidget *GCseiteBF;
    QWidget *GCseiteSF;
    CheckListBox *sgaCLkanalNamen;
    QCheckBox *sgaCBalleNamen;
    QCheckBox *sgaCBbildMitte;
    QCheckBox *sgaCBtontraeger;
    QCheckBox *sgaCBton2;
    QCheckBox *sgaCBgesKanal;
    CheckListBox *sgaBFclFreq;
    QMenu *sgaPopUpFreq;
    QCheckBox *sgaBFcbAllFreq;
    QLabel *sgaLabelMinFreq;
    QLabel *sgaLabelMaxFreq;
    QLabel *sgaSFraster;
    SpinEdit *sgaSFminFreq;
    SpinEdit *sgaSFmaxFreq;
    QPushButton *sgaStartGrapik;
    QVBoxLayout *m_extra;
};
