#pragma once

#include "evaluation/core/LimitMarks.h"
#include "report/core/ReportPage.h"

#include <QString>
#include <QVector>

class Measurement;
struct LimitCheckFile;

// A point's spectrum as the report shows it, drawn as the graph window draws
// a judged file: one spectral line per value rising from the bottom of the
// level axis (analog channels blue, digital ones red), every judged line once
// more in the colour of its result (green inside its window, red outside)
// and each judged value's window as two black marks. Axes as "Start Anzeige"
// sets them, raised to show the highest mark; a silver grid, the unit above
// the level axis, "Frequenz in MHz" below the frequency axis, and a legend of
// what is shown.
class ReportSpectrum
{
public:
    QString unit; // the file's level unit
    QVector<double> anaX, anaY;
    QVector<double> digiX, digiY;
    LimitMarks marks;
    double freqMin = 0;
    double freqMax = 0;
    double levelMin = 0;
    double levelMax = 0;

    // The lines of every value of `m` in its stored unit, and the marks of its check.
    static ReportSpectrum Of(const Measurement &m, const LimitCheckFile &check);

    // The graph drawn into `area` (points on the page).
    ReportPage draw(const QRectF &area, const TextMetrics &metrics) const;

    // The colours, as the graph window draws them (0xRRGGBB).
    static constexpr std::uint32_t kAnalogColour = 0x0000FF;
    static constexpr std::uint32_t kDigitalColour = 0xFF0000;
    static constexpr std::uint32_t kOkColour = 0x00AA00;
    static constexpr std::uint32_t kFailColour = 0xFF0000;
    static constexpr std::uint32_t kMarkColour = 0x000000;
    static constexpr std::uint32_t kGridColour = 0xC0C0C0;

    // Axis ticks between `min` and `max` at a step of 1, 2, 2,5 or 5 times a
    // power of ten, at most `most` of them. Labelled as the graph window
    // labels its axes (GermanFormat::upToTwoDecimals).
    static QVector<double> Ticks(double min, double max, int most);
};
