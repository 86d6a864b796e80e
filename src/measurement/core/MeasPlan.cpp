/*
 * Reads a channel plan once into what the measurement model needs: each row's channel entry, its
 * signal type from the norm cell, its band limits as frequency codes, and for each analog row the
 * digital rows whose band holds its picture carrier. Prepare builds all of this from the rows, and
 * Shared wraps the result so that many files of one plan use it. SignalTypes turns norm texts and
 * norm codes into types.
 */
#include "measurement/core/MeasPlan.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/GermanFormat.h"
#include "orders/core/MeasCodes.h"

namespace SignalTypes {

const QStringList &names()
{
    static const QStringList types = {
        QStringLiteral("PAL"), QStringLiteral("SECAM (L-Norm)"), QStringLiteral("FM"),
        QStringLiteral("QAM"), QStringLiteral("DVB-T"),          QStringLiteral("DAB"),
    };
    return types;
}

QString name(SignalType type)
{
    return type == SignalType::None ? QString() : names().value(int(type));
}

SignalType fromNorm(const QString &norm)
{
    const qsizetype i = names().indexOf(norm);
    // Pal..Dab are 0..5 in the order of names(), so the list index is the type.
    return i < 0 ? SignalType::None : SignalType(i);
}

SignalType fromCode(const TMeasValue &value)
{
    switch (value.normCode) {
    case 1:
        // Norm code 1 is FM only for a frequency code in 1750..2160; below or above it the value
        // is PAL.
        return value.frequency >= kFmLowCode && value.frequency <= kFmHighCode ? SignalType::Fm : SignalType::Pal;
    case 3:
        return SignalType::Qam;
    case 4:
        return SignalType::Dab;
    case 5:
        return SignalType::DvbT;
    case 6:
        return SignalType::Secam;
    default:
        return SignalType::None;
    }
}

bool isAnalogTv(SignalType type)
{
    return type == SignalType::Pal || type == SignalType::Secam;
}

bool isDigital(SignalType type)
{
    return type == SignalType::Qam || type == SignalType::DvbT || type == SignalType::Dab;
}

} // namespace SignalTypes

namespace {

// A plan frequency cell as a frequency code; nothing when empty or no number.
std::optional<std::int64_t> limitCode(const QString &cell)
{
    double mhz = 0;
    if (cell.trimmed().isEmpty() || !GermanFormat::toDouble(cell, &mhz)) {
        return std::nullopt;
    }
    return MeasCodes::frequencyCode(mhz);
}

} // namespace

QString MeasPlan::channelName(int row) const
{
    return row >= 1 && row <= channels.size() ? channels[row - 1].name : QString();
}

MeasPlan MeasPlan::Prepare(QVector<QStringList> rows)
{
    MeasPlan plan;
    plan.channels = ChannelGrouping::planChannels(rows);
    // Both are indexed by plan row, with entry 0 for the title row, so each is one longer than
    // channels.
    plan.bands.resize(rows.size());
    plan.digitalTwins.resize(rows.size());
    QVector<int> digitalRows;
    for (qsizetype r = 1; r < rows.size(); ++r) {
        Band &band = plan.bands[r];
        band.type = SignalTypes::fromNorm(rows[r].value(TKE::ColNorm));
        band.lower = limitCode(rows[r].value(TKE::ColLowerLimit));
        band.upper = limitCode(rows[r].value(TKE::ColUpperLimit));
        // Only digital rows with both limits are kept, which lets the second loop read their
        // limits without testing them again.
        if (plan.channels[r - 1].isDigital() && band.lower && band.upper) {
            digitalRows << int(r);
        }
    }
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const TEvalChannel &analog = plan.channels[r - 1];
        // An analog row without a picture carrier has nothing to place in a band; with carrier
        // code 1000, a digital row of band 980..1060 becomes its twin.
        if (analog.isDigital() || analog.pictureCarrier == 0) {
            continue;
        }
        for (const int d : std::as_const(digitalRows)) {
            const Band &band = plan.bands[d];
            if (*band.lower <= analog.pictureCarrier && analog.pictureCarrier <= *band.upper) {
                plan.digitalTwins[r] << d;
            }
        }
    }
    // The rows are moved in last because the loops above still read them.
    plan.rows = std::move(rows);
    return plan;
}

std::shared_ptr<const MeasPlan> MeasPlan::Shared(QVector<QStringList> rows)
{
    return std::make_shared<const MeasPlan>(Prepare(std::move(rows)));
}
