/*
 * Wraps a SpectrumPlot with a vertical level slider, a horizontal frequency slider, an X zoom
 * group and a Y spinner group, and forwards each user action on them to a PlotNavigation that
 * keeps the ranges and zoom state. After each forwarded action the panel calls showNavigation,
 * which copies the navigation's ranges, slider positions and zoom mode back into the widgets;
 * redrawNavigation does the same and also redraws the plot. The panel sets an application-wide
 * override cursor for the zoom modes and keeps a printer made on first use. Once watchKeys has
 * been called, it also tracks the Shift key on the form.
 */
#include "evaluation/SpectrumPanel.h"

#include "common/AppPaths.h"
#include "common/Prompter.h"
#include "evaluation/core/PlotNavigation.h"
#include "ui/CursorLine.h"
#include "ui/MainWindowServices.h"
#include "ui/NamedWidgets.h"
#include "ui/PlotPicture.h"
#include "ui/SpectrumPlot.h"
#include "ui/WindowPrinting.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPrinter>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// These are cursor indexes passed to MainWindowServices::cursor for the zoom-in and zoom-out
// modes; 0 in m_cursorShown means no override is set.
constexpr int kZoomInCursor = 8;
constexpr int kZoomOutCursor = 9;

} // namespace

SpectrumPanel::SpectrumPanel(MainWindowServices &frame, PlotNavigation &navigation, const QString &plotName,
                             const QString &cursorName, QWidget *parent)
    : QWidget(parent), m_frame(frame), m_navigation(navigation), m_plot(new SpectrumPlot(this))
{
    m_plot->setObjectName(plotName);
    m_plot->setPanning(true);
    m_plot->setCursorLineName(cursorName);
    buildSliders(m_plot);
    buildZoomGroups();
    connectControls();
}

SpectrumPanel::~SpectrumPanel()
{
    // Pops any override cursor the panel still holds, so the application cursor does not stay in a
    // zoom shape after the panel is gone.
    restoreCursor();
}

void SpectrumPanel::buildSliders(QWidget *plotArea)
{
    // The grid puts the plot at (0,0), the level slider's box to its right and the frequency
    // slider below it.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    grid->addWidget(plotArea, 0, 0);
    m_sliderBox = named<QGroupBox>("LMDGroupBox3", this);
    m_sliderBox->setFixedWidth(34);
    // The filter receives the box's resize events, so LMDGroupBox3Resize can fit the slider to the
    // box.
    m_sliderBox->installEventFilter(this);
    m_slider = named<QSlider>("sgaSlider", Qt::Vertical, m_sliderBox);
    // The top end is the slider's minimum, as the level axis minimum is
    // computed from it (maximum + minimum − position).
    m_slider->setInvertedAppearance(true);
    m_slider->setInvertedControls(true);
    grid->addWidget(m_sliderBox, 0, 1);
    m_sliderX = named<QSlider>("sgaSliderX", Qt::Horizontal, this);
    // The frequency slider runs from 0 to the frequency axis limit.
    m_sliderX->setRange(0, int(SpectrumGeometry::kFreqAxisLimit));
    grid->addWidget(m_sliderX, 1, 0);
}

void SpectrumPanel::buildZoomGroups()
{
    m_zoomX = named<QGroupBox>("ZoomXAchse", QStringLiteral("Zoom X-Achse"), this);
    auto *zx = new QHBoxLayout(m_zoomX);
    m_zoomPlus = named<QToolButton>("sgaZoomPlus", m_zoomX);
    m_zoomPlus->setText(QStringLiteral("Zoom ++"));
    m_zoomMinus = named<QToolButton>("sgaZoomMinus", m_zoomX);
    m_zoomMinus->setText(QStringLiteral("Zoom --"));
    m_zoomPlus->setCheckable(true);
    m_zoomMinus->setCheckable(true);
    m_zoomFactor = named<QComboBox>("sgaZoomFaktor", m_zoomX);
    m_zoomFactor->addItems(PlotNavigation::ZoomFactors());
    m_zoomFactor->setCurrentIndex(0);
    zx->addWidget(m_zoomPlus);
    zx->addWidget(m_zoomMinus);
    zx->addWidget(m_zoomFactor);

    m_zoomY = named<QGroupBox>("ZoomYAchse", QStringLiteral("Zoom Y-Achse"), this);
    auto *zy = new QVBoxLayout(m_zoomY);
    auto *spinner = named<QWidget>("VrSpinner1", m_zoomY);
    auto *sp = new QVBoxLayout(spinner);
    sp->setContentsMargins(0, 0, 0, 0);
    sp->setSpacing(0);
    m_spinnerUp = named<QToolButton>("VrSpinner1Up", spinner);
    m_spinnerDown = named<QToolButton>("VrSpinner1Down", spinner);
    m_spinnerUp->setArrowType(Qt::UpArrow);
    m_spinnerDown->setArrowType(Qt::DownArrow);
    sp->addWidget(m_spinnerUp);
    sp->addWidget(m_spinnerDown);
    zy->addWidget(spinner);
}

void SpectrumPanel::connectControls()
{
    connect(m_zoomPlus, &QToolButton::clicked, this, &SpectrumPanel::sgaZoomPlusClick);
    connect(m_zoomMinus, &QToolButton::clicked, this, &SpectrumPanel::sgaZoomMinusClick);
    // A change in the combo box goes straight to the navigation, with no showNavigation
    // afterwards.
    connect(m_zoomFactor, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_navigation.sgaZoomFaktorChange(index); });
    connect(m_spinnerUp, &QToolButton::clicked, this, &SpectrumPanel::VrSpinner1UpClick);
    connect(m_spinnerDown, &QToolButton::clicked, this, &SpectrumPanel::VrSpinner1DownClick);
    // valueChanged also fires when showNavigation sets a slider; m_settingSliders drops those
    // signals, so only user moves reach the navigation.
    connect(m_slider, &QSlider::valueChanged, this, [this] {
        if (!m_settingSliders) {
            sgaSliderScroll();
        }
    });
    connect(m_sliderX, &QSlider::valueChanged, this, [this] {
        if (!m_settingSliders) {
            sgaSliderXScroll();
        }
    });
    // The horizontal slider follows panning.
    connect(m_plot, &SpectrumPlot::frequencyRangeDragged, this, &SpectrumPanel::panTo);
    // Right-clicks are handled in MouseDown; other buttons are dropped there.
    connect(m_plot, &SpectrumPlot::zoomAsked, this, &SpectrumPanel::CursorImageClick);
    connect(m_plot, &SpectrumPlot::buttonPressed, this, &SpectrumPanel::MouseDown);
}

CursorLine *SpectrumPanel::cursorLine() const
{
    return m_plot->cursorLine();
}

void SpectrumPanel::watchKeys(QWidget *form)
{
    // From now on, Shift presses and releases on this form reach eventFilter; without this call
    // the plot never learns of Shift.
    m_form = form;
    form->installEventFilter(this);
}

void SpectrumPanel::showNavigation()
{
    const PlotNavigation &nav = m_navigation;
    // The ranges are set on the plot without a redraw; callers that need the picture renewed use
    // redrawNavigation.
    m_plot->setFrequencyRange(nav.frequency().lower, nav.frequency().upper);
    m_plot->setLevelRange(nav.level().lower, nav.level().upper);
    m_settingSliders = true;
    m_sliderX->setValue(nav.sliderX());
    // The level slider's range is set before its value, so the new position is not clamped to the
    // old range.
    m_slider->setRange(nav.levelSliderMin(), nav.levelSliderMax());
    m_slider->setValue(nav.levelSliderPos());
    m_settingSliders = false;
    m_zoomPlus->setChecked(nav.zoomMode() == PlotNavigation::ZoomMode::In);
    m_zoomMinus->setChecked(nav.zoomMode() == PlotNavigation::ZoomMode::Out);
    // The index is written only when it differs, and under a blocker, so showing never sends
    // currentIndexChanged back to the navigation.
    if (m_zoomFactor->currentIndex() != nav.zoomFactorIndex()) {
        const QSignalBlocker block(m_zoomFactor);
        m_zoomFactor->setCurrentIndex(nav.zoomFactorIndex());
    }
    showZoomCursor();
}

void SpectrumPanel::redrawNavigation()
{
    showNavigation();
    m_plot->redraw();
}

void SpectrumPanel::panTo(double lower, double upper)
{
    // The navigation takes the dragged range first, so the sliders shown next follow the pan.
    m_navigation.XYPlotPanned(lower, upper);
    showNavigation();
}

void SpectrumPanel::CursorImageClick()
{
    // The plot is redrawn only when the navigation reports that the click changed something.
    if (m_navigation.CursorImageClick()) {
        redrawNavigation();
    }
}

void SpectrumPanel::MouseDown(Qt::MouseButton button)
{
    if (button == Qt::RightButton) {
        // Only a right-button press reaches the navigation; other buttons are ignored.
        m_navigation.XYPlotMouseDown(true);
        showNavigation();
    }
}

void SpectrumPanel::showZoomCursor()
{
    const PlotNavigation::ZoomMode mode = m_navigation.zoomMode();
    // For example, mode In gives 8, mode Out gives 9, and any other mode gives 0, meaning no
    // override.
    const int wanted = mode == PlotNavigation::ZoomMode::In    ? kZoomInCursor
                       : mode == PlotNavigation::ZoomMode::Out ? kZoomOutCursor
                                                               : 0;
    if (wanted == m_cursorShown) {
        return;
    }
    // The panel keeps at most one entry on Qt's override cursor stack: it pushes one when none is
    // shown, replaces it when switching between zoom modes, and pops it when no zoom mode remains.
    if (wanted == 0) {
        restoreCursor();
    } else if (m_cursorShown != 0) {
        QApplication::changeOverrideCursor(m_frame.cursor(wanted));
    } else {
        QApplication::setOverrideCursor(m_frame.cursor(wanted));
    }
    m_cursorShown = wanted;
}

void SpectrumPanel::restoreCursor()
{
    if (m_cursorShown != 0) {
        QApplication::restoreOverrideCursor();
        m_cursorShown = 0;
    }
}

void SpectrumPanel::sgaZoomPlusClick()
{
    m_navigation.sgaZoomPlusClick();
    // The zoom buttons show the navigation without a redraw, while the spinners and the sliders
    // redraw.
    showNavigation();
}

void SpectrumPanel::sgaZoomMinusClick()
{
    m_navigation.sgaZoomMinusClick();
    showNavigation();
}

void SpectrumPanel::VrSpinner1UpClick()
{
    m_navigation.VrSpinner1UpClick();
    redrawNavigation();
}

void SpectrumPanel::VrSpinner1DownClick()
{
    m_navigation.VrSpinner1DownClick();
    redrawNavigation();
}

void SpectrumPanel::sgaSliderScroll()
{
    // The slider box's height is passed along with the position; the plot is redrawn only when the
    // navigation reports a change.
    if (m_navigation.sgaSliderScroll(m_slider->value(), m_sliderBox->height())) {
        redrawNavigation();
    }
}

void SpectrumPanel::sgaSliderXScroll()
{
    // The horizontal slider always redraws, whatever the navigation did.
    m_navigation.sgaSliderXScroll(m_sliderX->value());
    redrawNavigation();
}

void SpectrumPanel::LMDGroupBox3Resize()
{
    // At 10 px high or less the box is left alone; otherwise the slider fills the box's content
    // width and its whole height.
    if (m_sliderBox->height() > 10) {
        m_slider->setGeometry(m_sliderBox->contentsRect().left(), 0, m_sliderBox->contentsRect().width(),
                              m_sliderBox->height());
    }
}

bool SpectrumPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_form && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Shift) {
            // Shift counts as held on a press and as released on a release.
            m_plot->setShiftHeld(event->type() == QEvent::KeyPress);
        }
    } else if (watched == m_sliderBox && event->type() == QEvent::Resize) {
        LMDGroupBox3Resize();
    }
    // Returning the base class result lets the watched widgets still receive their events.
    return QWidget::eventFilter(watched, event);
}

QImage SpectrumPanel::pictureToClipboard()
{
    // The rendered picture goes to the clipboard and is also returned, so savePicture stores the
    // same image.
    const QImage image = m_plot->renderPicture();
    PlotPicture::toClipboard(image);
    return image;
}

void SpectrumPanel::savePicture()
{
    // PlotPicture::saveAs receives the save dialog and a callback that renders the picture and
    // copies it to the clipboard.
    PlotPicture::saveAs(m_frame.saveDialog(), [this] { return pictureToClipboard(); });
}

void SpectrumPanel::printChart()
{
    if (!m_printer) {
        // The printer is made on the first print and then kept, so later prints reuse the same
        // printer with its settings.
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    // The picture goes to the clipboard only once the dialog is confirmed.
    WindowPrinting::PrintChart(*m_printer, m_plot->renderPicture());
}
