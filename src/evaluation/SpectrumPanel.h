#pragma once

#include "evaluation/core/SpectrumView.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

class CursorLine;
class Frame;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPrinter;
class QSlider;
class QToolButton;
class SpectrumPlot;

// The plot of a spectrum window with what works on it alike in the graph and
// the comparison window: the cursor line, zoom by clicking it and the zoom
// buttons with the frame's zoom cursors, the level spinner, the two sliders,
// Shift to reach the plot for panning, and the plot picture for saving and
// printing. The differences between the windows are its Options.
class SpectrumPanel : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        QString plotName;   // "XYPlot" / "fmgXYPlot"
        QString cursorName; // "sgaCursorImage" / "fmgCursorImage"
        // The level spinner: the new level axis range for Up (true) or Down.
        // Unset: the graph window's, where only the maximum moves.
        std::function<std::pair<double, double>(bool up, double min, double max)> spinner;
        // The vertical slider works only while its box is taller than 10 px.
        bool levelSliderNeedsHeight = true;
        // The read-out the cursor-line zoom centres on.
        std::function<QString()> cursorFrequencyText;
    };

    SpectrumPanel(Frame &frame, const Options &options, QWidget *parent = nullptr);
    ~SpectrumPanel() override;

    SpectrumPlot *plot() const { return m_plot; }
    CursorLine *cursorLine() const { return m_cursor; }
    // The two groups of the bottom bar the window places: "Zoom X-Achse" and
    // "Zoom Y-Achse".
    QGroupBox *zoomXGroup() const { return m_zoomX; }
    QGroupBox *zoomYGroup() const { return m_zoomY; }

    // A read-only read-out edit of the bottom bar, showing "##".
    static QLineEdit *readoutEdit(const QString &name, QWidget *parent);

    // The window's keys (the form sees them before its controls): Shift
    // held hides the cursor line.
    void watchKeys(QWidget *form);

    // Axes and sliders as "Start Anzeige" computed them.
    void applyAxes(const AxisSetup &axes);

    // The zoom buttons' state.
    SpectrumView::ZoomMode zoomMode() const;

    // Handlers.
    void CursorImageClick();
    void MouseDown(Qt::MouseButton button);
    void sgaZoomPlusClick();
    void sgaZoomMinusClick();
    void VrSpinner1UpClick();
    void VrSpinner1DownClick();
    void sgaSliderScroll();
    void sgaSliderXScroll();
    void LMDGroupBox3Resize();
    // Shift held: the cursor line gives way to the plot.
    void setShiftHeld(bool held);

    // The plot drawn once and put on the clipboard (what is saved and printed).
    QImage pictureToClipboard();
    // " Speichern als Bild": asks for a .bmp or .jpg file and writes the plot.
    void savePicture();
    // "Graph ausdrucken" / "Graphik ausdrucken": the print dialog, then the
    // plot's picture on one page.
    void printChart();

signals:
    // The mouse moved over the plot or the cursor line: plot pixels, and the
    // frequency under it when it is inside the plot area.
    void mouseMoved(const QPoint &pos, bool inPlotArea, double mhz);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void moveCursorTo(const QPoint &pos);
    void setZoomCursor(int number);
    void restoreCursor();
    void setSliderX(int pos);

    Frame &m_frame;
    Options m_options;
    QWidget *m_form = nullptr;
    SpectrumPlot *m_plot;
    CursorLine *m_cursor;
    QGroupBox *m_sliderBox;
    QSlider *m_slider;
    QSlider *m_sliderX;
    QGroupBox *m_zoomX;
    QGroupBox *m_zoomY;
    QToolButton *m_zoomPlus;
    QToolButton *m_zoomMinus;
    QComboBox *m_zoomFactor;
    bool m_cursorOverridden = false;
    bool m_settingSliders = false;
    bool m_shift = false;
    // The printer of the window's print dialog `PrintDialog`, made at the
    // first print; the user's choice there stays for the next.
    std::unique_ptr<QPrinter> m_printer;
};
