#pragma once

#include "evaluation/core/SpectrumGeometry.h"

#include <QString>
#include <QStringList>

// Where a spectrum plot looks and how the user moves it: the two axes, the
// two sliders, the zoom buttons and factor, the frequency the cursor-line
// zoom centres on. The graph and the comparison window each hold one in
// their session; their plot panel forwards the user's actions here and shows
// the numbers it keeps.
class PlotNavigation
{
public:
    // The windows differ in the level spinner and the vertical slider.
    enum class Kind {
        Graph,      // spinner moves the maximum only; slider needs a box taller than 10 px
        Comparison, // spinner moves both ends; slider always works
    };
    using ZoomMode = SpectrumGeometry::ZoomMode;

    struct Range
    {
        double lower = 0;
        double upper = 0;
        bool operator==(const Range &) const = default;
    };

    explicit PlotNavigation(Kind kind) : m_kind(kind) {}

    // The items of the zoom factor box sgaZoomFaktor.
    static const QStringList &ZoomFactors();

    const Range &frequency() const { return m_frequency; }
    const Range &level() const { return m_level; }
    int sliderX() const { return m_sliderX; }
    int levelSliderMin() const { return m_levelSliderMin; }
    int levelSliderMax() const { return m_levelSliderMax; }
    int levelSliderPos() const { return m_levelSliderPos; }
    ZoomMode zoomMode() const { return m_zoom; }
    int zoomFactorIndex() const { return m_zoomFactor; }

    // Axes and sliders as "Start Anzeige" (or the difference) computed them.
    void apply(const AxisSetup &axes);
    // Raises the level axis maximum to `top` when it lies below it (so that
    // marks above the highest line show); true when it moved.
    bool raiseLevelTo(double top);
    // The read-out the cursor-line zoom centres on ("##": no zoom).
    void setZoomCentre(const QString &readoutText) { m_zoomCentre = readoutText; }

    // Handlers. Each button toggles its own state; the other one goes off.
    void sgaZoomPlusClick();
    void sgaZoomMinusClick();
    void sgaZoomFaktorChange(int index);
    // Click on the cursor line: true when the frequency axis moved.
    bool CursorImageClick();
    // A mouse button pressed on the plot or the cursor line: the right one
    // ends zooming.
    void XYPlotMouseDown(bool rightButton);
    void VrSpinner1UpClick();
    void VrSpinner1DownClick();
    // The vertical slider moved to `pos`; its group box is `boxHeight` pixels
    // high. True when the level axis moved.
    bool sgaSliderScroll(int pos, int boxHeight);
    void sgaSliderXScroll(int pos);
    // The user dragged the plot: the axis and the horizontal slider follow.
    void XYPlotPanned(double lower, double upper);

private:
    void spin(bool up);

    Kind m_kind;
    Range m_frequency{0, 5};
    Range m_level{0, 5};
    int m_sliderX = 0;
    int m_levelSliderMin = 0;
    int m_levelSliderMax = 99;
    int m_levelSliderPos = 0;
    ZoomMode m_zoom = ZoomMode::None;
    int m_zoomFactor = 0;
    QString m_zoomCentre = SpectrumGeometry::NoValueText();
};
