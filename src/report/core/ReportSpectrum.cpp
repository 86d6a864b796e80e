/*
 * Builds a report's spectrum graph from a measurement and its limit check, then turns it into page
 * rectangles, strokes and texts. Of sorts each value into an analog or a digital series by the
 * channel of the run covering its index, and collects the limit marks. It takes the axis ranges
 * from SpectrumGeometry and lifts the top to clear the highest mark. draw sizes the legend first,
 * because its row count sets how much height the plot keeps, then picks level ticks from that
 * height. The widest level label fixes the plot's left edge, and only then are the frequency ticks
 * chosen from the plot's width.
 */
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
// legendRowsOf and drawLegend both measure an entry as kSampleLength + 4 + text width, plus
// kLegendGap between entries; the two sums must stay equal or drawn rows overrun the width they
// were fitted to.
constexpr double kSampleLength = 12;
constexpr double kLegendGap = 12;

// One legend item: the colour and width of its sample line and the text beside it.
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
    for (const MeasRun &run : m.runs) {
        const TEvalChannel *channel = m.channelOf(run);
        if (channel && channel->isDigital()) {
            // The range is clamped to 0 below and to the end of the values above, so a run
            // reaching outside the values marks only its part inside, and a run with last before
            // first marks nothing.
            for (qsizetype i = std::max<qsizetype>(run.first, 0); i <= run.last && i < digital.size(); ++i) {
                digital[i] = true;
            }
        }
    }
    PlotPoints points;
    for (qsizetype i = 0; i < m.values.size(); ++i) {
        const TMeasValue &v = m.values[i];
        const double x = MeasCodes::frequencyMHz(v.frequency);
        // The source and target unit are both the file's own unit, so the series keep the unit the
        // file stores.
        const double y = LevelUnits::convert(s.unit, s.unit, v.level, v.levelOffset);
        (digital[i] ? s.digiX : s.anaX).append(x);
        (digital[i] ? s.digiY : s.anaY).append(y);
        // A zero frequency never becomes the lowest x, so such a value cannot pull the axis start
        // down to 0; the highest x takes every value.
        if (x != 0 && (!points.lowestX || x < *points.lowestX)) {
            points.lowestX = x;
        }
        if (!points.highestX || x > *points.highestX) {
            points.highestX = x;
        }
        // levelTop is set 4 above a level only when that level passes the current levelTop; for
        // example, levels 20, 22 and 25 (from a lower start) give 24, then still 24, then 29.
        if (y > points.levelTop) {
            points.levelTop = y + 4;
        }
    }
    // The filter accepts every index, so marks are built for all values.
    s.marks = LimitMarks::Of(check, m.values, s.unit, s.unit, [](qsizetype) { return true; });
    const AxisSetup axes = SpectrumGeometry::Axes(points, s.unit);
    s.freqMin = axes.freqMin;
    s.freqMax = axes.freqMax;
    s.levelMin = axes.levelMin;
    s.levelMax = axes.levelMax;
    // For example, an axis maximum of 60 with a highest mark of 62 becomes 67, while a highest
    // mark of 50 leaves 60.
    if (!s.marks.high.isEmpty()) {
        // Room above the highest mark, as above the highest line.
        s.levelMax = std::max(s.levelMax, *std::max_element(s.marks.high.begin(), s.marks.high.end()) + 5);
    }
    return s;
}

QVector<double> ReportSpectrum::Ticks(double min, double max, int most)
{
    QVector<double> out;
    // An empty, inverted or NaN range, or most below 1, gives no ticks.
    if (!(max > min) || most < 1) {
        return out;
    }
    // Worked case: min 0, max 97, most 5 gives raw 24.25 and magnitude 10; factors 1 and 2 fall
    // short, 2.5 gives step 25, and the ticks are 0, 25, 50, 75.
    const double raw = (max - min) / std::max(1, most - 1);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = 10 * magnitude;
    for (const double f : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (f * magnitude >= raw) {
            step = f * magnitude;
            break;
        }
    }
    // The 1e-9 slack keeps a min or max that is a multiple of the step only up to rounding on its
    // own tick rather than skipping it.
    const double first = std::ceil(min / step - 1e-9) * step;
    for (double v = first; v <= max + step * 1e-9; v += step) {
        // Whole multiples of the step, so that no error adds up.
        out.append(std::round(v / step) * step);
        // The loop stops after more than most + 1 ticks have been added.
        if (out.size() > most + 1) {
            break;
        }
    }
    return out;
}

namespace {

// The legend: what the graph shows.
QVector<LegendEntry> legendOf(const ReportSpectrum &s)
{
    // Only series that hold data get an entry, in a fixed order: analog, digital, inside, outside,
    // limits.
    QVector<LegendEntry> legend;
    if (!s.anaX.isEmpty()) {
        legend.append({ReportSpectrum::kAnalogColour, kLineWidth * 2, QStringLiteral("Analoge Kanäle")});
    }
    if (!s.digiX.isEmpty()) {
        legend.append({ReportSpectrum::kDigitalColour, kLineWidth * 2, QStringLiteral("Digitale Kanäle")});
    }
    if (!s.marks.okX.isEmpty()) {
        legend.append({ReportSpectrum::kOkColour, kJudgedWidth, QStringLiteral("Pegel im Grenzwertfenster")});
    }
    if (!s.marks.failX.isEmpty()) {
        legend.append({ReportSpectrum::kFailColour, kJudgedWidth, QStringLiteral("Pegel außerhalb des Grenzwertfensters")});
    }
    if (!s.marks.x.isEmpty()) {
        legend.append({ReportSpectrum::kMarkColour, kJudgedWidth, QStringLiteral("Grenzwerte (Min und Max)")});
    }
    return legend;
}

// The legend's entries in rows that fit `width`.
QVector<QVector<qsizetype>> legendRowsOf(const QVector<LegendEntry> &legend, double width, const TextMetrics &metrics)
{
    QVector<QVector<qsizetype>> rows;
    double rowWidth = 0;
    for (qsizetype i = 0; i < legend.size(); ++i) {
        const double w = kSampleLength + 4 + metrics.width(ReportFont::GraphLabel, legend[i].text);
        // The first entry always opens a row, and an entry wider than the whole width still gets a
        // row of its own.
        if (rows.isEmpty() || rowWidth + kLegendGap + w > width) {
            rows.append(QVector<qsizetype>());
            rowWidth = w;
        } else {
            rowWidth += kLegendGap + w;
        }
        rows.last().append(i);
    }
    return rows;
}

// The plot area and its scales: frequencies across, levels up.
struct PlotFrame
{
    QRectF plot;
    double freqMin, freqMax, levelMin, levelMax;

    // px does not clamp, so callers check inRange before mapping a frequency.
    double px(double f) const { return plot.left() + (f - freqMin) / (freqMax - freqMin) * plot.width(); }
    double py(double level) const
    {
        const double y = plot.bottom() - (level - levelMin) / (levelMax - levelMin) * plot.height();
        // Levels outside the range are pinned to the plot's edge; with levels 0 to 100 on a plot
        // 200 high whose bottom is at 300, level 50 maps to 200 and level 120 to 100, the top.
        return std::clamp(y, plot.top(), plot.bottom());
    }
    bool inRange(double f) const { return f >= freqMin && f <= freqMax; }
};

// The grid and the tick marks with their labels; the grid is drawn now, the
// ticks come back to be drawn over the levels.
PageStroke drawScales(ReportPage &page, const PlotFrame &frame, const QVector<double> &freqTicks,
                      const QVector<double> &levelTicks, const TextMetrics &metrics)
{
    const ReportFont label = ReportFont::GraphLabel;
    const double ascent = metrics.ascent(label);
    const QRectF &plot = frame.plot;
    // The grid is appended to the page here, before any level line, so it lies beneath them; the
    // ticks are only gathered.
    PageStroke grid{ReportSpectrum::kGridColour, 0.4, {}};
    PageStroke ticks{0x000000, 0.6, {}};
    for (const double f : freqTicks) {
        const double x = frame.px(f);
        grid.lines.append(QLineF(x, plot.top(), x, plot.bottom()));
        ticks.lines.append(QLineF(x, plot.bottom(), x, plot.bottom() + kTickLength));
        const QString text = GermanFormat::upToTwoDecimals(f);
        // Each frequency label is centred on its tick, with its baseline one ascent below the
        // tick's end plus 1.
        page.texts.append({QPointF(x - metrics.width(label, text) / 2, plot.bottom() + kTickLength + 1 + ascent), text,
                           label, 0x000000});
    }
    for (const double l : levelTicks) {
        const double y = frame.py(l);
        grid.lines.append(QLineF(plot.left(), y, plot.right(), y));
        ticks.lines.append(QLineF(plot.left() - kTickLength, y, plot.left(), y));
        const QString text = GermanFormat::upToTwoDecimals(l);
        // Each level label is right-aligned 2 points left of its tick and shifted by half an
        // ascent to sit centred on the tick line.
        page.texts.append({QPointF(plot.left() - kTickLength - 2 - metrics.width(label, text), y + ascent / 2 - 0.5),
                           text, label, 0x000000});
    }
    page.strokes.append(grid);
    return ticks;
}

// The spectral lines, the judged levels and the limit windows.
void drawLevels(ReportPage &page, const PlotFrame &frame, const ReportSpectrum &s)
{
    const QRectF &plot = frame.plot;
    const auto spectral = [&](std::uint32_t colour, double width, const QVector<double> &xs,
                              const QVector<double> &ys) {
        PageStroke stroke{colour, width, {}};
        stroke.lines.reserve(xs.size());
        for (qsizetype i = 0; i < xs.size(); ++i) {
            // A line is drawn only where its frequency is on the axis and its level lies above the
            // axis bottom, since at or below it the line would have no height.
            if (frame.inRange(xs[i]) && ys[i] > frame.levelMin) {
                const double x = frame.px(xs[i]);
                stroke.lines.append(QLineF(x, plot.bottom(), x, frame.py(ys[i])));
            }
        }
        page.strokes.append(std::move(stroke));
    };
    // Each series is a stroke of its own, appended in this order so the judged lines lie over the
    // raw lines and the windows over both.
    spectral(ReportSpectrum::kAnalogColour, kLineWidth, s.anaX, s.anaY);
    spectral(ReportSpectrum::kDigitalColour, kLineWidth, s.digiX, s.digiY);
    spectral(ReportSpectrum::kOkColour, kJudgedWidth, s.marks.okX, s.marks.okY);
    spectral(ReportSpectrum::kFailColour, kJudgedWidth, s.marks.failX, s.marks.failY);
    PageStroke windows{ReportSpectrum::kMarkColour, kJudgedWidth, {}};
    for (qsizetype i = 0; i < s.marks.x.size(); ++i) {
        if (!frame.inRange(s.marks.x[i])) {
            continue;
        }
        const double x = frame.px(s.marks.x[i]);
        // low and high are read at the same index as x, so the three lists run in step. Each mark
        // inside the level range becomes a 10-point horizontal bar centred on the frequency, cut
        // off at the plot's sides.
        for (const double level : {s.marks.low[i], s.marks.high[i]}) {
            if (level >= frame.levelMin && level <= frame.levelMax) {
                const double y = frame.py(level);
                windows.lines.append(QLineF(std::max(plot.left(), x - kMarkHalfWidth), y,
                                            std::min(plot.right(), x + kMarkHalfWidth), y));
            }
        }
    }
    page.strokes.append(windows);
}

// The legend's rows from `top`, each entry a sample line and its text.
void drawLegend(ReportPage &page, const QVector<LegendEntry> &legend, const QVector<QVector<qsizetype>> &rows,
                double left, double top, const TextMetrics &metrics)
{
    const ReportFont label = ReportFont::GraphLabel;
    const double lh = metrics.lineHeight(label);
    double y = top;
    for (const QVector<qsizetype> &row : rows) {
        double x = left;
        for (const qsizetype i : row) {
            const LegendEntry &e = legend[i];
            // The sample line sits at the middle of the text line, and the text's baseline is one
            // ascent below the row's top.
            const double mid = y + lh / 2;
            page.strokes.append({e.colour, e.width, {QLineF(x, mid, x + kSampleLength, mid)}});
            page.texts.append({QPointF(x + kSampleLength + 4, y + metrics.ascent(label)), e.text, label, 0x000000});
            // Advances by the same width legendRowsOf measured for this entry.
            x += kSampleLength + 4 + metrics.width(label, e.text) + kLegendGap;
        }
        y += lh;
    }
}

} // namespace

ReportPage ReportSpectrum::draw(const QRectF &area, const TextMetrics &metrics) const
{
    ReportPage page;
    const ReportFont label = ReportFont::GraphLabel;
    const double lh = metrics.lineHeight(label);
    const double ascent = metrics.ascent(label);
    const QVector<LegendEntry> legend = legendOf(*this);
    const QVector<QVector<qsizetype>> legendRows = legendRowsOf(legend, area.width(), metrics);
    // The 4-point gap below the frequency caption is kept only when there is a legend.
    const double legendHeight = legendRows.size() * lh + (legendRows.isEmpty() ? 0 : 4);

    // The plot area inside the room the labels leave.
    const double freqLabelsHeight = kTickLength + 1 + lh;
    const double captionHeight = lh + 2;
    // One text line and 2 points are left above the plot for the unit.
    const double top = area.top() + lh + 2;
    const double bottom = area.bottom() - legendHeight - captionHeight - freqLabelsHeight;
    // About one level tick per 16 points of plot height, at least 2; for example, 320 points asks
    // for 20.
    const QVector<double> levelTicks = Ticks(levelMin, levelMax, std::max(2, int((bottom - top) / 16)));
    // The widest level label decides how far the plot starts from the area's left edge.
    double levelLabelWidth = 0;
    for (const double v : levelTicks) {
        levelLabelWidth = std::max(levelLabelWidth, metrics.width(label, GermanFormat::upToTwoDecimals(v)));
    }
    // The bottom is kept at least 1 below the top, so an area too small for the labels still
    // yields a plot that is not inverted.
    const PlotFrame frame{QRectF(QPointF(area.left() + levelLabelWidth + kTickLength + 3, top),
                                 QPointF(area.right() - 10, std::max(top + 1, bottom))),
                          freqMin, freqMax, levelMin, levelMax};
    const QRectF &plot = frame.plot;
    // About one frequency tick per 42 points of plot width, at least 2.
    const QVector<double> freqTicks = Ticks(freqMin, freqMax, std::max(2, int(plot.width() / 42)));

    page.rects.append({plot, 0xFFFFFF, 0x000000, 0.6});
    const PageStroke ticks = drawScales(page, frame, freqTicks, levelTicks, metrics);
    drawLevels(page, frame, *this);
    // The ticks are drawn after the levels so spectral lines reaching the axes do not cover them.
    page.strokes.append(ticks);

    // The unit above the level axis, the caption below the frequency axis.
    page.texts.append({QPointF(area.left(), area.top() + metrics.ascent(ReportFont::GraphLabelBold)), unit,
                       ReportFont::GraphLabelBold, 0x000000});
    const QString caption = QStringLiteral("Frequenz in MHz");
    page.texts.append({QPointF(plot.center().x() - metrics.width(label, caption) / 2,
                               plot.bottom() + freqLabelsHeight + ascent + 1),
                       caption, label, 0x000000});
    // The legend starts at the plot's left edge, below the caption with a 4-point gap, matching
    // the height reserved for it.
    drawLegend(page, legend, legendRows, plot.left(), plot.bottom() + freqLabelsHeight + captionHeight + 4, metrics);
    return page;
}
