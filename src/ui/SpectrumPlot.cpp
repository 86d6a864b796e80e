#include "ui/SpectrumPlot.h"

#include "common/GermanFormat.h"
#include "ui/CursorLine.h"

#include <qcustomplot.h>

#include <QMouseEvent>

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

QCPScatterStyle::ScatterShape shapeOf(PlotSeries::Mark mark)
{
    switch (mark) {
    case PlotSeries::Mark::Square:
        return QCPScatterStyle::ssSquare;
    case PlotSeries::Mark::Triangle:
        return QCPScatterStyle::ssTriangle;
    case PlotSeries::Mark::Diamond:
        return QCPScatterStyle::ssDiamond;
    case PlotSeries::Mark::Dash:
        return QCPScatterStyle::ssCustom;
    case PlotSeries::Mark::None:
        break;
    }
    return QCPScatterStyle::ssNone;
}

} // namespace

struct PlotSeries::Graph
{
    QCPGraph *graph = nullptr;
};

// The x-value labels of the spectral lines: one layerable for all of them,
// drawing only the lines in view and leaving out a label that would overlap
// the one before it (a whole scan in view would otherwise be a black smear).
class LineLabelLayer : public QCPLayerable
{
public:
    LineLabelLayer(QCustomPlot *plot, const QString &layer) : QCPLayerable(plot, layer), m_plot(plot) {}

    bool shown = false;
    QVector<QCPGraph *> spectral;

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
        for (QCPGraph *graph : std::as_const(spectral)) {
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
    QCustomPlot *m_plot;
};

// The unit name in the top margin and the header texts in the bottom band.
class PlotTexts : public QCPLayerable
{
public:
    PlotTexts(QCustomPlot *plot, const QString &layer) : QCPLayerable(plot, layer), m_plot(plot) {}

    QVector<SpectrumPlot::HeaderText> headerTexts;
    QString unitText;
    int topMargin = 20;

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override { painter->setAntialiasing(false); }

    void draw(QCPPainter *painter) override
    {
        painter->setPen(QPen(Qt::black));
        const auto put = [painter](int x, int y, const QString &text, bool bold) {
            painter->setFont(eightPoint(bold));
            painter->drawText(QRect(x, y, 2000, 100), Qt::AlignLeft | Qt::AlignTop, text);
        };
        if (!unitText.isEmpty()) {
            put(5, topMargin - 15, unitText, true);
        }
        const int h = m_plot->viewport().height();
        for (const SpectrumPlot::HeaderText &t : std::as_const(headerTexts)) {
            put(t.x, h - t.fromBottom, t.text, t.bold);
        }
    }

private:
    QCustomPlot *m_plot;
};

// The legend box in the top right corner of the plot area: a line and mark
// sample of each series and its legend, where the placer puts it.
class LegendLayer : public QCPLayerable
{
public:
    LegendLayer(QCustomPlot *plot, const QString &layer) : QCPLayerable(plot, layer), m_plot(plot) {}

    QVector<QCPGraph *> series;
    SpectrumPlot::LegendPlacer placer;
    std::optional<LegendBoxLayout> drawn;

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override { painter->setAntialiasing(false); }

    void draw(QCPPainter *painter) override
    {
        drawn.reset();
        if (!placer || series.isEmpty()) {
            return;
        }
        painter->setFont(eightPoint(false));
        const QFontMetrics metrics(painter->font());
        QVector<int> widths;
        for (const QCPGraph *g : std::as_const(series)) {
            widths.append(metrics.horizontalAdvance(g->name()));
        }
        drawn = placer(widths, metrics.height(), m_plot->axisRect()->rect());
        if (!drawn) {
            return;
        }
        const LegendBoxLayout &layout = *drawn;
        painter->setPen(QPen(Qt::black, 0));
        painter->setBrush(Qt::white);
        painter->drawRect(layout.box.adjusted(0, 0, -1, -1));
        const int h = layout.lineHeight;
        for (qsizetype i = 0; i < series.size(); ++i) {
            const QCPGraph *g = series[i];
            const int top = layout.box.top() + int(i) * h;
            const int middle = top + h / 2;
            painter->setPen(g->pen());
            painter->drawLine(QPoint(layout.sampleLeft, middle), QPoint(layout.sampleLeft + layout.sampleWidth, middle));
            QCPScatterStyle mark = g->scatterStyle();
            if (!mark.isNone()) {
                mark.applyTo(painter, g->pen());
                mark.drawShape(painter, QPointF(layout.sampleLeft + layout.sampleWidth / 2.0, middle));
            }
            painter->setPen(Qt::black);
            painter->setBrush(Qt::NoBrush);
            painter->drawText(QRect(layout.textLeft, top, 4000, h), Qt::AlignLeft | Qt::AlignVCenter, g->name());
            painter->setBrush(Qt::white);
        }
    }

private:
    QCustomPlot *m_plot;
};

// The plotting library's widget inside the spectrum plot, with the layers
// the plot adds to it.
class PlotCanvas : public QCustomPlot
{
public:
    explicit PlotCanvas(SpectrumPlot *owner) : QCustomPlot(owner)
    {
        setNoAntialiasingOnDrag(true);
        setNotAntialiasedElements(QCP::aeAll);
        setBackground(Qt::white);
        axisRect()->setBackground(Qt::white);
        setMouseTracking(true);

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
        axisRect()->setMargins(QMargins(0, 20, 0, 0));
        axisRect()->setMinimumMargins(QMargins(10, 0, 15, 0));

        band = new QCPLayoutElement(this);
        plotLayout()->addElement(1, 0, band);
        plotLayout()->setRowSpacing(0);

        addLayer(QStringLiteral("lineLabels"), layer(QStringLiteral("main")), limAbove);
        addLayer(QStringLiteral("texts"), layer(QStringLiteral("lineLabels")), limAbove);
        labels = new LineLabelLayer(this, QStringLiteral("lineLabels"));
        texts = new PlotTexts(this, QStringLiteral("texts"));
        legend = new LegendLayer(this, QStringLiteral("texts"));
        setCurrentLayer(QStringLiteral("main"));
    }

    QCPLayoutElement *band;
    LineLabelLayer *labels;
    PlotTexts *texts;
    LegendLayer *legend;
};

PlotSeries::PlotSeries(std::unique_ptr<Graph> graph, bool spectral, Mark mark)
    : m_graph(std::move(graph)), m_spectral(spectral), m_mark(mark)
{
}

PlotSeries::~PlotSeries() = default;

void PlotSeries::setPoints(const QVector<double> &x, const QVector<double> &y)
{
    const qsizetype n = std::min(x.size(), y.size());
    QVector<QCPGraphData> data;
    data.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        data.append(QCPGraphData(x[i], y[i]));
    }
    std::stable_sort(data.begin(), data.end(),
                     [](const QCPGraphData &a, const QCPGraphData &b) { return a.key < b.key; });
    m_graph->graph->data()->set(data, true);
}

void PlotSeries::setSortedPoints(const QVector<double> &x, const QVector<double> &y)
{
    m_graph->graph->setData(x, y, true);
}

void PlotSeries::appendPoint(double x, double y)
{
    // Appending behind the last point keeps the container sorted without a
    // search; an earlier frequency goes before the first larger one.
    auto data = m_graph->graph->data();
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

void PlotSeries::clear()
{
    m_graph->graph->data()->clear();
}

int PlotSeries::pointCount() const
{
    return m_graph->graph->data()->size();
}

QPointF PlotSeries::point(int i) const
{
    const auto it = m_graph->graph->data()->at(i);
    return QPointF(it->key, it->value);
}

QVector<QPointF> PlotSeries::points() const
{
    QVector<QPointF> out;
    out.reserve(pointCount());
    for (auto it = m_graph->graph->data()->constBegin(); it != m_graph->graph->data()->constEnd(); ++it) {
        out.append(QPointF(it->key, it->value));
    }
    return out;
}

void PlotSeries::setName(const QString &name)
{
    m_graph->graph->setName(name);
}

QString PlotSeries::name() const
{
    return m_graph->graph->name();
}

QColor PlotSeries::colour() const
{
    return m_graph->graph->pen().color();
}

PlotSeries::Mark PlotSeries::mark() const
{
    return m_mark;
}

SpectrumPlot::SpectrumPlot(QWidget *parent) : QWidget(parent), m_canvas(new PlotCanvas(this))
{
    setHeaderBandHeight(50);
    m_cursor = new CursorLine(m_canvas);
    m_cursor->hide();

    connect(m_canvas, &QCustomPlot::afterReplot, this, &SpectrumPlot::drawEnd);
    connect(m_canvas, &QCustomPlot::mousePress, this, [this](QMouseEvent *e) { emit buttonPressed(e->button()); });
    connect(m_canvas, &QCustomPlot::mouseMove, this, [this](QMouseEvent *e) {
        moveCursorTo(e->position().toPoint(), e->modifiers().testFlag(Qt::ShiftModifier));
    });
    connect(m_canvas->xAxis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), this,
            [this](const QCPRange &range) {
                if (!m_settingRange) {
                    emit frequencyRangeDragged(range.lower, range.upper);
                }
            });
    connect(m_cursor, &CursorLine::clicked, this, &SpectrumPlot::zoomAsked);
    connect(m_cursor, &CursorLine::pressed, this, &SpectrumPlot::buttonPressed);
    connect(m_cursor, &CursorLine::moved, this, [this](const QPoint &pos) { moveCursorTo(pos, m_shift); });
}

SpectrumPlot::~SpectrumPlot() = default;

PlotSeries *SpectrumPlot::addSpectralLines(const QColor &colour, int width)
{
    auto *graph = new SpectralLineGraph(m_canvas->xAxis, m_canvas->yAxis);
    graph->setLineStyle(QCPGraph::lsImpulse);
    graph->setPen(QPen(colour, width));
    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
    m_canvas->labels->spectral.append(graph);
    auto inner = std::make_unique<PlotSeries::Graph>();
    inner->graph = graph;
    m_series.push_back(std::unique_ptr<PlotSeries>(new PlotSeries(std::move(inner), true, PlotSeries::Mark::None)));
    return m_series.back().get();
}

PlotSeries *SpectrumPlot::addLineSeries(const QColor &colour, int width, PlotSeries::Mark mark,
                                        const QColor &markColour)
{
    QCPGraph *graph = m_canvas->addGraph(m_canvas->xAxis, m_canvas->yAxis);
    graph->setLineStyle(QCPGraph::lsLine);
    graph->setPen(QPen(colour, width));
    graph->setScatterStyle(QCPScatterStyle(shapeOf(mark), QPen(markColour), QBrush(markColour), 6));
    auto inner = std::make_unique<PlotSeries::Graph>();
    inner->graph = graph;
    m_series.push_back(std::unique_ptr<PlotSeries>(new PlotSeries(std::move(inner), false, mark)));
    return m_series.back().get();
}

PlotSeries *SpectrumPlot::addDashMarks(const QColor &colour)
{
    QCPGraph *graph = m_canvas->addGraph(m_canvas->xAxis, m_canvas->yAxis);
    graph->setLineStyle(QCPGraph::lsNone);
    QPainterPath dash;
    dash.moveTo(-7, 0);
    dash.lineTo(7, 0);
    QCPScatterStyle style(dash, QPen(colour, 2), Qt::NoBrush, 14);
    graph->setScatterStyle(style);
    auto inner = std::make_unique<PlotSeries::Graph>();
    inner->graph = graph;
    m_series.push_back(std::unique_ptr<PlotSeries>(new PlotSeries(std::move(inner), false, PlotSeries::Mark::Dash)));
    return m_series.back().get();
}

void SpectrumPlot::setPoints(PlotSeries *series, const QVector<QPointF> &points)
{
    QVector<double> x, y;
    x.reserve(points.size());
    y.reserve(points.size());
    for (const QPointF &p : points) {
        x.append(p.x());
        y.append(p.y());
    }
    series->setPoints(x, y);
}

void SpectrumPlot::setMarksVisible(PlotSeries *series, bool visible)
{
    QCPGraph *graph = series->m_graph->graph;
    QCPScatterStyle style = graph->scatterStyle();
    style.setShape(visible ? shapeOf(series->mark()) : QCPScatterStyle::ssNone);
    graph->setScatterStyle(style);
}

bool SpectrumPlot::marksVisible(const PlotSeries *series) const
{
    return series->m_graph->graph->scatterStyle().shape() != QCPScatterStyle::ssNone;
}

void SpectrumPlot::setLineLabelsVisible(bool visible)
{
    m_canvas->labels->shown = visible;
}

bool SpectrumPlot::lineLabelsVisible() const
{
    return m_canvas->labels->shown;
}

SpectrumPlot::Range SpectrumPlot::frequencyRange() const
{
    const QCPRange r = m_canvas->xAxis->range();
    return {r.lower, r.upper};
}

SpectrumPlot::Range SpectrumPlot::levelRange() const
{
    const QCPRange r = m_canvas->yAxis->range();
    return {r.lower, r.upper};
}

void SpectrumPlot::setFrequencyRange(double lower, double upper)
{
    m_settingRange = true;
    m_canvas->xAxis->setRange(lower, upper);
    m_settingRange = false;
}

void SpectrumPlot::setLevelRange(double lower, double upper)
{
    m_canvas->yAxis->setRange(lower, upper);
}

QRect SpectrumPlot::plotArea() const
{
    return m_canvas->axisRect()->rect();
}

bool SpectrumPlot::inPlotArea(const QPoint &pos) const
{
    return plotArea().contains(pos);
}

double SpectrumPlot::frequencyAt(double x) const
{
    return m_canvas->xAxis->pixelToCoord(x);
}

double SpectrumPlot::levelAt(double y) const
{
    return m_canvas->yAxis->pixelToCoord(y);
}

double SpectrumPlot::pixelOfFrequency(double f) const
{
    return m_canvas->xAxis->coordToPixel(f);
}

double SpectrumPlot::pixelOfLevel(double level) const
{
    return m_canvas->yAxis->coordToPixel(level);
}

void SpectrumPlot::setTopMargin(int pixels)
{
    m_canvas->texts->topMargin = pixels;
    QMargins m = m_canvas->axisRect()->margins();
    m.setTop(pixels);
    m_canvas->axisRect()->setMargins(m);
}

int SpectrumPlot::topMargin() const
{
    return m_canvas->texts->topMargin;
}

void SpectrumPlot::setHeaderBandHeight(int pixels)
{
    m_canvas->band->setMinimumSize(0, pixels);
    m_canvas->band->setMaximumSize(QWIDGETSIZE_MAX, pixels);
    m_canvas->band->setVisible(pixels > 0);
}

int SpectrumPlot::headerBandHeight() const
{
    return m_canvas->band->maximumSize().height();
}

void SpectrumPlot::setHeaderTexts(const QVector<HeaderText> &texts)
{
    m_canvas->texts->headerTexts = texts;
}

const QVector<SpectrumPlot::HeaderText> &SpectrumPlot::headerTexts() const
{
    return m_canvas->texts->headerTexts;
}

void SpectrumPlot::setUnitText(const QString &text)
{
    m_canvas->texts->unitText = text;
}

QString SpectrumPlot::unitText() const
{
    return m_canvas->texts->unitText;
}

void SpectrumPlot::setLegend(const QVector<PlotSeries *> &series, LegendPlacer placer)
{
    m_canvas->legend->series.clear();
    for (PlotSeries *s : series) {
        m_canvas->legend->series.append(s->m_graph->graph);
    }
    m_canvas->legend->placer = std::move(placer);
}

const std::optional<LegendBoxLayout> &SpectrumPlot::legendBox() const
{
    return m_canvas->legend->drawn;
}

void SpectrumPlot::setPanning(bool on)
{
    m_canvas->setInteraction(QCP::iRangeDrag, on);
    m_canvas->axisRect()->setRangeDrag(Qt::Horizontal);
    m_canvas->axisRect()->setRangeZoom(Qt::Orientations());
    m_canvas->setCursor(on ? Qt::OpenHandCursor : Qt::ArrowCursor);
    m_cursor->setCursor(m_canvas->cursor());
}

void SpectrumPlot::setCursorLineName(const QString &name)
{
    m_cursor->setObjectName(name);
}

CursorLine *SpectrumPlot::cursorLine() const
{
    return m_cursor;
}

void SpectrumPlot::setShiftHeld(bool held)
{
    m_shift = held;
    if (held) {
        m_cursor->hide();
    } else if (m_cursor->height() > 0) {
        m_cursor->show();
    }
}

void SpectrumPlot::moveCursorTo(const QPoint &pos, bool shiftModifier)
{
    m_shift = shiftModifier;
    const bool inside = inPlotArea(pos);
    if (inside && !m_shift) {
        m_cursor->place(pos.x(), plotArea());
        m_cursor->show();
    }
    emit cursorMoved(pos, inside, inside ? frequencyAt(pos.x()) : 0.0);
}

void SpectrumPlot::syncCanvasSize() const
{
    // A plot resized before it is shown gets its resize event only then; the
    // canvas follows at once.
    if (m_canvas->size() != size()) {
        m_canvas->setGeometry(rect());
        m_canvas->setViewport(rect());
    }
}

void SpectrumPlot::redraw()
{
    syncCanvasSize();
    m_canvas->replot();
}

void SpectrumPlot::redrawNow()
{
    syncCanvasSize();
    m_canvas->replot(QCustomPlot::rpImmediateRefresh);
}

void SpectrumPlot::redrawLater()
{
    m_canvas->replot(QCustomPlot::rpQueuedReplot);
}

void SpectrumPlot::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_canvas->setGeometry(rect());
    // The plot's layout follows its new size before the cursor is placed.
    m_canvas->replot(QCustomPlot::rpQueuedReplot);
    if (m_cursor->isVisible()) {
        m_cursor->place(m_cursor->x(), plotArea());
    }
}

void SpectrumPlot::mousePressEvent(QMouseEvent *event)
{
    emit buttonPressed(event->button());
}

void SpectrumPlot::mouseMoveEvent(QMouseEvent *event)
{
    moveCursorTo(event->position().toPoint(), event->modifiers().testFlag(Qt::ShiftModifier));
}

QImage SpectrumPlot::renderPicture()
{
    syncCanvasSize();
    return m_canvas->toPixmap(width(), height()).toImage().convertToFormat(QImage::Format_RGB32);
}

QString SpectrumPlot::formatValue(double value)
{
    return GermanFormat::upToTwoDecimals(value);
}
