/*
 * Converts between point sizes and negative pixel heights at 96 pixels per inch, keeps both fields
 * in step, and reduces a stored colour to its three colour bytes.
 */
#include "common/TFontRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

int TFontRecord::heightForSize(int size)
{
    // Example: 8 points × 96 / 72 = 10.67, which rounds to 11 and is stored as −11.
    return -int(std::lround(double(size) * kPixelsPerInch / 72.0));
}

int TFontRecord::sizeForHeight(int height)
{
    return int(std::lround(std::abs(double(height)) * 72.0 / kPixelsPerInch));
}

void TFontRecord::setSize(int points)
{
    size = std::clamp(points, kMinSize, kMaxSize);
    height = heightForSize(size);
}

void TFontRecord::setHeight(int pixels)
{
    setSize(sizeForHeight(pixels));
}

std::uint32_t TFontRecord::plainColour(std::uint32_t stored)
{
    if ((stored & 0xFF000000u) == 0x80000000u) {
        return 0;
    }
    return stored & 0x00FFFFFFu;
}
