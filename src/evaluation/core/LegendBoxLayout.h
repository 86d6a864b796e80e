#pragma once

#include <QRect>

// The legend box in the top right corner of a plot area: a line and mark
// sample of each series, then its legend text, one line per series.
struct LegendBoxLayout
{
    QRect box;           // white, black one-pixel frame
    int lineHeight = 0;  // h: text height of "|" + 2
    int sampleLeft = 0;  // line and mark sample of each series
    int sampleWidth = 0; // h + h / 2 + 1
    int textLeft = 0;    // 2 pixels right of the sample
    bool operator==(const LegendBoxLayout &) const = default;
};
