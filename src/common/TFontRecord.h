#pragma once

#include <QString>

#include <cstdint>

// A font as the protocol grids and their files keep it: a plain record, so
// that the core can store, copy and compare fonts without a GUI.
struct TFontRecord
{
    // Style bits.
    static constexpr std::uint8_t kBold = 0x01;
    static constexpr std::uint8_t kItalic = 0x02;
    static constexpr std::uint8_t kUnderline = 0x04;
    static constexpr std::uint8_t kStrikeOut = 0x08;
    static constexpr std::uint8_t kStyleMask = 0x0F;

    // Screen resolution the pixel heights refer to.
    static constexpr int kPixelsPerInch = 96;
    // Point sizes a font may take.
    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 400;

    QString name = QStringLiteral("Arial");
    int size = 8;               // points
    std::uint8_t style = 0;
    int height = -11;           // pixels, negative: the character height without leading
    std::uint32_t colour = 0;   // 0x00BBGGRR

    // The pixel height of a point size: −round(size × 96 / 72).
    static int heightForSize(int size);
    // The point size of a pixel height: round(|height| × 72 / 96).
    static int sizeForHeight(int height);

    // Size and height kept together, as a platform font keeps them.
    void setSize(int points);
    void setHeight(int pixels);

    // A colour as stored: system colours (top byte 0x80) read as black; only
    // the three colour bytes count.
    static std::uint32_t plainColour(std::uint32_t stored);

    bool bold() const { return style & kBold; }
    bool italic() const { return style & kItalic; }
    bool underline() const { return style & kUnderline; }
    bool strikeOut() const { return style & kStrikeOut; }

    bool operator==(const TFontRecord &) const = default;
};
