/*
 * Builds a frequency/level plot on a QCustomPlot canvas. Each PlotSeries owns a Graph holder whose
 * QCPGraph sits on the canvas; SpectrumPlot creates and styles them and keeps them in m_series in
 * the order they are added. Mouse signals from the canvas and the cursor line become the plot's
 * own signals, and moveCursorTo is the shared path that places the cursor line and reports the
 * frequency under the mouse. Ranges, margins, header texts, unit text and legend settings are
 * stored on parts of the canvas. redraw, redrawNow and renderPicture first make the canvas match
 * the widget's size.
 */
#include "ui/SpectrumPlot.h"

#include "common/GermanFormat.h"
#include "ui/CursorLine.h"
#include "ui/PlotCanvas.h"

#include <qcustomplot.h>

#include <QMouseEvent>

#include <algorithm>

using namespace PlotParts;

PlotSeries::PlotSeries(std::unique_ptr<Graph> graph, bool spectral, Mark mark)
    : m_graph(std::move(graph)), m_spectral(spectral), m_mark(mark)
{
}

PlotSeries::~PlotSeries() = default;

void PlotSeries::setPoints(const QVector<double> &x, const QVector<double> &y)
{
    // Only the first min(x.size(), y.size()) pairs are used; 5 x values and 3 y values give 3
    // points. A stable sort keeps equal frequencies in the given order before the container takes
    // them as already sorted.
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
    // The data is passed on as already sorted, so the caller's order must rise in x.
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
    // The whole container is copied, and upper_bound places the point after existing equal keys.
    // With keys 1, 3, 5, inserting 3 puts it between the old 3 and 5.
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
    // i must lie in 0..pointCount()-1.
    const auto it = m_graph->graph->data()->at(i);
    return QPointF(it->key, it->value);
}

QVector<QPointF> PlotSeries::points() const
{
    QVector<QPointF> out;
    out.reserve(pointCount());
    // Points come out in the container's frequency order, not in the order they were given.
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
    // The cursor line is a child of the canvas, so its positions are canvas pixels. It stays
    // hidden until the mouse enters the plot area.
    m_cursor = new CursorLine(m_canvas);
    m_cursor->hide();

    connect(m_canvas, &QCustomPlot::afterReplot, this, &SpectrumPlot::drawEnd);
    connect(m_canvas, &QCustomPlot::mousePress, this, [this](QMouseEvent *e) { emit buttonPressed(e->button()); });
    connect(m_canvas, &QCustomPlot::mouseMove, this, [this](QMouseEvent *e) {
        moveCursorTo(e->position().toPoint(), e->modifiers().testFlag(Qt::ShiftModifier));
    });
    // setFrequencyRange raises m_settingRange around its setRange call. Range changes made by the
    // program are therefore not reported as drags.
    connect(m_canvas->xAxis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), this,
            [this](const QCPRange &range) {
                if (!m_settingRange) {
                    emit frequencyRangeDragged(range.lower, range.upper);
                }
            });
    connect(m_cursor, &CursorLine::clicked, this, &SpectrumPlot::zoomAsked);
    connect(m_cursor, &CursorLine::pressed, this, &SpectrumPlot::buttonPressed);
    // The moved signal carries only a position, so the last Shift state seen is reused.
    connect(m_cursor, &CursorLine::moved, this, [this](const QPoint &pos) { moveCursorTo(pos, m_shift); });
}

SpectrumPlot::~SpectrumPlot() = default;

PlotSeries *SpectrumPlot::addSpectralLines(const QColor &colour, int width)
{
    // Impulse style draws one vertical line per point with no marks. The graph is also registered
    // in the canvas's list of spectral graphs.
    auto *graph = new SpectralLineGraph(m_canvas->xAxis, m_canvas->yAxis);
    graph->setLineStyle(QCPGraph::lsImpulse);
    graph->setPen(QPen(colour, width));
    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
    m_canvas->labels->spectral.append(graph);
    auto inner = std::make_unique<PlotSeries::Graph>();
    inner->graph = graph;
    // m_series owns every series. The returned pointer stays valid for the plot's lifetime,
    // because growing the vector moves only the unique_ptrs.
    m_series.push_back(std::unique_ptr<PlotSeries>(new PlotSeries(std::move(inner), true, PlotSeries::Mark::None)));
    return m_series.back().get();
}

PlotSeries *SpectrumPlot::addLineSeries(const QColor &colour, int width, PlotSeries::Mark mark,
                                        const QColor &markColour)
{
    QCPGraph *graph = m_canvas->addGraph(m_canvas->xAxis, m_canvas->yAxis);
    graph->setLineStyle(QCPGraph::lsLine);
    graph->setPen(QPen(colour, width));
    // The mark shape comes from shapeOf(mark), size 6, with pen and fill in markColour.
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
    // A 14-pixel horizontal path from -7 to 7, drawn with a 2-pixel pen. lsNone leaves the points
    // unjoined.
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
    // Only the shape changes; pen, brush and size stay. Turning marks back on takes the shape from
    // the series' recorded mark. A spectral series records None, so it shows no marks either way.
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
    // The rangeChanged handler runs inside setRange, sees the flag and stays silent.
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
    // The value is kept both in the texts part and in the axis rect's top margin. topMargin reads
    // it back from the texts part.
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
    // Equal minimum and maximum heights fix the band's height; 0 hides it. headerBandHeight reads
    // the maximum back.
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
    // The legend list is rebuilt from scratch, so earlier series do not linger.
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
    // Whether panning is on or off, dragging is limited to the horizontal axis and zoom is
    // switched off in both directions. The cursor line takes the canvas's cursor so the hand also
    // shows over it.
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
    // The line is shown again only once it has a nonzero height, as after being placed.
    if (held) {
        m_cursor->hide();
    } else if (m_cursor->height() > 0) {
        m_cursor->show();
    }
}

void SpectrumPlot::moveCursorTo(const QPoint &pos, bool shiftModifier)
{
    // The Shift state is stored so that later moves over the cursor line use it.
    m_shift = shiftModifier;
    const bool inside = inPlotArea(pos);
    // With Shift held, the line is neither moved nor shown, but cursorMoved is still emitted.
    // Outside the plot area the frequency is 0.0.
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
        // Both the geometry and the viewport follow, and only when the sizes differ.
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
    // Unlike redraw and redrawNow, this does not sync the canvas size first.
    m_canvas->replot(QCustomPlot::rpQueuedReplot);
}

void SpectrumPlot::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_canvas->setGeometry(rect());
    // The plot's layout follows its new size before the cursor is placed.
    m_canvas->replot(QCustomPlot::rpQueuedReplot);
    // Only a visible cursor is placed again. It keeps its x pixel, not its frequency.
    if (m_cursor->isVisible()) {
        m_cursor->place(m_cursor->x(), plotArea());
    }
}

void SpectrumPlot::mousePressEvent(QMouseEvent *event)
{
    // Presses that reach the plot widget itself give the same signal as presses on the canvas.
    emit buttonPressed(event->button());
}

void SpectrumPlot::mouseMoveEvent(QMouseEvent *event)
{
    moveCursorTo(event->position().toPoint(), event->modifiers().testFlag(Qt::ShiftModifier));
}

QImage SpectrumPlot::renderPicture()
{
    syncCanvasSize();
    // The picture is drawn at the widget's current size. RGB32 drops the alpha channel.
    return m_canvas->toPixmap(width(), height()).toImage().convertToFormat(QImage::Format_RGB32);
}

QString SpectrumPlot::formatValue(double value)
{
    return GermanFormat::upToTwoDecimals(value);
}
