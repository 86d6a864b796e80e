#pragma once

#include <qcustomplot.h>

#include <QImage>
#include <QPointF>
#include <QVector>

class LineLabelLayer;
class PlotTexts;

// The spectrum plot of the evaluation windows: frequency in MHz across, level
// down the side. Two kinds of series: spectral lines (one vertical line per
// value, rising from the bottom of the level axis) and lines with point marks.
// Both axes carry a silver grid and "###0.##" labels with the decimal comma.
// Below the frequency axis caption a band of fixed height holds the header
// texts; the unit name stands in the top margin. Both are drawn by the plot, so
// the saved picture shows them.
class SpectrumPlot : public QCustomPlot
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

    explicit SpectrumPlot(QWidget *parent = nullptr);

    // Series. The plot owns them.
    QCPGraph *addSpectralLines(const QColor &colour);
    QCPGraph *addLineSeries(const QColor &colour, int width, QCPScatterStyle::ScatterShape mark,
                            const QColor &markColour);
    bool isSpectralLines(const QCPGraph *graph) const;

    // Replaces a series' points. Points of equal frequency keep their order.
    static void setPoints(QCPGraph *graph, QVector<QPointF> points);
    // Replaces a series' points with points already sorted by frequency, in
    // one call (no sorting, no copy into points first).
    static void setSortedPoints(QCPGraph *graph, const QVector<double> &x, const QVector<double> &y);
    static void appendPoint(QCPGraph *graph, double x, double y);
    static int pointCount(const QCPGraph *graph);
    static QPointF point(const QCPGraph *graph, int i);

    // Point marks of a line series (the series keeps its mark shape).
    void setMarksVisible(QCPGraph *graph, bool visible);
    bool marksVisible(const QCPGraph *graph) const;

    // x-value labels above the spectral lines that are in view.
    void setLineLabelsVisible(bool visible);
    bool lineLabelsVisible() const;

    // Axes: frequency across, level down the side.
    QCPRange frequencyRange() const { return xAxis->range(); }
    QCPRange levelRange() const { return yAxis->range(); }
    void setFrequencyRange(double lower, double upper);
    void setLevelRange(double lower, double upper);

    // The plot area (inside the axes) in widget pixels, and the mapping
    // between pixels and axis values inside it.
    QRect plotArea() const;
    bool inPlotArea(const QPoint &pos) const;
    double frequencyAt(double x) const { return xAxis->pixelToCoord(x); }
    double levelAt(double y) const { return yAxis->pixelToCoord(y); }
    double pixelOfFrequency(double f) const { return xAxis->coordToPixel(f); }
    double pixelOfLevel(double level) const { return yAxis->coordToPixel(level); }

    // Margins: the top margin (unit name) and the band below the axis caption.
    void setTopMargin(int pixels);
    int topMargin() const { return m_topMargin; }
    void setHeaderBandHeight(int pixels);
    int headerBandHeight() const;
    void setHeaderTexts(const QVector<HeaderText> &texts);
    const QVector<HeaderText> &headerTexts() const { return m_headerTexts; }
    void setUnitText(const QString &text);
    QString unitText() const { return m_unitText; }

    // Dragging the plot with the mouse moves the frequency axis.
    void setPanning(bool on);

    // The plot drawn once at its size on the screen, as the saved picture and
    // the printout show it.
    QImage renderPicture();

    // "###0.##" with the decimal comma: up to two decimals, no trailing zeros.
    static QString formatValue(double value);

signals:
    // After every completed drawing.
    void drawEnd();

private:
    friend class LineLabelLayer;
    friend class PlotTexts;
    QVector<QCPGraph *> m_spectral;
    QCPLayoutElement *m_band = nullptr;
    LineLabelLayer *m_labels = nullptr;
    PlotTexts *m_texts = nullptr;
    QVector<HeaderText> m_headerTexts;
    QString m_unitText;
    int m_topMargin = 20;
};
