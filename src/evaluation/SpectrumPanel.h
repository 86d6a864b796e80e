#pragma once

#include <QImage>
#include <QWidget>

#include <memory>

class CursorLine;
class MainWindowServices;
class PlotNavigation;
class QComboBox;
class QGroupBox;
class QPrinter;
class QSlider;
class QToolButton;
class SpectrumPlot;

// The plot of a spectrum window with what works on it alike in the graph and
// the comparison window: the cursor line, zoom by clicking it and the zoom
// buttons with the frame's zoom cursors, the level spinner, the two sliders,
// Shift to reach the plot for panning, and the plot picture for saving and
// printing. Where the plot looks is the window session's PlotNavigation: the
// panel forwards each of these actions to it and shows what it keeps.
class SpectrumPanel : public QWidget
{
    Q_OBJECT
public:
    // `plotName`/`cursorName`: "XYPlot"/"sgaCursorImage" or
    // "fmgXYPlot"/"fmgCursorImage".
    SpectrumPanel(MainWindowServices &frame, PlotNavigation &navigation, const QString &plotName, const QString &cursorName,
                  QWidget *parent = nullptr);
    ~SpectrumPanel() override;

    SpectrumPlot *plot() const { return m_plot; }
    CursorLine *cursorLine() const;
    // The two groups of the bottom bar the window places: "Zoom X-Achse" and
    // "Zoom Y-Achse".
    QGroupBox *zoomXGroup() const { return m_zoomX; }
    QGroupBox *zoomYGroup() const { return m_zoomY; }

    // The window's keys (the form sees them before its controls): Shift
    // held hides the cursor line.
    void watchKeys(QWidget *form);

    // Axes, sliders, zoom buttons and the zoom cursor as the navigation
    // keeps them; the plot is drawn by the caller.
    void showNavigation();
    // The frequency axis moved to lower..upper as when the plot is dragged.
    void panTo(double lower, double upper);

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

    // The plot drawn once and put on the clipboard (what is saved and printed).
    QImage pictureToClipboard();
    // " Speichern als Bild": asks for a .bmp or .jpg file and writes the plot.
    void savePicture();
    // "Graph ausdrucken" / "Graphik ausdrucken": the print dialog, then the
    // plot's picture on one page.
    void printChart();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildSliders(QWidget *plotArea);
    void buildZoomGroups();
    void connectControls();
    void redrawNavigation();
    void showZoomCursor();
    void restoreCursor();

    MainWindowServices &m_frame;
    PlotNavigation &m_navigation;
    QWidget *m_form = nullptr;
    SpectrumPlot *m_plot;
    QGroupBox *m_sliderBox = nullptr;
    QSlider *m_slider = nullptr;
    QSlider *m_sliderX = nullptr;
    QGroupBox *m_zoomX = nullptr;
    QGroupBox *m_zoomY = nullptr;
    QToolButton *m_zoomPlus = nullptr;
    QToolButton *m_zoomMinus = nullptr;
    QComboBox *m_zoomFactor = nullptr;
    QToolButton *m_spinnerUp = nullptr;
    QToolButton *m_spinnerDown = nullptr;
    int m_cursorShown = 0; // the zoom cursor set: 8 (in), 9 (out) or 0
    bool m_settingSliders = false;
    // The printer of the window's print dialog `PrintDialog`, made at the
    // first print; the user's choice there stays for the next.
    std::unique_ptr<QPrinter> m_printer;
};
