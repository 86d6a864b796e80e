#pragma once

#include "evaluation/core/GraphSession.h"

#include <QWidget>

class EvalSelectionPage;
class MainWindowServices;
class PlotSeries;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class RadioGroup;
class SpectrumPanel;
class SpectrumPlot;

// The controls of "Graphische Auswertung ", made and laid out by setupUi:
// the task bar, the start or selection page beside the plot, the bottom bar
// with the cursor read-out, the unit, the zoom groups and "Zusatzfunktionen".
struct FormGraphUi
{
    void setupUi(QWidget *form, MainWindowServices &frame, GraphSession &session);

    QToolButton *RxSpeedButton1 = nullptr;
    QToolButton *RxSpeedButton2 = nullptr;
    QToolButton *RxSpeedButton3 = nullptr;
    QLabel *FG_DateiName = nullptr;
    QPushButton *btnZurueckReload = nullptr;
    QStackedWidget *pages = nullptr;
    QWidget *SeiteStart = nullptr;
    EvalSelectionPage *sgaSeiteLVX = nullptr;
    SpectrumPanel *panel = nullptr;
    SpectrumPlot *XYPlot = nullptr;
    PlotSeries *sp_AnaLines = nullptr;
    PlotSeries *sp_DigiLines = nullptr;
    PlotSeries *sp_XYLine = nullptr;
    PlotSeries *sp_OkLines = nullptr;    // passing values' lines, green, over the others
    PlotSeries *sp_FailLines = nullptr;  // failing values' lines, red, over the others
    PlotSeries *sp_LimitMarks = nullptr; // the judged values' windows
    QLineEdit *sgaEditCHname = nullptr;
    QLineEdit *sgaEditFreqWert = nullptr;
    QLineEdit *sgaEditPegelWert = nullptr;
    QLineEdit *sgaEditGrenzwert = nullptr; // the value's result while limits are shown
    QLabel *sgaLabelEinheit = nullptr;
    RadioGroup *rgMasseinheit1 = nullptr;
    QToolButton *sgaBtnLabel = nullptr;
    QToolButton *sgaBtnHuell = nullptr;
    QToolButton *sgaBtnSpektr = nullptr;
    QToolButton *sgaBtnGrenzwerte = nullptr;

private:
    QHBoxLayout *buildBottomBar(QWidget *form);
};
