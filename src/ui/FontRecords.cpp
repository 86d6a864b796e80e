/*
 * Converts between TFontRecord and Qt's QFont and QColor, with colours packed as 0x00BBGGRR (red
 * in the low byte). It also measures text in a record's font by letting a label size itself.
 */
#include "ui/FontRecords.h"

#include <cmath>

namespace FontRecords {

QFont toQFont(const TFontRecord &font)
{
    QFont f(font.name);
    f.setPointSize(font.size);
    f.setBold(font.bold());
    f.setItalic(font.italic());
    f.setUnderline(font.underline());
    f.setStrikeOut(font.strikeOut());
    return f;
}

TFontRecord fromQFont(const QFont &font, const QColor &colour)
{
    TFontRecord r;
    r.name = font.family();
    // A font set in pixels has no point size (-1); it is then stored as a negative height, so
    // pixelSize 12 gives setHeight(-12).
    if (font.pointSizeF() > 0) {
        // Rounded to whole points: 10.5 becomes 11.
        r.setSize(int(std::lround(font.pointSizeF())));
    } else {
        r.setHeight(-font.pixelSize());
    }
    r.style = (font.bold() ? TFontRecord::kBold : 0) | (font.italic() ? TFontRecord::kItalic : 0)
              | (font.underline() ? TFontRecord::kUnderline : 0) | (font.strikeOut() ? TFontRecord::kStrikeOut : 0);
    r.colour = colourValue(colour);
    return r;
}

QColor colour(const TFontRecord &font)
{
    // After plainColour, red is the low byte, green the next and blue the third: 0x00FF8000 gives
    // red 0, green 128, blue 255.
    const std::uint32_t c = TFontRecord::plainColour(font.colour);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

std::uint32_t colourValue(const QColor &colour)
{
    return std::uint32_t(colour.red()) | (std::uint32_t(colour.green()) << 8) | (std::uint32_t(colour.blue()) << 16);
}

} // namespace FontRecords

#include <QLabel>

namespace FontRecords {

QSize labelTextSize(QLabel &label, const TFontRecord &font, const QString &text)
{
    // Protocols measure thousands of cells in a handful of fonts: a label
    // that is given its own font again relays itself out for nothing.
    const QFont wanted = toQFont(font);
    if (label.font() != wanted) {
        label.setFont(wanted);
    }
    label.setText(text);
    // adjustSize gives the label the size its hint asks for with the new text, and that is what
    // size() then returns.
    label.adjustSize();
    return label.size();
}

} // namespace FontRecords
