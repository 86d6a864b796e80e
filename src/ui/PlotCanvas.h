#pragma once

// The plotting library's widget inside the spectrum plot and the layers it
// adds to it: the ticker in the program's number format, the graph of
// vertical lines, the lines' labels, the texts, the legend. Used by the
// spectrum plot alone; its classes are written out here, apart from the
// plot's own operations.
#include "ui/SpectrumPlot.h"

#include <qcustomplot.h>

#include <algorithm>

namespace PlotParts {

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

inline QFont eightPoint(bool bold)
{
    QFont font;
    font.setPointSize(8);
    font.setBold(bold);
    return font;
}

inline QCPScatterStyle::ScatterShape shapeOf(PlotSeries::Mark mark)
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

} // namespace PlotParts

using PlotParts::eightPoint;
using PlotParts::GermanTicker;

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
