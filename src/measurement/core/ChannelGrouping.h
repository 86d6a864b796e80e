#pragma once

#include "orders/core/TMeasValue.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

// One run of consecutive values attached to one channel of the plan (or to
// no channel of it: "NONE0", "NONE1", ...). Entry i is item i of the channel
// list. Carrier frequencies are frequency codes, 0 when the plan gives none.
struct TEvalChannel
{
    enum Kind : std::uint8_t { Analog = 1, Digital = 2 };

    QString name;
    std::uint8_t kind = Analog;
    std::uint16_t pictureCarrier = 0;
    std::uint16_t centreFrequency = 0;
    std::uint16_t soundCarrier1 = 0;
    std::uint16_t soundCarrier2 = 0;
    qsizetype firstValue = 0; // index of the run's first value
    qsizetype lastValue = 0;  // index of its last value (inclusive)

    bool isDigital() const { return kind == Digital; }
    bool operator==(const TEvalChannel &) const = default;
};
// Moved in memory as bytes, as its name is.
Q_DECLARE_TYPEINFO(TEvalChannel, Q_RELOCATABLE_TYPE);

// Grouping a file's values into the channels of its plan. Stateless.
namespace ChannelGrouping {

// Row 255 is what the order builder writes for "in no channel" of a plan with
// 253 channels: never a plan row.
inline bool isPlanRow(int row, qsizetype channelCount)
{
    return row > 0 && row < 255 && row <= channelCount;
}

// A plan frequency cell (MHz text) as a frequency code; 0 when empty, not a
// number or not storable.
std::uint16_t carrierCode(const QString &cell);
// Name, kind and carrier codes of one plan row; first and last value 0.
TEvalChannel planRowChannel(const QStringList &cells);
// Rows 1.. of `plan` (row 0 its title row) as channel entries.
QVector<TEvalChannel> planChannels(const QVector<QStringList> &plan);
// Splits the values into runs of equal channel rows and makes one entry per
// run that has a row (row 0 is skipped): rows of the plan take name, kind
// and carriers from it; row 255 and rows above the plan's channel count are
// outside it: "NONE" + number of such entries before.
QVector<TEvalChannel> entries(const QVector<TMeasValue> &values, const QVector<TEvalChannel> &planChannels);

} // namespace ChannelGrouping
