#include "ui/SpectrumPlot.h"

#include "common/GermanFormat.h"

#include <algorithm>

namespace {

// Axis labels in the program's number format.
class GermanTicker : public QCPAxisTicker
{
protected:
    QString getTickLabel(double tick, const QLocale &, QChar, int) override
    {
        return SpectrumPlot::formatValue(tick);
    }
};

// A graph of vertical lines. QCPGraph's impulses start at level 0, which lies
// outside the plot for negative "dbmV" levels and moves with vertical
// scrolling; these start at the bottom of the level axis instead.
class SpectralLineGraph : public QCPGraph
{
public:
    using QCPGraph::QCPGraph;

protected:
    void drawImpulsePlot(QCPPainter *painter, const QVector<QPointF> &lines) const override
    {
        if (painter->pen().style() == Qt::NoPen || painter->pen().color().alpha() == 0) {
            return;
        }
        QCPAxis *valueAxis = mValueAxis.data();
        QCPAxis *keyAxis = mKeyAxis.data();
        if (!valueAxis || !keyAxis) {
            return;
        }
        const double base = valueAxis->coordToPixel(valueAxis->range().lower);
        const bool vertical = keyAxis->orientation() == Qt::Horizontal;
        applyDefaultAntialiasingHint(painter);
        // Without antialiasing, whole pixels as the grid lines are placed, so a
        // line at a tick frequency covers that tick's grid line.
        const bool whole = !painter->antialiasing();
        QVector<QPointF> fromBottom(lines);
        for (qsizetype i = 0; i + 1 < fromBottom.size(); i += 2) {
            if (vertical) {
                fromBottom[i].setY(base);
            } else {
                fromBottom[i].setX(base);
            }
            if (whole) {
                fromBottom[i] = fromBottom[i].toPoint();
                fromBottom[i + 1] = fromBottom[i + 1].toPoint();
            }
        }
        const QPen oldPen = painter->pen();
        QPen pen = oldPen;
        pen.setCapStyle(Qt::FlatCap);
        painter->setPen(pen);
        painter->drawLines(fromBottom);
        painter->setPen(oldPen);
    }
};

QFont eightPoint(bool bold)
{
    QFont font;
    font.setPointSize(8);
    font.setBold(bold);
    return font;
}

} // namespace

// The x-value labels of the spectral lines: one layerable for all of them,
// drawing only the lines in view and leaving out a label that would overlap
// the one before it (a whole scan in view would otherwise be a black smear).
class LineLabelLayer : public QCPLayerable
{
public:
    LineLabelLayer(SpectrumPlot *plot, const QString &layer) : QCPLayerable(plot, layer), m_plot(plot) {}

    bool shown = false;

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override { painter->setAntialiasing(false); }
    QRect clipRect() const override { return m_plot->axisRect()->rect(); }

    void draw(QCPPainter *painter) override
    {
        if (!shown) {
            return;
        }
        const QRect area = m_plot->axisRect()->rect();
        painter->setFont(eightPoint(false));
        const QFontMetrics metrics(painter->font());
        const QCPRange range = m_plot->xAxis->range();
        for (QCPGraph *graph : m_plot->m_spectral) {
            if (!graph->visible()) {
                continue;
            }
            painter->setPen(QPen(Qt::black));
            const auto data = graph->data();
            double lastRight = -1e9;
            for (auto it = data->findBegin(range.lower, false); it != data->findEnd(range.upper, false); ++it) {
                const double x = m_plot->xAxis->coordToPixel(it->key);
                if (x <= lastRight) {
                    continue;
                }
                const QString text = SpectrumPlot::formatValue(it->key);
                const int w = metrics.horizontalAdvance(text);
                const double left = x - w / 2.0;
                if (left <= lastRight) {
                    continue;
                }
                double top = m_plot->yAxis->coordToPixel(it->value) - metrics.height() - 2;
                top = std::clamp(top, double(area.top()), double(area.bottom() - metrics.height()));
                painter->drawText(QRectF(left, top, w + 1, metrics.height()), Qt::AlignLeft | Qt::AlignTop,
                                  text);
                lastRight = left + w + 2;
            }
        }
    }

private:
    SpectrumPlot *m_plot;
};

// The unit name in the top margin and the header texts in the bottom band.
class PlotTexts : public QCPLayerable
{
public:
    PlotTexts(SpectrumPlot *plot, const QString &layer) : QCPLayerable(plot, layer), m_plot(plot) {}

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override { painter->setAntialiasing(false); }

    void draw(QCPPainter *painter) override
    {
        painter->setPen(QPen(Qt::black));
        const auto put = [painter](int x, int y, const QString &text, bool bold) {
            painter->setFont(eightPoint(bold));
            painter->drawText(QRect(x, y, 2000, 100), Qt::AlignLeft | Qt::AlignTop, text);
        };
        if (!m_plot->m_unitText.isEmpty()) {
            put(5, m_plot->m_topMargin - 15, m_plot->m_unitText, true);
        }
        const int h = m_plot->viewport().height();
        for (const SpectrumPlot::HeaderText &t : m_plot->m_headerTexts) {
            put(t.x, h - t.fromBottom, t.text, t.bold);
        }
    }

private:
    SpectrumPlot *m_plot;
};

SpectrumPlot::SpectrumPlot(QWidget *parent) : QCustomPlot(parent)
{
    setNoAntialiasingOnDrag(true);
    setNotAntialiasedElements(QCP::aeAll);
    setBackground(Qt::white);
    axisRect()->setBackground(Qt::white);

    const QPen silver(QColor(192, 192, 192), 0, Qt::SolidLine);
    QSharedPointer<QCPAxisTicker> xTicker(new GermanTicker);
    xTicker->setTickCount(10);
    QSharedPointer<QCPAxisTicker> yTicker(new GermanTicker);
    yTicker->setTickCount(11);
    xAxis->setTicker(xTicker);
    yAxis->setTicker(yTicker);
    for (QCPAxis *axis : {xAxis, yAxis}) {
        axis->grid()->setPen(silver);
        axis->grid()->setVisible(true);
        axis->grid()->setZeroLinePen(silver);
        axis->setTickLabelFont(eightPoint(false));
        axis->setLabelFont(eightPoint(false));
        // Ticks outside, so nothing covers the lines' feet.
        axis->setTickLength(0, 4);
        axis->setSubTickLength(0, 2);
    }
    xAxis->setLabel(QStringLiteral("Frequenz in MHz"));
    // The black frame around the plot area.
    for (QCPAxis *axis : {xAxis2, yAxis2}) {
        axis->setVisible(true);
        axis->setTicks(false);
        axis->setTickLabels(false);
    }

    axisRect()->setAutoMargins(QCP::msLeft | QCP::msRight | QCP::msBottom);
    axisRect()->setMargins(QMargins(0, m_topMargin, 0, 0));
    axisRect()->setMinimumMargins(QMargins(10, 0, 15, 0));

    m_band = new QCPLayoutElement(this);
    plotLayout()->addElement(1, 0, m_band);
    plotLayout()->setRowSpacing(0);
    setHeaderBandHeight(50);

    addLayer(QStringLiteral("lineLabels"), layer(QStringLiteral("main")), limAbove);
    addLayer(QStringLiteral("texts"), layer(QStringLiteral("lineLabels")), limAbove);
    m_labels = new LineLabelLayer(this, QStringLiteral("lineLabels"));
    m_texts = new PlotTexts(this, QStringLiteral("texts"));
    setCurrentLayer(QStringLiteral("main"));

    connect(this, &QCustomPlot::afterReplot, this, &SpectrumPlot::drawEnd);
}

QCPGraph *SpectrumPlot::addSpectralLines(const QColor &colour)
{
    auto *graph = new SpectralLineGraph(xAxis, yAxis);
    graph->setLineStyle(QCPGraph::lsImpulse);
    graph->setPen(QPen(colour, 0));
    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
    m_spectral.append(graph);
    return graph;
}

QCPGraph *SpectrumPlot::addLineSeries(const QColor &colour, int width, QCPScatterStyle::ScatterShape mark,
                                      const QColor &markColour)
{
    QCPGraph *graph = addGraph(xAxis, yAxis);
    graph->setLineStyle(QCPGraph::lsLine);
    graph->setPen(QPen(colour, width));
    QCPScatterStyle style(mark, QPen(markColour), QBrush(markColour), 6);
    graph->setScatterStyle(style);
    graph->setProperty("lvxMark", int(mark));
    return graph;
}

bool SpectrumPlot::isSpectralLines(const QCPGraph *graph) const
{
    return m_spectral.contains(const_cast<QCPGraph *>(graph));
}

void SpectrumPlot::setPoints(QCPGraph *graph, QVector<QPointF> points)
{
    std::stable_sort(points.begin(), points.end(),
                     [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
    QVector<QCPGraphData> data;
    data.reserve(points.size());
    for (const QPointF &p : points) {
        data.append(QCPGraphData(p.x(), p.y()));
    }
    graph->data()->set(data, true);
}

void SpectrumPlot::setSortedPoints(QCPGraph *graph, const QVector<double> &x, const QVector<double> &y)
{
    graph->setData(x, y, true);
}

void SpectrumPlot::appendPoint(QCPGraph *graph, double x, double y)
{
    // Appending behind the last point keeps the container sorted without a
    // search; an earlier frequency goes before the first larger one.
    auto data = graph->data();
    if (data->isEmpty() || (data->constEnd() - 1)->key <= x) {
        data->add(QCPGraphData(x, y));
        return;
    }
    QVector<QCPGraphData> all(data->constBegin(), data->constEnd());
    const auto at = std::upper_bound(all.begin(), all.end(), x,
                                     [](double key, const QCPGraphData &d) { return key < d.key; });
    all.insert(at, QCPGraphData(x, y));
    data->set(all, true);
}

int SpectrumPlot::pointCount(const QCPGraph *graph)
{
    return graph->data()->size();
}

QPointF SpectrumPlot::point(const QCPGraph *graph, int i)
{
    const auto it = graph->data()->at(i);
    return QPointF(it->key, it->value);
}

void SpectrumPlot::setMarksVisible(QCPGraph *graph, bool visible)
{
    QCPScatterStyle style = graph->scatterStyle();
    style.setShape(visible ? QCPScatterStyle::ScatterShape(graph->property("lvxMark").toInt())
                           : QCPScatterStyle::ssNone);
    graph->setScatterStyle(style);
}

bool SpectrumPlot::marksVisible(const QCPGraph *graph) const
{
    return graph->scatterStyle().shape() != QCPScatterStyle::ssNone;
}

void SpectrumPlot::setLineLabelsVisible(bool visible)
{
    m_labels->shown = visible;
}

bool SpectrumPlot::lineLabelsVisible() const
{
    return m_labels->shown;
}

void SpectrumPlot::setFrequencyRange(double lower, double upper)
{
    xAxis->setRange(lower, upper);
}

void SpectrumPlot::setLevelRange(double lower, double upper)
{
    yAxis->setRange(lower, upper);
}

QRect SpectrumPlot::plotArea() const
{
    return axisRect()->rect();
}

bool SpectrumPlot::inPlotArea(const QPoint &pos) const
{
    return plotArea().contains(pos);
}

void SpectrumPlot::setTopMargin(int pixels)
{
    m_topMargin = pixels;
    QMargins m = axisRect()->margins();
    m.setTop(pixels);
    axisRect()->setMargins(m);
}

void SpectrumPlot::setHeaderBandHeight(int pixels)
{
    m_band->setMinimumSize(0, pixels);
    m_band->setMaximumSize(QWIDGETSIZE_MAX, pixels);
    m_band->setVisible(pixels > 0);
}

int SpectrumPlot::headerBandHeight() const
{
    return m_band->maximumSize().height();
}

void SpectrumPlot::setHeaderTexts(const QVector<HeaderText> &texts)
{
    m_headerTexts = texts;
}

void SpectrumPlot::setUnitText(const QString &text)
{
    m_unitText = text;
}

void SpectrumPlot::setPanning(bool on)
{
    setInteraction(QCP::iRangeDrag, on);
    axisRect()->setRangeDrag(Qt::Horizontal);
    axisRect()->setRangeZoom(Qt::Orientations());
    setCursor(on ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

QImage SpectrumPlot::renderPicture()
{
    return toPixmap(width(), height()).toImage().convertToFormat(QImage::Format_RGB32);
}

QString SpectrumPlot::formatValue(double value)
{
    QString text = GermanFormat::fixed(value, 2);
    if (text.contains(QLatin1Char(','))) {
        while (text.endsWith(QLatin1Char('0'))) {
            text.chop(1);
        }
        if (text.endsWith(QLatin1Char(','))) {
            text.chop(1);
        }
    }
    if (text == QLatin1String("-0")) {
        text = QStringLiteral("0");
    }
    return text;
}
