/*
 * Turns a channel plan's rows into evaluation channels and groups a scan's measured values into
 * runs of consecutive values with the same plan row, one entry per run. planChannels skips the
 * plan's title row, so plan row k is planChannels[k - 1], the index entries relies on. A row that
 * appears in two separate runs gives two entries.
 */
#include "measurement/core/ChannelGrouping.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/GermanFormat.h"
#include "orders/core/MeasCodes.h"

namespace ChannelGrouping {

std::uint16_t carrierCode(const QString &cell)
{
    // An empty or non-numeric cell, or a frequency whose code fitsFrequencyCode refuses, gives 0,
    // the same code as no carrier.
    if (cell.trimmed().isEmpty()) {
        return 0;
    }
    double mhz = 0;
    if (!GermanFormat::toDouble(cell, &mhz)) {
        return 0;
    }
    const std::int64_t code = MeasCodes::frequencyCode(mhz);
    return MeasCodes::fitsFrequencyCode(code) ? static_cast<std::uint16_t>(code) : 0;
}

TEvalChannel planRowChannel(const QStringList &cells)
{
    // Missing cells of a short row read as empty, giving an empty name and carrier codes of 0.
    const auto cell = [&](int col) { return col < cells.size() ? cells[col] : QString(); };
    TEvalChannel c;
    c.name = cell(TKE::ColChannelName);
    // Only exactly "D" marks a digital channel; anything else, an empty cell included, is analog.
    c.kind = cell(TKE::ColKind) == QLatin1String("D") ? TEvalChannel::Digital : TEvalChannel::Analog;
    c.pictureCarrier = carrierCode(cell(TKE::ColPictureCarrier));
    c.centreFrequency = carrierCode(cell(TKE::ColCentreFreq));
    c.soundCarrier1 = carrierCode(cell(TKE::ColSoundCarrier1));
    c.soundCarrier2 = carrierCode(cell(TKE::ColSoundCarrier2));
    return c;
}

QVector<TEvalChannel> planChannels(const QVector<QStringList> &plan)
{
    QVector<TEvalChannel> channels;
    // The plan's size minus its title row, clamped to 0 for an empty plan.
    channels.reserve(std::max<qsizetype>(plan.size() - 1, 0));
    for (qsizetype row = 1; row < plan.size(); ++row) {
        channels.append(planRowChannel(plan[row]));
    }
    return channels;
}

QVector<TEvalChannel> entries(const QVector<TMeasValue> &values, const QVector<TEvalChannel> &planChannels)
{
    const qsizetype channelCount = planChannels.size();
    const qsizetype n = values.size();
    qsizetype runs = 0;
    for (qsizetype i = 0; i < n; ++i) {
        // A first pass counts the runs so that the output reserves its size once.
        runs += i == 0 || values[i].channelRow != values[i - 1].channelRow ? 1 : 0;
    }
    QVector<TEvalChannel> out;
    out.reserve(runs);
    int outside = 0;
    qsizetype i = 0;
    while (i < n) {
        const int row = values[i].channelRow;
        qsizetype end = i;
        // The run covers values i to end inclusive, all with the same channel row.
        while (end + 1 < n && values[end + 1].channelRow == row) {
            ++end;
        }
        // Values with row 0 belong to no channel and get no entry.
        if (row != 0) {
            TEvalChannel entry;
            if (isPlanRow(row, channelCount)) {
                entry = planChannels[row - 1];
            } else {
                // Runs whose row is not a plan row get placeholder names numbered across the whole
                // scan in order of appearance: "NONE0", "NONE1".
                entry.name = QStringLiteral("NONE") + QString::number(outside++);
            }
            // The bounds are inclusive value indexes: rows 3, 3, 5 give one entry for row 3
            // covering values 0 to 1 and one for row 5 covering value 2.
            entry.firstValue = i;
            entry.lastValue = end;
            out.append(std::move(entry));
        }
        i = end + 1;
    }
    return out;
}

} // namespace ChannelGrouping
