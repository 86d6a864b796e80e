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

// "Grapischer Vergleich von Messpunkten": two measurement files of the list
// as two level curves over frequency and, on request, their difference in
// dB at the frequencies both hold. The window forwards every action to its
// CompareSession and draws what changed.
class TFormMoreGraph : public QWidget
{
    Q_OBJECT
public:
    explicit TFormMoreGraph(MainWindowServices &frame, QWidget *parent = nullptr);

    // Handlers.
    void RxSpeedButton25Click();
    void fmgListMPDblClick();
    void sgaStartGrapikClick();
    void fmgBtnDiffClick();
    void fmgBtnPointsClick();
    void rgMasseinheit1Change(int index);
    void fmgXYPlotMouseMove(const QPoint &pos, bool inPlotArea, double mhz);
    void fmgXYPlotDrawEnd();
    void RxSpeedButton2Click();
    void RxSpeedButton3Click();

    // Files handed over by another window (the archive): listed, ticked
    // with the files already ticked, and shown as with "Start Anzeige";
    // `names` (when given) name them in place of their points' names.
    void compareFiles(const QStringList &paths, const QStringList &names = {});

    const CompareSession &session() const { return m_session; }
    SpectrumPanel *panel() const { return ui.panel; }
    SpectrumPlot *plot() const { return ui.fmgXYPlot; }
    PlotSeries *line1() const { return ui.fmg_XYLine1; }
    PlotSeries *line2() const { return ui.fmg_XYLine2; }
    PlotSeries *lineDiff() const { return ui.fmg_XYLineDiff; }
    PlotSeries *zeroLine() const { return ui.fmg_Nulllinie; }
    // The legend box as last drawn; nothing when it was left out.
    const std::optional<LegendBoxLayout> &legendBox() const;

private:
    void connectControls();
    // Draws what `update` says changed, then shows its messages.
    void showUpdate(const SessionUpdate &update);
    void showSeries();
    void showInfo();

    MainWindowServices &m_frame;
    CompareSession m_session;
    MoreGraphUi ui;
};
