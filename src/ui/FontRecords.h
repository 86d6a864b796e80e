#pragma once

#include "common/TFontRecord.h"

#include <QColor>
#include <QFont>

// Between the core's plain font records and Qt's fonts and colours.
namespace FontRecords {

QFont toQFont(const TFontRecord &font);
// The record of a font and a colour; the size in whole points.
TFontRecord fromQFont(const QFont &font, const QColor &colour);
QColor colour(const TFontRecord &font);
// 0x00BBGGRR.
std::uint32_t colourValue(const QColor &colour);

} // namespace FontRecords

class QLabel;

namespace FontRecords {

// The size of `text` in `font` as an auto-sizing label shows it: the label
// takes the font and the text and reports its size.
QSize labelTextSize(QLabel &label, const TFontRecord &font, const QString &text);

} // namespace FontRecords
