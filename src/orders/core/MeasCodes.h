#pragma once

#include <QString>

#include <cstdint>

// The codes stored in measurement files and what they mean: frequency codes
// (50 kHz steps), levels in tenths of dB, the device identifier table and the
// 36-entry unit-name table (level units, frequency units, measurement modes).
namespace MeasCodes {

// Frequency code: MHz × 20, an unsigned 16-bit number.
inline constexpr std::int64_t kMaxFrequencyCode = 65535; // 3276,75 MHz
inline constexpr int kCodesPerMHz = 20;

// MHz × 20 rounded to the nearest whole number, halves to even. The result
// may lie outside 0..65535; callers test it with fitsFrequencyCode before
// they store it.
std::int64_t frequencyCode(double mhz);
bool fitsFrequencyCode(std::int64_t code);
double frequencyMHz(std::uint16_t code);

// Levels and level offsets are tenths of dB: the measured level unsigned, the
// offset signed 16-bit. dB × 10 rounded halves to even, kept inside the
// signed 16-bit range.
std::int16_t levelOffsetTenths(double dB);
// The level shown for a value: level / 10 + offset / 10 (in the stored unit).
double shownLevel(std::uint16_t levelTenths, std::int16_t offsetTenths);

// Device identifier table, codes 1..4. Code 1 is the LVX 22 MMC.
inline constexpr int kDeviceLVX = 1;
inline constexpr int kDeviceCount = 4;
// "LVX", "QDR", "TBW", "HKN5"; empty for any other code.
QString deviceName(int code);

// Unit-name table, codes 1..36.
inline constexpr int kUnitDbMicroVolt = 1;         // "dbµV"
inline constexpr int kUnitDbMicroVoltPerMetre = 2; // "dbµV/m"
inline constexpr int kUnitDbMilliVolt = 3;         // "dbmV"
inline constexpr int kUnitMicroWattPerM2 = 4;      // "µW/m^2"
inline constexpr int kUnitMHz = 13;                // frequency unit of every header
inline constexpr int kUnitCount = 36;
// The name of a unit code exactly as the meter shows it (some end in a blank,
// codes 5 to 10 are a single blank); empty for codes outside 1..36.
QString unitName(int code);

// Measurement modes 1..6; mode m is named by unit code 30 + m. The program
// writes and reads modes 1 and 2 only.
inline constexpr int kModeSingleValues = 1;
inline constexpr int kModeScan = 2;
inline constexpr int kModeNameBase = 30;
QString modeName(int mode);

// Bit 7 of the header's status byte: the meter has measured the point.
inline constexpr std::uint8_t kMeasuredBit = 0x80;

} // namespace MeasCodes
