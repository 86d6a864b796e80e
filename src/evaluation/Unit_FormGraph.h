#pragma once

#include "evaluation/core/EvalSelection.h"
#include "evaluation/core/SpectrumView.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <optional>

class EvalSelectionPage;
class Frame;
class QCPGraph;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class RadioGroup;
class SpectrumPanel;
class SpectrumPlot;

// "Graphische Auswertung ": the values of one measurement file as a spectrum,
// one vertical line per value (blue analog, red digital), optionally joined
// by an envelope; cursor read-out, zoom, panning, unit switch, picture.
class TFormGraph : public QWidget
{
    Q_OBJECT
public:
    // FormCreate: a new window shows its start page; a preview (the frame's
    // preview flag) shows "Zurück" and loads the preview file at once.
    explicit TFormGraph(Frame &frame, QWidget *parent = nullptr);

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
    void XYPlotMouseMove(const QPoint &pos, bool inPlotArea, double mhz);
    void rgMasseinheit1Change();
    void btnZurueckReloadClick();

    // What the window holds.
    const std::optional<TEvalState> &state() const { return m_state; }
    const QVector<TValueRange> &selection() const { return m_selection; }
    SpectrumPanel *panel() const { return m_panel; }
    SpectrumPlot *plot() const;
    QCPGraph *anaLines() const { return sp_AnaLines; }
    QCPGraph *digiLines() const { return sp_DigiLines; }
    QCPGraph *envelope() const { return sp_XYLine; }

private:
    QString unitName() const;
    void clearPlot();
    void resetReadouts();
    void setHeaderTexts();

    Frame &m_frame;
    std::optional<TEvalState> m_state;
    QVector<TValueRange> m_selection;
    QPoint m_lastMouse;

    QToolButton *RxSpeedButton1;
    QToolButton *RxSpeedButton2;
    QToolButton *RxSpeedButton3;
    QLabel *FG_DateiName;
    QPushButton *btnZurueckReload;
    QStackedWidget *m_pages;
    QWidget *SeiteStart;
    EvalSelectionPage *m_selectionPage;
    SpectrumPanel *m_panel;
    QCPGraph *sp_AnaLines;
    QCPGraph *sp_DigiLines;
    QCPGraph *sp_XYLine;
    QLineEdit *sgaEditCHname;
    QLineEdit *sgaEditFreqWert;
    QLineEdit *sgaEditPegelWert;
    QLabel *sgaLabelEinheit;
    RadioGroup *rgMasseinheit1;
    QToolButton *sgaBtnLabel;
    QToolButton *sgaBtnHuell;
    QToolButton *sgaBtnSpektr;
};
