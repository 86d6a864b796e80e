/*
 * Converts between the codes stored in measurement files and their values: MHz to frequency codes
 * and back, dB to signed tenths, and level plus offset to the shown value. Device and unit codes
 * index fixed one-based name tables and give an empty string outside them; mode names reuse the
 * unit table.
 */
#include "orders/core/MeasCodes.h"

#include "common/GermanFormat.h"

#include <limits>

namespace MeasCodes {

std::int64_t frequencyCode(double mhz)
{
    // Ties go to the even code: 0.125 MHz is 2.5 codes and gives 2, not 3.
    return GermanFormat::roundHalfEven(mhz * kCodesPerMHz);
}

bool fitsFrequencyCode(std::int64_t code)
{
    return code >= 0 && code <= kMaxFrequencyCode;
}

double frequencyMHz(std::uint16_t code)
{
    return static_cast<double>(code) / kCodesPerMHz;
}

std::int16_t levelOffsetTenths(double dB)
{
    const std::int64_t tenths = GermanFormat::roundHalfEven(dB * 10.0);
    // Clamped, not wrapped: 4000 dB is 40000 tenths and becomes 32767.
    if (tenths < std::numeric_limits<std::int16_t>::min()) {
        return std::numeric_limits<std::int16_t>::min();
    }
    if (tenths > std::numeric_limits<std::int16_t>::max()) {
        return std::numeric_limits<std::int16_t>::max();
    }
    return static_cast<std::int16_t>(tenths);
}

double shownLevel(std::uint16_t levelTenths, std::int16_t offsetTenths)
{
    return levelTenths / 10.0 + offsetTenths / 10.0;
}

QString deviceName(int code)
{
    static const char *const names[kDeviceCount] = {"LVX", "QDR", "TBW", "HKN5"};
    if (code < 1 || code > kDeviceCount) {
        return QString();
    }
    return QString::fromLatin1(names[code - 1]);
}

QString unitName(int code)
{
    // Exactly as the meter shows them, trailing blanks included.
    static const char *const names[kUnitCount] = {
        "dbµV", "dbµV/m", "dbmV", "µW/m^2", " ", " ", " ", " ", " ", " ",
        "Hz", "kHz", "MHz", "GHz", "THz", "ns ", "us ", "ms ", "s ", "h ",
        "d ", "fm", "pm", "nm", "um", "mm", "cm", "dm", "m", "km",
        "Einzelabfrage von Werten",
        "Scan von Frequenzen/Kanälen",
        "Einzelabfrage und Scan von Frequenzen",
        "Tunnelmessung",
        "Intervallmessung",
        "Pegelüberwachung",
    };
    if (code < 1 || code > kUnitCount) {
        return QString();
    }
    return QString::fromUtf8(names[code - 1]);
}

QString modeName(int mode)
{
    // Only modes 1..6 fit in the 36-entry table; mode 2 reads unit code 32.
    if (mode < 1 || mode > kUnitCount - kModeNameBase) {
        return QString();
    }
    return unitName(kModeNameBase + mode);
}

} // namespace MeasCodes
