#pragma once

#include "measurement/core/ChannelGrouping.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <memory>
#include <optional>

// The signal types a plan's norms name, as limits are set for them.
enum class SignalType : std::int8_t { None = -1, Pal = 0, Secam, Fm, Qam, DvbT, Dab };

namespace SignalTypes {

inline constexpr int kCount = 6;
// The band in which norm code 1 means FM rather than PAL, frequency codes.
inline constexpr std::uint16_t kFmLowCode = 1750;  // 87,5 MHz
inline constexpr std::uint16_t kFmHighCode = 2160; // 108 MHz

// "PAL", "SECAM (L-Norm)", "FM", "QAM", "DVB-T", "DAB", in the order of the enum.
const QStringList &names();
// The name of a type; empty for None.
QString name(SignalType type);
// The type a plan's norm names; None for any other text.
SignalType fromNorm(const QString &norm);
// The type of a value without its plan: from its norm code. Code 1 stands
// for PAL and FM alike; the band tells them apart.
SignalType fromCode(const TMeasValue &value);

bool isAnalogTv(SignalType type);
bool isDigital(SignalType type);

} // namespace SignalTypes

// A channel plan as the measurement model reads it: its rows, and what each
// row gives once read (channel entry, signal type, band limits), so that many
// files of one plan do not read its cells again.
struct MeasPlan
{
    struct Band
    {
        SignalType type = SignalType::None;
        std::optional<std::int64_t> lower; // frequency codes of the band limits
        std::optional<std::int64_t> upper;
    };

    QVector<QStringList> rows;      // row 0 the title row
    QVector<TEvalChannel> channels; // rows 1.. as channel entries
    QVector<Band> bands;            // per row, entry 0 for the title row
    // Per row: the digital rows of the plan over the frequencies of an analog
    // row (its picture carrier lies in their band); a scan cannot tell the
    // analog channel from the digital one there.
    QVector<QVector<int>> digitalTwins;

    qsizetype channelCount() const { return channels.size(); }
    // The channel name of a row; empty outside the plan.
    QString channelName(int row) const;

    static MeasPlan Prepare(QVector<QStringList> rows);
    static std::shared_ptr<const MeasPlan> Shared(QVector<QStringList> rows);
};
