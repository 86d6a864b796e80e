#pragma once

#include "evaluation/core/CompareSession.h"

#include <QWidget>

class CheckListBox;
class MainWindowServices;
class PlotSeries;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class RadioGroup;
class SpectrumPanel;
class SpectrumPlot;

// The controls of "Grapischer Vergleich von Messpunkten", made and laid out
// by setupUi: picture and print above, the file list beside the plot, the
// bottom bar with the read-outs, the unit, the zoom groups and
// "Zusatzfunktionen".
struct MoreGraphUi
{
    void setupUi(QWidget *form, MainWindowServices &frame, CompareSession &session);

    QToolButton *RxSpeedButton2 = nullptr;
    QToolButton *RxSpeedButton3 = nullptr;
    CheckListBox *fmgListMP = nullptr;
    QListWidget *fmgDirList = nullptr;
    QToolButton *RxSpeedButton25 = nullptr;
    QPushButton *sgaStartGrapik = nullptr;
    SpectrumPanel *panel = nullptr;
    SpectrumPlot *fmgXYPlot = nullptr;
    PlotSeries *fmg_XYLine1 = nullptr;
    PlotSeries *fmg_XYLine2 = nullptr;
    PlotSeries *fmg_XYLineDiff = nullptr;
    PlotSeries *fmg_Nulllinie = nullptr;
    QLineEdit *fmgEditFreqWert = nullptr;
    QLineEdit *fmgEditPegelWertL1 = nullptr;
    QLineEdit *fmgEditPegelWertL2 = nullptr;
    QLineEdit *fmgEditPegelWertDiff = nullptr;
    QLabel *fmgNameMWertL1 = nullptr;
    QLabel *fmgNameMWertL2 = nullptr;
    QLabel *fmgNameMWertDiff = nullptr;
    QLabel *fmgLabelEinheitL1 = nullptr;
    QLabel *fmgLabelEinheitL2 = nullptr;
    QLabel *fmgLabelEinheitDiff = nullptr;
    RadioGroup *rgMasseinheit1 = nullptr;
    QToolButton *fmgBtnDiff = nullptr;
    QToolButton *fmgBtnPoints = nullptr;

    // The three level read-outs of A, B and the difference, in this order:
    // edit, caption label, unit label.
    struct LevelReadout
    {
        QLineEdit *edit;
        QLabel *caption;
        QLabel *unit;
    };
    QVector<LevelReadout> levelReadouts() const;

private:
    QWidget *buildFileList(QWidget *form);
    void buildSeries();
    QHBoxLayout *buildBottomBar(QWidget *form);
};
