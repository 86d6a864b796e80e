/*
 * Keeps a spectrum plot's axis ranges, slider positions and zoom state, and changes them for each
 * user action. The arithmetic is handed to SpectrumGeometry, or to PointComparison for the
 * comparison window's spinner. apply sets the whole view at once, and the handlers then move parts
 * of it. The handlers that return bool tell the panel whether an axis changed.
 */
#include "evaluation/core/PlotNavigation.h"

#include "evaluation/core/PointComparison.h"

const QStringList &PlotNavigation::ZoomFactors()
{
    static const QStringList factors{QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("6"),
                                     QStringLiteral("8")};
    return factors;
}

void PlotNavigation::apply(const AxisSetup &axes)
{
    m_frequency = {axes.freqMin, axes.freqMax};
    m_level = {axes.levelMin, axes.levelMax};
    m_sliderX = axes.sliderX;
    m_levelSliderMin = axes.levelSliderMin;
    m_levelSliderMax = axes.levelSliderMax;
    m_levelSliderPos = axes.levelSliderPos;
}

bool PlotNavigation::raiseLevelTo(double top)
{
    // Only raises: a top at or below the current maximum leaves the axis alone and returns false.
    if (top <= m_level.upper) {
        return false;
    }
    m_level.upper = top;
    return true;
}

void PlotNavigation::sgaZoomPlusClick()
{
    // Pressing the active zoom button turns zooming off; pressing the other one switches to its
    // mode.
    m_zoom = m_zoom == ZoomMode::In ? ZoomMode::None : ZoomMode::In;
}

void PlotNavigation::sgaZoomMinusClick()
{
    m_zoom = m_zoom == ZoomMode::Out ? ZoomMode::None : ZoomMode::Out;
}

void PlotNavigation::sgaZoomFaktorChange(int index)
{
    // An index outside the factor list is ignored, so the previous factor stays.
    if (index >= 0 && index < ZoomFactors().size()) {
        m_zoomFactor = index;
    }
}

bool PlotNavigation::CursorImageClick()
{
    // Zooms at the chosen factor around the centre taken from the read-out text. When Zoom yields
    // nothing, the frequency axis and the slider stay as they were.
    const auto zoomed = SpectrumGeometry::Zoom(m_zoom, ZoomFactors().value(m_zoomFactor), m_frequency.lower,
                                               m_frequency.upper, m_zoomCentre);
    if (!zoomed) {
        return false;
    }
    m_frequency = {zoomed->min, zoomed->max};
    m_sliderX = zoomed->sliderX;
    return true;
}

void PlotNavigation::XYPlotMouseDown(bool rightButton)
{
    if (rightButton) {
        m_zoom = ZoomMode::None;
    }
}

void PlotNavigation::VrSpinner1UpClick()
{
    spin(true);
}

void PlotNavigation::VrSpinner1DownClick()
{
    spin(false);
}

void PlotNavigation::spin(bool up)
{
    if (m_kind == Kind::Comparison) {
        const auto [min, max] = PointComparison::Spinner(up, m_level.lower, m_level.upper);
        m_level = {min, max};
    } else {
        m_level.upper = up ? SpectrumGeometry::SpinnerUp(m_level.lower, m_level.upper)
                           : SpectrumGeometry::SpinnerDown(m_level.lower, m_level.upper);
    }
}

bool PlotNavigation::sgaSliderScroll(int pos, int boxHeight)
{
    // The position is stored even when the graph's box is too low for the level axis to move.
    m_levelSliderPos = pos;
    if (m_kind == Kind::Graph && boxHeight <= 10) {
        return false;
    }
    const auto [min, max] =
        SpectrumGeometry::SliderLevel(pos, m_levelSliderMin, m_levelSliderMax, m_level.lower, m_level.upper);
    m_level = {min, max};
    return true;
}

void PlotNavigation::sgaSliderXScroll(int pos)
{
    const FreqRange moved = SpectrumGeometry::SliderX(pos, m_frequency.lower, m_frequency.upper);
    m_frequency = {moved.min, moved.max};
    m_sliderX = moved.sliderX;
}

void PlotNavigation::XYPlotPanned(double lower, double upper)
{
    m_frequency = {lower, upper};
    // The horizontal slider is derived from the new lower end only.
    m_sliderX = SpectrumGeometry::SliderXFor(lower);
}
