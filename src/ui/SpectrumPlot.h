#pragma once

#include "evaluation/core/LegendBoxLayout.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class CursorLine;
class PlotCanvas;
class SpectrumPlot;

// One series of a spectrum plot, made and owned by the plot. It takes and
// gives plain numbers: x in MHz, y in the level unit shown.
class PlotSeries
{
public:
    enum class Mark { None, Square, Triangle, Diamond, Dash };

    // Replaces the points. Points of equal frequency keep their order.
    void setPoints(const QVector<double> &x, const QVector<double> &y);
    // Replaces the points with points already sorted by frequency, in one
    // call (no sorting).
    void setSortedPoints(const QVector<double> &x, const QVector<double> &y);
    void appendPoint(double x, double y);
    void clear();
    int pointCount() const;
    QPointF point(int i) const;
    QVector<QPointF> points() const;

    // The legend text.
    void setName(const QString &name);
    QString name() const;
    QColor colour() const;
    // The point mark a line series was made with (None for spectral lines).
    Mark mark() const;
    bool isSpectralLines() const { return m_spectral; }

private:
    friend class SpectrumPlot;
    friend class PlotCanvas;
    struct Graph;
    PlotSeries(std::unique_ptr<Graph> graph, bool spectral, Mark mark);

    std::unique_ptr<Graph> m_graph;
    bool m_spectral;
    Mark m_mark;

public:
    ~PlotSeries();
};

// The spectrum plot of the evaluation windows: frequency in MHz across, level
// down the side. Two kinds of series: spectral lines (one vertical line per
// value, rising from the bottom of the level axis) and lines with point marks.
// Both axes carry a silver grid and "###0.##" labels with the decimal comma.
// Below the frequency axis caption a band of fixed height holds the header
// texts; the unit name stands in the top margin; a legend box may stand in
// the top right corner. All are drawn by the plot, so the saved picture shows
// them. A green cursor line follows the mouse over the plot area; the plot
// tells in the program's terms what the user does: the cursor moved to a
// frequency, a zoom asked by clicking the line, a button pressed, the
// frequency axis dragged.
class SpectrumPlot : public QWidget
{
    Q_OBJECT
public:
    // A text of the header band: x from the left edge, y = distance of the
    // text's top from the bottom of the plot (as the header rows are placed).
    struct HeaderText
    {
        int x = 0;
        int fromBottom = 0;
        QString text;
        bool bold = false;
    };
    // An axis range.
    struct Range
    {
        double lower = 0;
        double upper = 0;
        bool operator==(const Range &) const = default;
    };
    // Where the legend box goes for legend texts of the given widths, the
    // text height of "|" and the plot area; nothing leaves it out.
    using LegendPlacer = std::function<std::optional<LegendBoxLayout>(const QVector<int> &textWidths,
                                                                      int textHeight, const QRect &plotArea)>;

    explicit SpectrumPlot(QWidget *parent = nullptr);
    ~SpectrumPlot() override;

    // Series, drawn in the order they were added.
    // Spectral lines `width` pixels wide (0: the thinnest line).
    PlotSeries *addSpectralLines(const QColor &colour, int width = 0);
    // Short horizontal marks, one per point, not joined (limit windows).
    PlotSeries *addDashMarks(const QColor &colour);
    PlotSeries *addLineSeries(const QColor &colour, int width, PlotSeries::Mark mark, const QColor &markColour);

    // The same for the tests and the windows that hold only the series.
    static void setPoints(PlotSeries *series, const QVector<QPointF> &points);
    static int pointCount(const PlotSeries *series) { return series->pointCount(); }
    static QPointF point(const PlotSeries *series, int i) { return series->point(i); }

    // Point marks of a line series (the series keeps its mark shape).
    void setMarksVisible(PlotSeries *series, bool visible);
    bool marksVisible(const PlotSeries *series) const;

    // x-value labels above the spectral lines that are in view.
    void setLineLabelsVisible(bool visible);
    bool lineLabelsVisible() const;

    // Axes: frequency across, level down the side. Set by the program: no
    // frequencyRangeDragged.
    Range frequencyRange() const;
    Range levelRange() const;
    void setFrequencyRange(double lower, double upper);
    void setLevelRange(double lower, double upper);

    // The plot area (inside the axes) in widget pixels, and the mapping
    // between pixels and axis values inside it.
    QRect plotArea() const;
    bool inPlotArea(const QPoint &pos) const;
    double frequencyAt(double x) const;
    double levelAt(double y) const;
    double pixelOfFrequency(double f) const;
    double pixelOfLevel(double level) const;

    // Margins: the top margin (unit name) and the band below the axis caption.
    void setTopMargin(int pixels);
    int topMargin() const;
    void setHeaderBandHeight(int pixels);
    int headerBandHeight() const;
    void setHeaderTexts(const QVector<HeaderText> &texts);
    const QVector<HeaderText> &headerTexts() const;
    void setUnitText(const QString &text);
    QString unitText() const;

    // The legend box of `series`, placed by `placer` at every drawing.
    void setLegend(const QVector<PlotSeries *> &series, LegendPlacer placer);
    // The legend box as last drawn; nothing when it was left out.
    const std::optional<LegendBoxLayout> &legendBox() const;

    // Dragging the plot with the mouse moves the frequency axis.
    void setPanning(bool on);

    // The cursor line over the plot, named `name`.
    void setCursorLineName(const QString &name);
    CursorLine *cursorLine() const;
    // While Shift is held the cursor line gives way, so that the mouse
    // reaches the plot itself (for panning).
    void setShiftHeld(bool held);

    // Draws the plot anew: at once, or once the events are handled.
    void redraw();
    void redrawNow();
    void redrawLater();

    // The plot drawn once at its size on the screen, as the saved picture and
    // the printout show it.
    QImage renderPicture();

    // "###0.##" with the decimal comma: up to two decimals, no trailing zeros.
    static QString formatValue(double value);

signals:
    // After every completed drawing.
    void drawEnd();
    // The mouse moved over the plot or its cursor line: plot pixels, and the
    // frequency under it when it is inside the plot area.
    void cursorMoved(const QPoint &pos, bool inPlotArea, double mhz);
    // The cursor line was clicked: zoom around the read-out.
    void zoomAsked();
    // A mouse button went down on the plot or on the cursor line.
    void buttonPressed(Qt::MouseButton button);
    // The user dragged the frequency axis to lower..upper.
    void frequencyRangeDragged(double lower, double upper);

protected:
    void resizeEvent(QResizeEvent *event) override;
    // The canvas covers the plot; events sent to the plot itself count as
    // the canvas's.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    friend class PlotCanvas;
    void moveCursorTo(const QPoint &pos, bool shiftModifier);
    void syncCanvasSize() const;

    PlotCanvas *m_canvas;
    CursorLine *m_cursor;
    std::vector<std::unique_ptr<PlotSeries>> m_series;
    bool m_settingRange = false;
    bool m_shift = false;
};
