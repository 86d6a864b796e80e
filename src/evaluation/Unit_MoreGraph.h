#pragma once

#include "evaluation/core/PointComparison.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

class CheckListBox;
class Frame;
class QCPGraph;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class RadioGroup;
class SpectrumPanel;
class SpectrumPlot;

// "Grapischer Vergleich von Messpunkten": two measurement files of the list
// as two level curves over frequency and, on request, their difference in
// dB at the frequencies both hold.
class TFormMoreGraph : public QWidget
{
    Q_OBJECT
public:
    explicit TFormMoreGraph(Frame &frame, QWidget *parent = nullptr);

    // Handlers.
    void RxSpeedButton25Click();
    void fmgListMPDblClick();
    void sgaStartGrapikClick();
    void fmgBtnDiffClick();
    void fmgBtnPointsClick();
    void rgMasseinheit1Change();
    void fmgXYPlotMouseMove(const QPoint &pos, bool inPlotArea, double mhz);
    void fmgXYPlotDrawEnd();
    void RxSpeedButton2Click();
    void RxSpeedButton3Click();

    SpectrumPanel *panel() const { return m_panel; }
    SpectrumPlot *plot() const;
    QCPGraph *line1() const { return fmg_XYLine1; }
    QCPGraph *line2() const { return fmg_XYLine2; }
    QCPGraph *lineDiff() const { return fmg_XYLineDiff; }
    QCPGraph *zeroLine() const { return fmg_Nulllinie; }
    // The legend box as last drawn; nothing when it was left out.
    const std::optional<LegendBoxLayout> &legendBox() const { return m_legendBox; }

private:
    QString unitName() const;
    // The three unit labels show the selected unit.
    void showUnitLabels();
    // The plot's unit text follows the difference button, then it redraws.
    void replot();
    void setSeries(QCPGraph *graph, CompareSeries &shown, CompareSeries points);
    void setMarksVisible(bool visible);

    Frame &m_frame;
    // The three read slots: the information dialog's and the two compared files'.
    TMeasFile m_infoSlot;
    TMeasFile m_slotA;
    TMeasFile m_slotB;
    // What the three data series hold, as the core compares it.
    CompareSeries m_shown1, m_shown2, m_shownDiff, m_shownZero;
    bool m_hasLegend = false;
    bool m_diffGreen = true;
    bool m_pointsRed = true;
    std::optional<LegendBoxLayout> m_legendBox;

    CheckListBox *fmgListMP;
    QListWidget *fmgDirList;
    QToolButton *RxSpeedButton25;
    QPushButton *sgaStartGrapik;
    QToolButton *RxSpeedButton2;
    QToolButton *RxSpeedButton3;
    QToolButton *fmgBtnDiff;
    QToolButton *fmgBtnPoints;
    SpectrumPanel *m_panel;
    QCPGraph *fmg_XYLine1;
    QCPGraph *fmg_XYLine2;
    QCPGraph *fmg_XYLineDiff;
    QCPGraph *fmg_Nulllinie;
    QLineEdit *fmgEditFreqWert;
    QLineEdit *fmgEditPegelWertL1;
    QLineEdit *fmgEditPegelWertL2;
    QLineEdit *fmgEditPegelWertDiff;
    QLabel *fmgNameMWertL1;
    QLabel *fmgNameMWertL2;
    QLabel *fmgNameMWertDiff;
    QLabel *fmgLabelEinheitL1;
    QLabel *fmgLabelEinheitL2;
    QLabel *fmgLabelEinheitDiff;
    RadioGroup *rgMasseinheit1;
};
