#pragma once

#include "evaluation/MoreGraphUi.h"
#include "evaluation/core/CompareSession.h"

#include <QWidget>

class MainWindowServices;
class PlotSeries;
class SpectrumPanel;
class SpectrumPlot;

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
