#pragma once

#include "evaluation/FormGraphUi.h"
#include "evaluation/core/GraphSession.h"

#include <QWidget>

class MainWindowServices;
class PlotSeries;
class SpectrumPanel;
class SpectrumPlot;

// "Graphische Auswertung ": the values of one measurement file as a spectrum,
// one vertical line per value (blue analog, red digital), optionally joined
// by an envelope; cursor read-out, zoom, panning, unit switch, picture. The
// window forwards every action to its GraphSession and draws what changed.
class TFormGraph : public QWidget
{
    Q_OBJECT
public:
    // FormCreate: a new window shows its start page; a preview (the frame's
    // preview flag) shows "Zurück" and loads the preview file at once.
    explicit TFormGraph(MainWindowServices &frame, QWidget *parent = nullptr);

    // Loads `path`; a load that stops changes nothing. True when completed.
    bool LoadMeasFile(const QString &path);

    // Handlers.
    void RxSpeedButton1Click();
    void RxSpeedButton2Click();
    void RxSpeedButton3Click();
    void sgaStartGrapikClick();
    void sgaBtnHuellClick();
    void sgaBtnSpektrClick();
    void sgaBtnLabelClick();
    void sgaBtnGrenzwerteClick();
    void XYPlotMouseMove(const QPoint &pos, bool inPlotArea, double mhz);
    void rgMasseinheit1Change(int index);
    void btnZurueckReloadClick();

    // What the window holds.
    const GraphSession &session() const { return m_session; }
    const std::optional<TEvalState> &state() const { return m_session.state(); }
    const QVector<TValueRange> &selection() const { return m_session.selection(); }
    SpectrumPanel *panel() const { return ui.panel; }
    SpectrumPlot *plot() const { return ui.XYPlot; }
    PlotSeries *anaLines() const { return ui.sp_AnaLines; }
    PlotSeries *digiLines() const { return ui.sp_DigiLines; }
    PlotSeries *envelope() const { return ui.sp_XYLine; }
    PlotSeries *okLines() const { return ui.sp_OkLines; }
    PlotSeries *failLines() const { return ui.sp_FailLines; }
    PlotSeries *limitMarks() const { return ui.sp_LimitMarks; }

private:
    void connectControls();
    // Draws what `update` says changed, then shows its messages.
    void showUpdate(const SessionUpdate &update);
    void showSeries();

    MainWindowServices &m_frame;
    GraphSession m_session;
    FormGraphUi ui;
};
