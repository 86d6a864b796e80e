#include "report/core/ReportSpectrum.h"

#include "common/GermanFormat.h"
#include "evaluation/core/EvalSelection.h"
#include "evaluation/core/SpectrumGeometry.h"
#include "limits/core/LimitCheck.h"
#include "measurement/core/Measurement.h"
#include "orders/core/MeasCodes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTickLength = 3;
constexpr double kMarkHalfWidth = 5;
constexpr double kLineWidth = 0.5;
constexpr double kJudgedWidth = 1.6;
constexpr double kSampleLength = 12;
constexpr double kLegendGap = 12;

struct LegendEntry
{
    std::uint32_t colour;
    double width;
    QString text;
};

} // namespace

ReportSpectrum ReportSpectrum::Of(const Measurement &m, const LimitCheckFile &check)
{
    ReportSpectrum s;
    s.unit = m.unitName();
    // Digital are the values of a digital channel's run, as the graph window
    // shows a file with every channel chosen.
    QVector<bool> digital(m.values.size(), false);
    for (const TEvalChannel &run : m.channels) {
        if (run.isDigital()) {
            for (qsizetype i = std::max<qsizetype>(run.firstValue, 0);
                 i <= run.lastValue && i < digital.size(); ++i) {
                digital[i] = true;
            }
        }
    }
    PlotPoints points;
    for (qsizetype i = 0; i < m.values.size(); ++i) {
        const TMeasValue &v = m.values[i];
        const double x = MeasCodes::frequencyMHz(v.frequency);
        const double y = LevelUnits::convert(s.unit, s.unit, v.level, v.levelOffset);
        (digital[i] ? s.digiX : s.anaX).append(x);
        (digital[i] ? s.digiY : s.anaY).append(y);
        if (x != 0 && (!points.lowestX || x < *points.lowestX)) {
            points.lowestX = x;
        }
        if (!points.highestX || x > *points.highestX) {
            points.highestX = x;
        }
        if (y > points.levelTop) {
            points.levelTop = y + 4;
        }
    }
    s.marks = LimitMarks::Of(check, m.values, s.unit, s.unit, [](qsizetype) { return true; });
    const AxisSetup axes = SpectrumGeometry::Axes(points, s.unit);
    s.freqMin = axes.freqMin;
    s.freqMax = axes.freqMax;
    s.levelMin = axes.levelMin;
    s.levelMax = axes.levelMax;
    if (!s.marks.high.isEmpty()) {
        // Room above the highest mark, as above the highest line.
        s.levelMax = std::max(s.levelMax, *std::max_element(s.marks.high.begin(), s.marks.high.end()) + 5);
    }
    return s;
}

QVector<double> ReportSpectrum::Ticks(double min, double max, int most)
{
    QVector<double> out;
    if (!(max > min) || most < 1) {
        return out;
    }
    const double raw = (max - min) / std::max(1, most - 1);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = 10 * magnitude;
    for (const double f : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (f * magnitude >= raw) {
            step = f * magnitude;
            break;
        }
    }
    const double first = std::ceil(min / step - 1e-9) * step;
    for (double v = first; v <= max + step * 1e-9; v += step) {
        // Whole multiples of the step, so that no error adds up.
        out.append(std::round(v / step) * step);
        if (out.size() > most + 1) {
            break;
        }
    }
    return out;
}

ReportPage ReportSpectrum::draw(const QRectF &area, const TextMetrics &metrics) const
{
    ReportPage page;
    const ReportFont label = ReportFont::GraphLabel;
    const double lh = metrics.lineHeight(label);
    const double ascent = metrics.ascent(label);

    // The legend: what the graph shows, in rows that fit the width.
    QVector<LegendEntry> legend;
    if (!anaX.isEmpty()) {
        legend.append({kAnalogColour, kLineWidth * 2, QStringLiteral("Analoge Kanäle")});
    }
    if (!digiX.isEmpty()) {
        legend.append({kDigitalColour, kLineWidth * 2, QStringLiteral("Digitale Kanäle")});
    }
    if (!marks.okX.isEmpty()) {
        legend.append({kOkColour, kJudgedWidth, QStringLiteral("Pegel im Grenzwertfenster")});
    }
    if (!marks.failX.isEmpty()) {
        legend.append({kFailColour, kJudgedWidth, QStringLiteral("Pegel außerhalb des Grenzwertfensters")});
    }
    if (!marks.x.isEmpty()) {
        legend.append({kMarkColour, kJudgedWidth, QStringLiteral("Grenzwerte (Min und Max)")});
    }
    QVector<QVector<qsizetype>> legendRows;
    double rowWidth = 0;
    for (qsizetype i = 0; i < legend.size(); ++i) {
        const double w = kSampleLength + 4 + metrics.width(label, legend[i].text);
        if (legendRows.isEmpty() || rowWidth + kLegendGap + w > area.width()) {
            legendRows.append(QVector<qsizetype>());
            rowWidth = w;
        } else {
            rowWidth += kLegendGap + w;
        }
        legendRows.last().append(i);
    }
    const double legendHeight = legendRows.size() * lh + (legendRows.isEmpty() ? 0 : 4);

    // The plot area inside the room the labels leave.
    const double freqLabelsHeight = kTickLength + 1 + lh;
    const double captionHeight = lh + 2;
    const double top = area.top() + lh + 2;
    const double bottom = area.bottom() - legendHeight - captionHeight - freqLabelsHeight;
    const double levelSpan = levelMax - levelMin;
    const double freqSpan = freqMax - freqMin;
    const QVector<double> levelTicks = Ticks(levelMin, levelMax, std::max(2, int((bottom - top) / 16)));
    double levelLabelWidth = 0;
    for (const double v : levelTicks) {
        levelLabelWidth = std::max(levelLabelWidth, metrics.width(label, GermanFormat::upToTwoDecimals(v)));
    }
    const QRectF plot(QPointF(area.left() + levelLabelWidth + kTickLength + 3, top),
                      QPointF(area.right() - 10, std::max(top + 1, bottom)));
    const QVector<double> freqTicks = Ticks(freqMin, freqMax, std::max(2, int(plot.width() / 42)));
    const auto px = [&](double f) { return plot.left() + (f - freqMin) / freqSpan * plot.width(); };
    const auto py = [&](double level) {
        const double y = plot.bottom() - (level - levelMin) / levelSpan * plot.height();
        return std::clamp(y, plot.top(), plot.bottom());
    };
    const auto inRange = [&](double f) { return f >= freqMin && f <= freqMax; };

    page.rects.append({plot, 0xFFFFFF, 0x000000, 0.6});

    PageStroke grid{kGridColour, 0.4, {}};
    PageStroke ticks{0x000000, 0.6, {}};
    for (const double f : freqTicks) {
        const double x = px(f);
        grid.lines.append(QLineF(x, plot.top(), x, plot.bottom()));
        ticks.lines.append(QLineF(x, plot.bottom(), x, plot.bottom() + kTickLength));
        const QString text = GermanFormat::upToTwoDecimals(f);
        page.texts.append({QPointF(x - metrics.width(label, text) / 2, plot.bottom() + kTickLength + 1 + ascent), text,
                           label, 0x000000});
    }
    for (const double l : levelTicks) {
        const double y = py(l);
        grid.lines.append(QLineF(plot.left(), y, plot.right(), y));
        ticks.lines.append(QLineF(plot.left() - kTickLength, y, plot.left(), y));
        const QString text = GermanFormat::upToTwoDecimals(l);
        page.texts.append({QPointF(plot.left() - kTickLength - 2 - metrics.width(label, text), y + ascent / 2 - 0.5),
                           text, label, 0x000000});
    }
    page.strokes.append(grid);

    const auto spectral = [&](std::uint32_t colour, double width, const QVector<double> &xs,
                              const QVector<double> &ys) {
        PageStroke s{colour, width, {}};
        s.lines.reserve(xs.size());
        for (qsizetype i = 0; i < xs.size(); ++i) {
            if (inRange(xs[i]) && ys[i] > levelMin) {
                const double x = px(xs[i]);
                s.lines.append(QLineF(x, plot.bottom(), x, py(ys[i])));
            }
        }
        page.strokes.append(std::move(s));
    };
    spectral(kAnalogColour, kLineWidth, anaX, anaY);
    spectral(kDigitalColour, kLineWidth, digiX, digiY);
    spectral(kOkColour, kJudgedWidth, marks.okX, marks.okY);
    spectral(kFailColour, kJudgedWidth, marks.failX, marks.failY);
    PageStroke windows{kMarkColour, kJudgedWidth, {}};
    for (qsizetype i = 0; i < marks.x.size(); ++i) {
        if (!inRange(marks.x[i])) {
            continue;
        }
        const double x = px(marks.x[i]);
        for (const double level : {marks.low[i], marks.high[i]}) {
            if (level >= levelMin && level <= levelMax) {
                const double y = py(level);
                windows.lines.append(QLineF(std::max(plot.left(), x - kMarkHalfWidth), y,
                                            std::min(plot.right(), x + kMarkHalfWidth), y));
            }
        }
    }
    page.strokes.append(windows);
    page.strokes.append(ticks);

    // The unit above the level axis, the caption below the frequency axis.
    page.texts.append({QPointF(area.left(), area.top() + metrics.ascent(ReportFont::GraphLabelBold)), unit,
                       ReportFont::GraphLabelBold, 0x000000});
    const QString caption = QStringLiteral("Frequenz in MHz");
    page.texts.append({QPointF(plot.center().x() - metrics.width(label, caption) / 2,
                               plot.bottom() + freqLabelsHeight + ascent + 1),
                       caption, label, 0x000000});

    double y = plot.bottom() + freqLabelsHeight + captionHeight + 4;
    for (const QVector<qsizetype> &row : legendRows) {
        double x = plot.left();
        for (const qsizetype i : row) {
            const LegendEntry &e = legend[i];
            const double mid = y + lh / 2;
            page.strokes.append({e.colour, e.width, {QLineF(x, mid, x + kSampleLength, mid)}});
            page.texts.append({QPointF(x + kSampleLength + 4, y + ascent), e.text, label, 0x000000});
            x += kSampleLength + 4 + metrics.width(label, e.text) + kLegendGap;
        }
        y += lh;
    }
    return page;
}
