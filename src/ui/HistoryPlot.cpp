/*
 * Draws levels over measuring dates with QCustomPlot. The constructor sets up a day-format UTC
 * date axis, a legend in a narrow column right of the data, and drag and zoom along the dates
 * only. setSeries rebuilds every graph: it gathers the extent of all points, then adds, for each
 * series, an optional filled pair of flat graphs for the allowed window followed by the level
 * line, and sets both axis ranges. The accessors report counts, ranges, ticks and band styling
 * back, with dates in msecs as the caller gave them.
 */
#include "ui/HistoryPlot.h"

#include <QDateTime>
#include <QTimeZone>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include <algorithm>

namespace {
// Colours go by series index, so the seventh series takes the first colour again.
const QColor kColours[] = {QColor(0, 0, 200), QColor(200, 0, 0), QColor(0, 140, 0), QColor(160, 0, 160),
                           QColor(200, 120, 0), QColor(0, 140, 160)};
// The edges of the allowed windows, one kind of line per channel: bands that
// lie on each other stay told apart.
const Qt::PenStyle kBandEdges[] = {Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
// The bands' fill, light enough that several on each other do not darken
// into one colour.
constexpr int kBandAlpha = 14;
// The date axis counts seconds; the plot is handed msecs.
constexpr double kDay = 24.0 * 3600;
// Every date passes through here before it reaches a graph, the extent or the band edges;
// dateRange multiplies by 1000 on the way back.
double secondsOf(double msecs)
{
    return msecs / 1000.0;
}
} // namespace

HistoryPlot::HistoryPlot(QWidget *parent)
    : QWidget(parent), m_plot(new QCustomPlot(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_plot);
    m_plot->setObjectName(QStringLiteral("VerlaufPlot"));
    auto ticker = QSharedPointer<QCPAxisTickerDateTime>::create();
    ticker->setDateTimeFormat(QStringLiteral("dd.MM.yyyy"));
    // The ticker is in UTC, so a day's label matches the UTC-midnight msecs the series carry.
    ticker->setDateTimeSpec(Qt::UTC);
    m_plot->xAxis->setTicker(ticker);
    m_plot->xAxis->setLabel(QStringLiteral("Messdatum"));
    // The legend beside the plot, at its top: over the data it would hide
    // the newest points.
    m_plot->legend->setVisible(true);
    // The legend goes in column 1 of the plot layout; the empty element under it takes the rest of
    // the height, so the legend sits at the top, and the 0.001 stretch factors shrink that row and
    // column to their content.
    auto *side = new QCPLayoutGrid;
    m_plot->plotLayout()->addElement(0, 1, side);
    side->setMargins(QMargins(0, 10, 8, 10));
    side->addElement(0, 0, m_plot->legend);
    side->addElement(1, 0, new QCPLayoutElement(m_plot));
    side->setRowStretchFactor(0, 0.001);
    m_plot->plotLayout()->setColumnStretchFactor(1, 0.001);
    m_plot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    // Drag and zoom move only the date axis, so the level range stays as setSeries set it.
    m_plot->axisRect()->setRangeDrag(Qt::Horizontal);
    m_plot->axisRect()->setRangeZoom(Qt::Horizontal);
    setMinimumSize(400, 250);
}

void HistoryPlot::setSeries(const QVector<HistoryPlotSeries> &series, const QString &unit)
{
    // Everything is cleared first, so a second call replaces the plot instead of adding to it.
    m_plot->clearGraphs();
    m_plot->legend->clearItems();
    m_lines = 0;
    m_bands = 0;
    m_plot->yAxis->setLabel(unit.isEmpty() ? QStringLiteral("Pegel") : QStringLiteral("Pegel in ") + unit);

    double xLow = 0, xHigh = 0, yLow = 0, yHigh = 0;
    bool any = false;
    // The first point sets all four bounds; later points only widen them.
    const auto take = [&](double x, double y) {
        if (!any) {
            xLow = xHigh = x;
            yLow = yHigh = y;
            any = true;
            return;
        }
        xLow = std::min(xLow, x);
        xHigh = std::max(xHigh, x);
        yLow = std::min(yLow, y);
        yHigh = std::max(yHigh, y);
    };
    for (const HistoryPlotSeries &s : series) {
        // Pairs stop at the shorter of msecs and levels, so a surplus entry does not count toward
        // the extent.
        for (int i = 0; i < s.msecs.size() && i < s.levels.size(); ++i) {
            take(secondsOf(s.msecs[i]), s.levels[i]);
        }
    }
    // With no points at all, the axes fall back to today's UTC midnight and 40 to 80, so an empty
    // plot still shows a usable frame.
    if (!any) {
        const double today = double(QDateTime(QDate::currentDate(), QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch());
        xLow = xHigh = today;
        yLow = 40;
        yHigh = 80;
    }
    // A band reaches across the whole plot, a little beyond the first and
    // the last day.
    const double pad = std::max(kDay, (xHigh - xLow) * 0.05);
    const double bandLow = xLow - pad, bandHigh = xHigh + pad;

    for (int n = 0; n < series.size(); ++n) {
        const HistoryPlotSeries &s = series[n];
        const QColor colour = kColours[n % std::size(kColours)];
        if (s.window) {
            QCPGraph *low = m_plot->addGraph();
            QCPGraph *high = m_plot->addGraph();
            // Edge styles cycle every four series and colours every six, so two bands look the
            // same only when both cycles repeat.
            QPen pen(colour, 1.5, kBandEdges[n % std::size(kBandEdges)]);
            low->setPen(pen);
            high->setPen(pen);
            QColor fill = colour;
            fill.setAlpha(kBandAlpha);
            high->setBrush(fill);
            // Only the upper graph is filled, down to the lower one; bandLooks relies on this to
            // find one entry per band.
            high->setChannelFillGraph(low);
            low->setData({bandLow, bandHigh}, {s.window->first, s.window->first});
            high->setData({bandLow, bandHigh}, {s.window->second, s.window->second});
            high->setName(s.name + QStringLiteral(" Grenzwerte"));
            low->removeFromLegend(); // the lower edge needs no entry of its own
            ++m_bands;
            // The window's edges widen the level range, so a band is in view even when all levels
            // lie inside it.
            yLow = std::min(yLow, s.window->first);
            yHigh = std::max(yHigh, s.window->second);
        }
        QCPGraph *line = m_plot->addGraph();
        line->setName(s.name);
        line->setPen(QPen(colour, 2));
        line->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, colour, Qt::white, 7));
        QVector<double> seconds;
        seconds.reserve(s.msecs.size());
        for (double ms : s.msecs) {
            seconds << secondsOf(ms);
        }
        // The true flag tells QCustomPlot the keys are already in order, so it does not sort them;
        // the msecs must therefore be ascending.
        line->setData(seconds, s.levels, true);
        ++m_lines;
    }
    // The date range is the band's extent, so the bands reach both edges of the plot.
    m_plot->xAxis->setRange(bandLow, bandHigh);
    // The margin is 10% of the level span but at least 2: for 50..70 it is 2, giving 48..72; for
    // 20..100 it is 8.
    const double margin = std::max(2.0, (yHigh - yLow) * 0.1);
    m_plot->yAxis->setRange(yLow - margin, yHigh + margin);
    m_plot->replot();
}

QRect HistoryPlot::legendRect() const
{
    return m_plot->legend->outerRect();
}

QRect HistoryPlot::dataRect() const
{
    return m_plot->axisRect()->rect();
}

QVector<HistoryPlot::BandLook> HistoryPlot::bandLooks() const
{
    QVector<BandLook> looks;
    for (int i = 0; i < m_plot->graphCount(); ++i) {
        const QCPGraph *g = m_plot->graph(i);
        // Only band upper edges have a fill graph, so the looks come out one per band, in series
        // order.
        if (g->channelFillGraph()) {
            looks << BandLook{g->brush().color(), g->pen().color(), g->pen().style(), g->pen().widthF()};
        }
    }
    return looks;
}

int HistoryPlot::lineCount() const
{
    return m_lines;
}

int HistoryPlot::bandCount() const
{
    return m_bands;
}

std::pair<double, double> HistoryPlot::dateRange() const
{
    return {m_plot->xAxis->range().lower * 1000.0, m_plot->xAxis->range().upper * 1000.0};
}

std::pair<double, double> HistoryPlot::levelRange() const
{
    return {m_plot->yAxis->range().lower, m_plot->yAxis->range().upper};
}

QStringList HistoryPlot::dateTicks() const
{
    return m_plot->xAxis->tickVectorLabels();
}

QImage HistoryPlot::renderPicture()
{
    // The picture is rendered at the widget's current size.
    return m_plot->toPixmap(m_plot->width(), m_plot->height()).toImage().convertToFormat(QImage::Format_RGB32);
}
