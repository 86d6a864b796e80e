#include "measurement/core/MeasRows.h"

#include <QVarLengthArray>

#include <array>
#include <bitset>

#include <algorithm>

namespace {

// Two steps of 50 kHz on either side: a station's own shoulders are no
// station of their own.
constexpr int kStationReach = 2;

// The runs of values of one channel: almost always one.
using Runs = QVarLengthArray<qsizetype, 4>;

class RowBuilder
{
public:
    RowBuilder(const Measurement &m, int margin) : m_m(m), m_margin(margin), m_scan(m.isScan()) {}

    QVector<MeasRow> run()
    {
        if (!m_m.measured()) {
            return {};
        }
        // The runs of each plan row, in the order the rows are met: a
        // channel split into several runs is still one channel. Rows are
        // below 255, so plain arrays hold them.
        const qsizetype runs = m_m.channels.size();
        std::array<qsizetype, 256> firstRun;
        std::array<qsizetype, 256> lastRun;
        firstRun.fill(-1);
        m_nextRun.resize(runs);
        std::fill(m_nextRun.begin(), m_nextRun.end(), -1);
        QVarLengthArray<int, 256> order;
        for (qsizetype e = 0; e < runs; ++e) {
            const int row = m_m.planRow(m_m.channels[e].firstValue);
            if (row <= 0 || row > 255) {
                continue;
            }
            if (firstRun[row] < 0) {
                order.append(row);
                firstRun[row] = e;
            } else {
                m_nextRun[lastRun[row]] = e;
            }
            lastRun[row] = e;
        }
        if (m_scan) {
            QVector<std::int32_t> all;
            all.reserve(m_m.values.size());
            for (qsizetype i = 0; i < m_m.values.size(); ++i) {
                all << m_m.levelTenths(i);
            }
            m_scanFloor = MeasRows::floorOf(std::move(all));
        }
        m_rows.reserve(m_m.values.size());
        for (const int row : order) {
            if (m_listed.test(size_t(row))) {
                continue;
            }
            m_listed.set(size_t(row));
            Runs rowRuns;
            for (qsizetype e = firstRun[row]; e >= 0; e = m_nextRun[e]) {
                rowRuns.append(e);
            }
            rowOf(row, rowRuns);
        }
        return std::move(m_rows);
    }

private:
    MeasRow &add(qsizetype run, int row, SignalType type, MeasRole role, MeasSkip skip, qsizetype value)
    {
        MeasRow &r = m_rows.emplace_back();
        r.channel = run;
        r.planRow = row;
        r.type = type;
        r.role = role;
        r.skip = skip;
        r.valueIndex = value;
        r.frequency = value >= 0 ? m_m.values[value].frequency : 0;
        return r;
    }

    std::int32_t level(qsizetype i) const { return m_m.levelTenths(i); }

    bool swept(const Runs &runs) const
    {
        if (m_scan) {
            return true;
        }
        return std::any_of(runs.begin(), runs.end(), [&](qsizetype e) { return m_m.isSweep(m_m.channels[e]); });
    }

    // The values of a row's runs inside its band (all of them when the plan
    // gives no band).
    QVector<qsizetype> inBand(int row, const Runs &runs) const
    {
        const MeasPlan::Band band = m_m.plan ? m_m.plan->bands[row] : MeasPlan::Band{};
        const bool limited = band.lower && band.upper;
        QVector<qsizetype> out;
        for (const qsizetype e : runs) {
            const TEvalChannel &run = m_m.channels[e];
            for (qsizetype i = run.firstValue; i <= run.lastValue; ++i) {
                const std::int64_t f = m_m.values[i].frequency;
                if (!limited || (f >= *band.lower && f <= *band.upper)) {
                    out << i;
                }
            }
        }
        return out;
    }

    qsizetype peakOf(const QVector<qsizetype> &indices) const
    {
        qsizetype peak = -1;
        for (const qsizetype i : indices) {
            if (peak < 0 || level(i) > level(peak)) {
                peak = i;
            }
        }
        return peak;
    }

    void rowOf(int row, const Runs &runs)
    {
        const qsizetype first = m_m.channels[runs.first()].firstValue;
        const SignalType type = m_m.typeOf(first);
        if (type == SignalType::Fm) {
            fm(row, runs);
        } else if (swept(runs)) {
            scanned(row, runs, type);
        } else {
            for (const qsizetype e : runs) {
                single(e, row, type);
            }
        }
    }

    void single(qsizetype e, int row, SignalType type)
    {
        const TEvalChannel &run = m_m.channels[e];
        for (qsizetype i = run.firstValue; i <= run.lastValue; ++i) {
            MeasRole role = MeasRole::OffCarrier;
            MeasSkip skip = MeasSkip::NotOnCarrier;
            switch (m_m.kind(i)) {
            case ValueKind::PictureCarrier:
                role = MeasRole::PictureCarrier;
                skip = MeasSkip::None;
                break;
            case ValueKind::CentreFrequency:
                role = MeasRole::CentreFrequency;
                skip = MeasSkip::None;
                break;
            case ValueKind::SoundCarrier1:
                role = MeasRole::SoundCarrier1;
                skip = MeasSkip::SoundCarrier;
                break;
            case ValueKind::SoundCarrier2:
                role = MeasRole::SoundCarrier2;
                skip = MeasSkip::SoundCarrier;
                break;
            default:
                break;
            }
            if (type == SignalType::None && skip == MeasSkip::None) {
                skip = MeasSkip::UnknownNorm;
            }
            add(e, row, type, role, skip, i);
        }
    }

    // The floor a swept run is held against: the scan's, or for a channel
    // swept inside a file of single values, the median of its own values.
    std::int32_t floorFor(const QVector<qsizetype> &values) const
    {
        return m_scan ? m_scanFloor : medianOf(values);
    }

    std::int32_t medianOf(const QVector<qsizetype> &values) const
    {
        QVector<std::int32_t> levels;
        levels.reserve(values.size());
        for (const qsizetype i : values) {
            levels << level(i);
        }
        return MeasRows::floorOf(std::move(levels));
    }

    void scanned(int row, const Runs &runs, SignalType type)
    {
        const qsizetype e = runs.first();
        const QVector<qsizetype> values = inBand(row, runs);
        const qsizetype peak = peakOf(values);
        const qsizetype shown = peak < 0 ? m_m.channels[e].firstValue : peak;
        if (type == SignalType::None) {
            add(e, row, type, MeasRole::ScanPeak, MeasSkip::UnknownNorm, shown);
            return;
        }
        if (SignalTypes::isDigital(type)) {
            add(e, row, type, MeasRole::ScanPeak, MeasSkip::Scan, shown);
            return;
        }
        const QVector<int> twins = m_m.plan ? m_m.plan->digitalTwins.value(row) : QVector<int>();
        if (!twins.isEmpty()) {
            add(e, row, type, MeasRole::ScanPeak, MeasSkip::DigitalTwin, shown);
            // The digital channels over the same frequencies, each listed once.
            for (const int d : twins) {
                if (d <= 0 || d > 255 || m_listed.test(size_t(d))) {
                    continue;
                }
                m_listed.set(size_t(d));
                MeasRow &r = add(-1, d, m_m.plan->bands[d].type, MeasRole::ScanPeak, MeasSkip::Scan,
                                 peakOf(inBand(d, runs)));
                if (r.valueIndex < 0) {
                    r.frequency = m_m.plan->channels[d - 1].centreFrequency;
                }
            }
            return;
        }
        if (peak < 0) {
            add(e, row, type, MeasRole::ScanPeak, MeasSkip::NoValue, shown);
            return;
        }
        const bool signal = level(peak) >= floorFor(values) + m_margin;
        add(e, row, type, MeasRole::ScanPeak, signal ? MeasSkip::None : MeasSkip::NoSignal, peak);
    }

    void fm(int row, const Runs &runs)
    {
        QVector<qsizetype> band;
        for (const qsizetype e : runs) {
            const TEvalChannel &run = m_m.channels[e];
            for (qsizetype i = run.firstValue; i <= run.lastValue; ++i) {
                const ValueKind k = m_m.kind(i);
                if (k == ValueKind::SoundCarrier1 || k == ValueKind::SoundCarrier2) {
                    add(e, row, SignalType::Fm,
                        k == ValueKind::SoundCarrier1 ? MeasRole::SoundCarrier1 : MeasRole::SoundCarrier2,
                        MeasSkip::SoundCarrier, i);
                } else {
                    band << i;
                }
            }
        }
        if (band.isEmpty()) {
            return;
        }
        const auto runOf = [&](qsizetype i) {
            for (const qsizetype e : runs) {
                if (i >= m_m.channels[e].firstValue && i <= m_m.channels[e].lastValue) {
                    return e;
                }
            }
            return runs.first();
        };
        if (!swept(runs)) {
            // Stations tuned to one by one: each is judged, however weak.
            for (const qsizetype i : std::as_const(band)) {
                add(runOf(i), row, SignalType::Fm, MeasRole::FmStation, MeasSkip::None, i);
            }
            return;
        }
        // The band's own floor, in a scan too: FM lies apart from the TV channels.
        const std::int32_t threshold = medianOf(band) + m_margin;
        bool any = false;
        for (qsizetype j = 0; j < band.size(); ++j) {
            const qsizetype i = band[j];
            if (level(i) < threshold || !isStation(band, j)) {
                continue;
            }
            any = true;
            add(runOf(i), row, SignalType::Fm, MeasRole::FmStation, MeasSkip::None, i);
        }
        if (!any) {
            const qsizetype peak = peakOf(band);
            add(runOf(peak), row, SignalType::Fm, MeasRole::FmStation, MeasSkip::NoSignal, peak);
        }
    }

    // The highest value within reach on either side; of equal neighbours the
    // lower frequency is the station.
    bool isStation(const QVector<qsizetype> &band, qsizetype j) const
    {
        const qsizetype i = band[j];
        const int f = m_m.values[i].frequency;
        for (qsizetype k = std::max<qsizetype>(0, j - kStationReach);
             k <= std::min<qsizetype>(band.size() - 1, j + kStationReach); ++k) {
            if (k == j) {
                continue;
            }
            const int g = m_m.values[band[k]].frequency;
            if (std::abs(g - f) > kStationReach) {
                continue;
            }
            if (g < f ? level(band[k]) >= level(i) : level(band[k]) > level(i)) {
                return false;
            }
        }
        return true;
    }

    const Measurement &m_m;
    const int m_margin;
    const bool m_scan;
    std::int32_t m_scanFloor = 0;
    std::bitset<256> m_listed;
    QVarLengthArray<qsizetype, 256> m_nextRun;
    QVector<MeasRow> m_rows;
};

} // namespace

namespace MeasRows {

QVector<MeasRow> build(const Measurement &m, int marginTenths)
{
    return RowBuilder(m, marginTenths).run();
}

std::int32_t floorOf(QVector<std::int32_t> levels)
{
    if (levels.isEmpty()) {
        return 0;
    }
    const auto middle = levels.begin() + levels.size() / 2;
    std::nth_element(levels.begin(), middle, levels.end());
    return *middle;
}

} // namespace MeasRows
