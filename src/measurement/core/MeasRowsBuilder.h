#pragma once

// How the rows of a measurement are made, for MeasRows::build and for
// consumers that take each row as it is made (the check judges it there and
// then instead of walking a list of rows a second time).

#include "measurement/core/MeasRows.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdlib>
#include <type_traits>

namespace MeasRows {
namespace detail {

// Two steps of 50 kHz on either side: a station's own shoulders are no
// station of their own.
inline constexpr int kStationReach = 2;

// The runs of values of one channel: almost always one.
using Runs = QVarLengthArray<qsizetype, 4>;

template <class Sink>
class RowBuilder
{
public:
    RowBuilder(const Measurement &m, int margin, Sink &sink)
        : m_m(m), m_margin(margin), m_scan(m.isScan()), m_sink(sink)
    {
    }

    void run()
    {
        if (!m_m.measured()) {
            return;
        }
        // The runs of each plan row, in the order the rows are met: a
        // channel split into several runs is still one channel. Rows are
        // below 255, so plain arrays hold them.
        const qsizetype runs = m_m.runs.size();
        std::array<std::int32_t, 256> firstRun; // runs are fewer than kMostValues
        std::array<std::int32_t, 256> lastRun;
        firstRun.fill(-1);
        m_nextRun.resize(runs);
        std::fill(m_nextRun.begin(), m_nextRun.end(), -1);
        QVarLengthArray<int, 256> order;
        for (qsizetype e = 0; e < runs; ++e) {
            const int row = m_m.planRowOf(m_runs[e]);
            if (row <= 0 || row > 255) {
                continue;
            }
            if (firstRun[row] < 0) {
                order.append(row);
                firstRun[row] = std::int32_t(e);
            } else {
                m_nextRun[lastRun[row]] = std::int32_t(e);
            }
            lastRun[row] = std::int32_t(e);
        }
        if (m_scan) {
            QVector<std::int32_t> all;
            all.reserve(m_m.values.size());
            for (qsizetype i = 0; i < m_m.values.size(); ++i) {
                all << m_m.levelTenths(i);
            }
            m_scanFloor = MeasRows::floorOf(std::move(all));
        }
        for (const int row : order) {
            if (m_listed.test(size_t(row))) {
                continue;
            }
            m_listed.set(size_t(row));
            const qsizetype first = firstRun[row];
            if (m_nextRun[first] < 0 && !m_scan) {
                // A row met in one run, as in most files of single values.
                rowOfOneRun(row, first);
                continue;
            }
            Runs rowRuns;
            for (qsizetype e = first; e >= 0; e = m_nextRun[e]) {
                rowRuns.append(e);
            }
            rowOf(row, rowRuns);
        }
    }

private:
    // A row to the sink; its frequency is its value's, else `frequency`.
    void add(qsizetype run, int row, SignalType type, MeasRole role, MeasSkip skip, qsizetype value,
             std::uint16_t frequency = 0)
    {
        MeasRow r;
        r.channel = run;
        r.planRow = row;
        r.type = type;
        r.role = role;
        r.skip = skip;
        r.valueIndex = value;
        r.frequency = value >= 0 ? m_values[value].frequency : frequency;
        m_sink(r);
    }

    std::int32_t level(qsizetype i) const { return m_m.levelTenths(i); }

    bool swept(const Runs &runs) const
    {
        if (m_scan) {
            return true;
        }
        return std::any_of(runs.begin(), runs.end(), [&](qsizetype e) { return m_m.isSweep(m_runs[e]); });
    }

    // The values of a row's runs inside its band (all of them when the plan
    // gives no band).
    QVector<qsizetype> inBand(int row, const Runs &runs) const
    {
        const MeasPlan::Band band = m_m.plan ? m_m.plan->bands[row] : MeasPlan::Band{};
        const bool limited = band.lower && band.upper;
        QVector<qsizetype> out;
        for (const qsizetype e : runs) {
            const MeasRun &run = m_runs[e];
            for (qsizetype i = run.first; i <= run.last; ++i) {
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

    // A row's signal type: its plan norm, else the norm code of the first
    // value of its run `e`.
    SignalType typeOfRow(int row, qsizetype e) const
    {
        return m_plan ? m_plan->bands[row].type : m_m.typeOf(m_runs[e].first);
    }

    // The same as rowOf for a row of one run of single values.
    void rowOfOneRun(int row, qsizetype e)
    {
        const SignalType type = typeOfRow(row, e);
        if (type != SignalType::Fm && !m_m.isSweep(m_runs[e])) {
            single(e, row, type);
            return;
        }
        Runs runs;
        runs.append(e);
        rowOf(row, runs);
    }

    void rowOf(int row, const Runs &runs)
    {
        const SignalType type = typeOfRow(row, runs.first());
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
        const MeasRun &run = m_runs[e];
        for (qsizetype i = run.first; i <= run.last; ++i) {
            MeasRole role = MeasRole::OffCarrier;
            MeasSkip skip = MeasSkip::NotOnCarrier;
            switch (m_kinds[i]) {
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
        const qsizetype shown = peak < 0 ? m_runs[e].first : peak;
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
                add(-1, d, m_m.plan->bands[d].type, MeasRole::ScanPeak, MeasSkip::Scan, peakOf(inBand(d, runs)),
                    m_m.plan->channels[d - 1].centreFrequency);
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
            const MeasRun &run = m_runs[e];
            for (qsizetype i = run.first; i <= run.last; ++i) {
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
                if (i >= m_runs[e].first && i <= m_runs[e].last) {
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
    // What the walk reads for every value, taken out of their containers once.
    const TMeasValue *const m_values = m_m.values.constData();
    const MeasRun *const m_runs = m_m.runs.constData();
    const ValueKind *const m_kinds = m_m.kinds();
    const MeasPlan *const m_plan = m_m.plan.get();
    const int m_margin;
    const bool m_scan;
    Sink &m_sink;
    std::int32_t m_scanFloor = 0;
    std::bitset<256> m_listed;
    QVarLengthArray<std::int32_t, 256> m_nextRun;
};

} // namespace detail

// Gives each row of `m` to `sink` (called with a const MeasRow &), in the
// order build() lists them.
template <class Sink>
void forEachRow(const Measurement &m, int marginTenths, Sink &&sink)
{
    detail::RowBuilder<std::remove_reference_t<Sink>>(m, marginTenths, sink).run();
}

} // namespace MeasRows
