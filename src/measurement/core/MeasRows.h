#pragma once

#include "measurement/core/Measurement.h"

#include <QVector>

#include <cstdint>

// What a row of a measurement stands for.
enum class MeasRole : std::uint8_t {
    PictureCarrier,  // the level of an analog TV channel
    CentreFrequency, // the level of a digital channel
    SoundCarrier1,
    SoundCarrier2,
    OffCarrier,      // a value in a channel on none of its carriers
    ScanPeak,        // a scanned channel's highest level inside its limits
    FmStation,       // a station of the FM band
};

// Why a row gives no level of its channel, whatever the limits.
enum class MeasSkip : std::uint8_t {
    None,         // the row is the channel's level: it is judged and archived
    SoundCarrier, // a sound carrier of an analog TV channel
    NotOnCarrier, // not the picture carrier / centre frequency of its channel
    NoSignal,     // a scanned channel (or the FM band) without a signal above the floor
    Scan,         // a digital channel in a scan: a scan's peak is no channel power
    DigitalTwin,  // an analog channel the plan also holds as digital over the same frequencies
    NoValue,      // a scanned channel without a value inside its limits
    UnknownNorm,  // no signal type for the value (plan norm or norm code unknown)
};

// One row of what was measured, as the check lists it and the archive keeps
// it: a value of the file, a scanned channel's peak or an FM station, and
// whether it is the level of its channel. Plain numbers; the names come from
// the measurement's channels and plan.
struct MeasRow
{
    qsizetype channel = -1; // index into Measurement::channels; −1: a plan row listed without values of its own
    int planRow = 0;
    SignalType type = SignalType::None;
    MeasRole role = MeasRole::OffCarrier;
    MeasSkip skip = MeasSkip::None;
    qsizetype valueIndex = -1; // the value shown; −1: none
    std::uint16_t frequency = 0;

    bool isLevel() const { return skip == MeasSkip::None; }
};
Q_DECLARE_TYPEINFO(MeasRow, Q_PRIMITIVE_TYPE);

// The rows of a measurement. Stateless.
//
// Single values: each value of a plan channel; analog TV is the level of its
// picture carrier, digital channels of their centre frequency, sound carriers
// and other values are listed but are no level. Scans (and channels swept in
// steps inside a file of single values): an analog channel by its highest
// level inside the channel's limits, when that lies at least `margin` above
// the scan's floor (the median of its levels); a channel the plan also holds
// as digital over the same frequencies and digital channels are listed, not
// levels. The FM band swept in steps: every station (a local peak at least
// `margin` above the band's floor); an FM value tuned to alone is a station.
// A file the meter has not measured has no rows.
namespace MeasRows {

inline constexpr int kDefaultMarginTenths = 100;

QVector<MeasRow> build(const Measurement &m, int marginTenths);

// The floor of levels: their median (the upper one of an even count);
// 0 for none.
std::int32_t floorOf(QVector<std::int32_t> levels);

} // namespace MeasRows
