#include "evaluation/SpectrumPanel.h"

#include "common/AppPaths.h"
#include "common/Prompter.h"
#include "ui/CursorLine.h"
#include "ui/Frame.h"
#include "ui/PlotPicture.h"
#include "ui/SpectrumPlot.h"
#include "ui/WindowPrinting.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrinter>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kZoomInCursor = 8;
constexpr int kZoomOutCursor = 9;

QToolButton *toolButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    return b;
}

} // namespace

SpectrumPanel::SpectrumPanel(Frame &frame, const Options &options, QWidget *parent)
    : QWidget(parent), m_frame(frame), m_options(options)
{
    if (!m_options.spinner) {
        m_options.spinner = [](bool up, double min, double max) {
            return std::pair{min, up ? SpectrumView::SpinnerUp(min, max) : SpectrumView::SpinnerDown(min, max)};
        };
    }
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);

    m_plot = new SpectrumPlot(this);
    m_plot->setObjectName(options.plotName);
    m_plot->setMouseTracking(true);
    m_plot->setPanning(true);
    m_plot->installEventFilter(this);
    grid->addWidget(m_plot, 0, 0);

    m_sliderBox = new QGroupBox(this);
    m_sliderBox->setObjectName(QStringLiteral("LMDGroupBox3"));
    m_sliderBox->setFixedWidth(34);
    m_sliderBox->installEventFilter(this);
    m_slider = new QSlider(Qt::Vertical, m_sliderBox);
    m_slider->setObjectName(QStringLiteral("sgaSlider"));
    // The top end is the slider's minimum, as the level axis minimum is
    // computed from it (maximum + minimum − position).
    m_slider->setInvertedAppearance(true);
    m_slider->setInvertedControls(true);
    grid->addWidget(m_sliderBox, 0, 1);

    m_sliderX = new QSlider(Qt::Horizontal, this);
    m_sliderX->setObjectName(QStringLiteral("sgaSliderX"));
    m_sliderX->setRange(0, int(SpectrumView::kFreqAxisLimit));
    grid->addWidget(m_sliderX, 1, 0);

    m_cursor = new CursorLine(m_plot);
    m_cursor->setObjectName(options.cursorName);
    m_cursor->hide();

    // "Zoom X-Achse" and "Zoom Y-Achse" for the window's bottom bar.
    m_zoomX = new QGroupBox(QStringLiteral("Zoom X-Achse"), this);
    m_zoomX->setObjectName(QStringLiteral("ZoomXAchse"));
    auto *zx = new QHBoxLayout(m_zoomX);
    m_zoomPlus = toolButton(QStringLiteral("sgaZoomPlus"), QStringLiteral("Zoom ++"), m_zoomX);
    m_zoomMinus = toolButton(QStringLiteral("sgaZoomMinus"), QStringLiteral("Zoom --"), m_zoomX);
    m_zoomPlus->setCheckable(true);
    m_zoomMinus->setCheckable(true);
    m_zoomFactor = new QComboBox(m_zoomX);
    m_zoomFactor->setObjectName(QStringLiteral("sgaZoomFaktor"));
    m_zoomFactor->addItems({QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("6"), QStringLiteral("8")});
    m_zoomFactor->setCurrentIndex(0);
    zx->addWidget(m_zoomPlus);
    zx->addWidget(m_zoomMinus);
    zx->addWidget(m_zoomFactor);
    m_zoomY = new QGroupBox(QStringLiteral("Zoom Y-Achse"), this);
    m_zoomY->setObjectName(QStringLiteral("ZoomYAchse"));
    auto *zy = new QVBoxLayout(m_zoomY);
    auto *spinner = new QWidget(m_zoomY);
    spinner->setObjectName(QStringLiteral("VrSpinner1"));
    auto *sp = new QVBoxLayout(spinner);
    sp->setContentsMargins(0, 0, 0, 0);
    sp->setSpacing(0);
    QToolButton *up = toolButton(QStringLiteral("VrSpinner1Up"), QString(), spinner);
    QToolButton *down = toolButton(QStringLiteral("VrSpinner1Down"), QString(), spinner);
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    sp->addWidget(up);
    sp->addWidget(down);
    zy->addWidget(spinner);

    connect(m_zoomPlus, &QToolButton::clicked, this, &SpectrumPanel::sgaZoomPlusClick);
    connect(m_zoomMinus, &QToolButton::clicked, this, &SpectrumPanel::sgaZoomMinusClick);
    connect(up, &QToolButton::clicked, this, &SpectrumPanel::VrSpinner1UpClick);
    connect(down, &QToolButton::clicked, this, &SpectrumPanel::VrSpinner1DownClick);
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
    connect(m_plot->xAxis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), this,
            [this](const QCPRange &range) { setSliderX(SpectrumView::SliderXFor(range.lower)); });
    connect(m_cursor, &CursorLine::clicked, this, &SpectrumPanel::CursorImageClick);
    connect(m_cursor, &CursorLine::pressed, this, &SpectrumPanel::MouseDown);
    connect(m_cursor, &CursorLine::moved, this, &SpectrumPanel::moveCursorTo);
    connect(m_plot, &QCustomPlot::mousePress, this, [this](QMouseEvent *e) { MouseDown(e->button()); });
    connect(m_plot, &QCustomPlot::mouseMove, this, [this](QMouseEvent *e) {
        m_shift = e->modifiers().testFlag(Qt::ShiftModifier);
        moveCursorTo(e->position().toPoint());
    });
}

SpectrumPanel::~SpectrumPanel()
{
    restoreCursor();
}

QLineEdit *SpectrumPanel::readoutEdit(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(SpectrumView::NoValueText(), parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
}

void SpectrumPanel::watchKeys(QWidget *form)
{
    m_form = form;
    form->installEventFilter(this);
}

void SpectrumPanel::applyAxes(const AxisSetup &axes)
{
    m_plot->setFrequencyRange(axes.freqMin, axes.freqMax);
    m_plot->setLevelRange(axes.levelMin, axes.levelMax);
    m_settingSliders = true;
    m_sliderX->setValue(axes.sliderX);
    m_slider->setRange(axes.levelSliderMin, axes.levelSliderMax);
    m_slider->setValue(axes.levelSliderPos);
    m_settingSliders = false;
}

void SpectrumPanel::setSliderX(int pos)
{
    m_settingSliders = true;
    m_sliderX->setValue(pos);
    m_settingSliders = false;
}

SpectrumView::ZoomMode SpectrumPanel::zoomMode() const
{
    if (m_zoomPlus->isChecked()) {
        return SpectrumView::ZoomMode::In;
    }
    if (m_zoomMinus->isChecked()) {
        return SpectrumView::ZoomMode::Out;
    }
    return SpectrumView::ZoomMode::None;
}

void SpectrumPanel::moveCursorTo(const QPoint &pos)
{
    const bool inside = m_plot->inPlotArea(pos);
    if (inside && !m_shift) {
        m_cursor->place(pos.x(), m_plot->plotArea());
        m_cursor->show();
    }
    emit mouseMoved(pos, inside, inside ? m_plot->frequencyAt(pos.x()) : 0.0);
}

void SpectrumPanel::CursorImageClick()
{
    const QString centre = m_options.cursorFrequencyText ? m_options.cursorFrequencyText() : QString();
    const QCPRange range = m_plot->frequencyRange();
    const auto zoomed = SpectrumView::Zoom(zoomMode(), m_zoomFactor->currentText(), range.lower, range.upper, centre);
    if (!zoomed) {
        return;
    }
    m_plot->setFrequencyRange(zoomed->min, zoomed->max);
    setSliderX(zoomed->sliderX);
    m_plot->replot();
}

void SpectrumPanel::MouseDown(Qt::MouseButton button)
{
    if (button != Qt::RightButton) {
        return;
    }
    restoreCursor();
    m_zoomPlus->setChecked(false);
    m_zoomMinus->setChecked(false);
}

void SpectrumPanel::setZoomCursor(int number)
{
    if (m_cursorOverridden) {
        QApplication::changeOverrideCursor(m_frame.cursor(number));
    } else {
        QApplication::setOverrideCursor(m_frame.cursor(number));
        m_cursorOverridden = true;
    }
}

void SpectrumPanel::restoreCursor()
{
    if (m_cursorOverridden) {
        QApplication::restoreOverrideCursor();
        m_cursorOverridden = false;
    }
}

void SpectrumPanel::sgaZoomPlusClick()
{
    // The button has already toggled itself.
    if (m_zoomPlus->isChecked()) {
        m_zoomMinus->setChecked(false);
        setZoomCursor(kZoomInCursor);
    } else {
        restoreCursor();
    }
}

void SpectrumPanel::sgaZoomMinusClick()
{
    if (m_zoomMinus->isChecked()) {
        m_zoomPlus->setChecked(false);
        setZoomCursor(kZoomOutCursor);
    } else {
        restoreCursor();
    }
}

void SpectrumPanel::VrSpinner1UpClick()
{
    const QCPRange r = m_plot->levelRange();
    const auto [min, max] = m_options.spinner(true, r.lower, r.upper);
    m_plot->setLevelRange(min, max);
    m_plot->replot();
}

void SpectrumPanel::VrSpinner1DownClick()
{
    const QCPRange r = m_plot->levelRange();
    const auto [min, max] = m_options.spinner(false, r.lower, r.upper);
    m_plot->setLevelRange(min, max);
    m_plot->replot();
}

void SpectrumPanel::sgaSliderScroll()
{
    if (m_options.levelSliderNeedsHeight && m_sliderBox->height() <= 10) {
        return;
    }
    const QCPRange r = m_plot->levelRange();
    const auto [min, max] =
        SpectrumView::SliderLevel(m_slider->value(), m_slider->minimum(), m_slider->maximum(), r.lower, r.upper);
    m_plot->setLevelRange(min, max);
    m_plot->replot();
}

void SpectrumPanel::sgaSliderXScroll()
{
    const QCPRange r = m_plot->frequencyRange();
    const FreqRange moved = SpectrumView::SliderX(m_sliderX->value(), r.lower, r.upper);
    m_settingSliders = true;
    m_plot->setFrequencyRange(moved.min, moved.max);
    m_settingSliders = false;
    m_plot->replot();
}

void SpectrumPanel::LMDGroupBox3Resize()
{
    if (m_sliderBox->height() > 10) {
        m_slider->setGeometry(m_sliderBox->contentsRect().left(), 0, m_sliderBox->contentsRect().width(),
                              m_sliderBox->height());
    }
}

void SpectrumPanel::setShiftHeld(bool held)
{
    m_shift = held;
    if (held) {
        m_cursor->hide();
    } else if (m_cursor->height() > 0) {
        m_cursor->show();
    }
}

void SpectrumPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_cursor->isVisible()) {
        m_cursor->place(m_cursor->x(), m_plot->plotArea());
    }
}

bool SpectrumPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_form && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Shift) {
            setShiftHeld(event->type() == QEvent::KeyPress);
        }
    } else if (watched == m_sliderBox && event->type() == QEvent::Resize) {
        LMDGroupBox3Resize();
    } else if (watched == m_plot && event->type() == QEvent::Resize) {
        // The plot's layout follows its new size before the cursor is placed.
        m_plot->replot(QCustomPlot::rpQueuedReplot);
    }
    return QWidget::eventFilter(watched, event);
}

QImage SpectrumPanel::pictureToClipboard()
{
    const QImage image = m_plot->renderPicture();
    PlotPicture::toClipboard(image);
    return image;
}

void SpectrumPanel::savePicture()
{
    FileDialog &dialog = m_frame.saveDialog();
    dialog.fileName.clear();
    dialog.filter = QStringLiteral("Bitmap(*.bmp)|*.bmp | JPEG - File(*.jpg) | *.jpg");
    dialog.initialDir = AppPaths::folder(AppPaths::kMeasData);
    dialog.filterIndex = 1;
    if (!Prompter::instance().runFileDialog(dialog)) {
        return;
    }
    const bool jpeg = dialog.filterIndex == 2;
    const QString path = AppPaths::forceExtension(dialog.fileName, jpeg ? QStringLiteral(".jpg") : QStringLiteral(".bmp"));
    // The picture is rendered once; the clipboard gets it and the file is
    // written from the same image, not read back from the clipboard.
    const QImage image = pictureToClipboard();
    if (image.isNull()) {
        return;
    }
    const bool written = jpeg ? PlotPicture::writeJpeg(image, path, 90) : PlotPicture::writeBmp(image, path);
    if (!written) {
        Prompter::instance().showMessage(PlotPicture::notCreatedMessage(path));
    }
}

void SpectrumPanel::printChart()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    // The picture goes to the clipboard only once the dialog is confirmed.
    WindowPrinting::PrintChart(*m_printer, m_plot->renderPicture());
}
