/*
 * Turns the selection page's inputs into ranges of value indices, and those ranges into plot
 * points. GraphSelection switches on the page. Whole channels give each checked channel's run; the
 * carrier boxes give one-value ranges through CarrierValues; the frequency page gives one range
 * per checked value; the scan page gives one clamped range through ScanRange. Points and Envelope
 * both walk the ranges with forEachPoint, which converts each stored level into the chosen unit.
 * Points splits analog from digital and tracks the extremes, while Envelope orders the points by
 * frequency.
 */
#include "evaluation/core/EvalSelection.h"

#include "common/GermanFormat.h"
#include "orders/core/MeasCodes.h"

#include <algorithm>
#include <numeric>

QString EvalSelection::NoFrequencyMessage()
{
    return QStringLiteral("Fehler: Sie haben keine Frequenz ausgewählt!!");
}

QString EvalSelection::StartDecimalMessage()
{
    return QStringLiteral(
        "Fehler bei Start - Frequenz: die 2. Stelle nach dem Komma muss 0 oder 5 sein!! z.B. 20,85");
}

QString EvalSelection::EndDecimalMessage()
{
    return QStringLiteral(
        "Fehler bei End - Frequenz: die 2. Stelle nach dem Komma muss 0 oder 5 sein!! z.B. 20,85");
}

QString EvalSelection::EndBelowStartMessage()
{
    return QStringLiteral("Fehler: Die End - Frequenz muss grösser als die Start - Frequenz sein!!");
}

QString EvalSelection::PictureCarrierName() { return QStringLiteral("Bildtraeger"); }
QString EvalSelection::CentreFrequencyName() { return QStringLiteral("Mittenfrequenz"); }
QString EvalSelection::SoundCarrier1Name() { return QStringLiteral("Tontraeger1"); }
QString EvalSelection::SoundCarrier2Name() { return QStringLiteral("Tontraeger 2"); }

QVector<CarrierValue> EvalSelection::CarrierValues(const TEvalState &state, const SelectionInput &in)
{
    QVector<CarrierValue> out;
    // n is the bound that tells a found index from a not-found result.
    const qsizetype n = state.valueCount();
    for (int i = 0; i < state.channels.size(); ++i) {
        // Channels beyond the check list count as unchecked.
        if (i >= in.channelChecked.size() || !in.channelChecked[i]) {
            continue;
        }
        const TEvalChannel &e = state.channels[i];
        const auto add = [&](std::uint16_t code, const QString &name) {
            // The search covers only this channel's own run of values, firstValue..lastValue.
            const qsizetype found = TGA::FindValueByFrequency(state.values, code, e.firstValue, e.lastValue);
            if (found < n) { // n + 2: not found
                out.append(CarrierValue{found, i, name});
            }
        };
        if (in.pictureOrCentre) {
            // For a digital channel the same box selects the centre frequency, and the sound boxes
            // are ignored.
            if (e.isDigital()) {
                add(e.centreFrequency, CentreFrequencyName());
            } else {
                add(e.pictureCarrier, PictureCarrierName());
            }
        }
        if (!e.isDigital()) {
            if (in.sound1) {
                add(e.soundCarrier1, SoundCarrier1Name());
            }
            if (in.sound2) {
                add(e.soundCarrier2, SoundCarrier2Name());
            }
        }
    }
    return out;
}

std::optional<TValueRange> EvalSelection::ScanRange(const TEvalState &state, double a, double b)
{
    const qsizetype n = state.valueCount();
    const std::uint16_t raster = state.header.raster();
    // With no values there is no range, and a raster of 0 would divide by zero.
    if (n == 0 || raster == 0) {
        return std::nullopt;
    }
    const double first = state.header.firstFrequency();
    const auto index = [&](double mhz) {
        // Example: with first 900 and raster 2, a = 45.15 gives (903 − 900) / 2 = 1.5, which
        // rounds to 2. Frequencies below the first value clamp to 0, and those above the last
        // clamp to n − 1.
        const qint64 i = GermanFormat::roundHalfEven((mhz * 20.0 - first) / raster);
        return static_cast<qsizetype>(std::clamp<qint64>(i, 0, n - 1));
    };
    // Channel −1 marks a range tied to no channel entry. The order of a and b is not checked here.
    return TValueRange{index(a), index(b), -1};
}

QVector<TValueRange> EvalSelection::GraphSelection(const TEvalState &state, const SelectionInput &in,
                                                   QString *error)
{
    QVector<TValueRange> sel;
    // The message is written only when the caller passed somewhere to put it; the result is always
    // empty.
    const auto refuse = [&](const QString &message) {
        if (error) {
            *error = message;
        }
        return QVector<TValueRange>();
    };
    switch (in.page) {
    // The start page selects nothing, without an error.
    case TEvalPage::Start:
        break;
    case TEvalPage::Channels:
        if (in.wholeChannels) {
            for (int i = 0; i < state.channels.size(); ++i) {
                if (i < in.channelChecked.size() && in.channelChecked[i]) {
                    sel.append(TValueRange{state.channels[i].firstValue, state.channels[i].lastValue, i});
                }
            }
        } else {
            // Carrier mode needs at least one carrier box checked.
            if (!in.pictureOrCentre && !in.sound1 && !in.sound2) {
                return refuse(NoFrequencyMessage());
            }
            for (const CarrierValue &c : CarrierValues(state, in)) {
                sel.append(TValueRange{c.index, c.index, c.channel});
            }
        }
        break;
    case TEvalPage::Frequencies:
        // Stops at whichever is shorter, the values or the check marks.
        for (qsizetype j = 0; j < state.valueCount() && j < in.frequencyChecked.size(); ++j) {
            if (in.frequencyChecked[j]) {
                sel.append(TValueRange{j, j, -1});
            }
        }
        break;
    case TEvalPage::Scan: {
        // An empty spin edit falls back to the scan's limit.
        const double a = in.scanStart.value_or(state.scan.min);
        const double b = in.scanEnd.value_or(state.scan.max);
        // Checks run in this order (start raster, end raster, order), and the first failure's
        // message wins.
        if (!GermanFormat::onRaster(a)) {
            return refuse(StartDecimalMessage());
        }
        if (!GermanFormat::onRaster(b)) {
            return refuse(EndDecimalMessage());
        }
        if (a > b) {
            return refuse(EndBelowStartMessage());
        }
        // A file without values, or with a raster of 0, gives an empty selection and no message.
        if (const auto r = ScanRange(state, a, b)) {
            sel.append(*r);
        }
        break;
    }
    }
    return sel;
}

namespace {

// Calls f(x, y, digital) for every selected value in selection order.
template<typename F>
void forEachPoint(const TEvalState &state, const QVector<TValueRange> &selection, const QString &unitName, F f)
{
    const qsizetype n = state.valueCount();
    const bool withChannels = !state.channels.isEmpty();
    for (const TValueRange &r : selection) {
        // A range is digital only when channels exist and its channel index names a digital entry;
        // ranges with −1 plot as analog.
        const bool digital = withChannels && r.channel >= 0 && r.channel < state.channels.size()
                             && state.channels[r.channel].isDigital();
        // Ranges are cut to the values present, with negative starts raised to 0.
        const qsizetype last = std::min(r.lastValue, n - 1);
        for (qsizetype i = std::max<qsizetype>(r.firstValue, 0); i <= last; ++i) {
            const TMeasValue &v = state.values[i];
            // The stored frequency code becomes MHz, and the level is converted from the file's
            // stored unit into the chosen one.
            f(MeasCodes::frequencyMHz(v.frequency), TGA::ConvertLevel(state.storedUnitName, unitName, v), digital);
        }
    }
}

} // namespace

PlotPoints EvalSelection::Points(const TEvalState &state, const QVector<TValueRange> &selection,
                                 const QString &unitName)
{
    PlotPoints p;
    forEachPoint(state, selection, unitName, [&](double x, double y, bool digital) {
        if (digital) {
            p.digiX.append(x);
            p.digiY.append(y);
        } else {
            p.anaX.append(x);
            p.anaY.append(y);
        }
        // A frequency of 0 does not count as the lowest one.
        if (x != 0 && (!p.lowestX || x < *p.lowestX)) {
            p.lowestX = x;
        }
        if (!p.highestX || x > *p.highestX) {
            p.highestX = x;
        }
        // The top rises to y + 4 only when y exceeds it: for levels 10, 12 and 15 the top becomes
        // 14, stays 14, then becomes 19.
        if (y > p.levelTop) {
            p.levelTop = y + 4;
        }
    });
    return p;
}

EnvelopePoints EvalSelection::Envelope(const TEvalState &state, const QVector<TValueRange> &selection,
                                       const QString &unitName)
{
    QVector<double> xs, ys;
    forEachPoint(state, selection, unitName, [&](double x, double y, bool) {
        xs.append(x);
        ys.append(y);
    });
    // Joined by frequency: a plan listing its digital channels after the
    // analog ones would otherwise draw a zig-zag.
    QVector<qsizetype> order(xs.size());
    std::iota(order.begin(), order.end(), 0);
    // A stable sort keeps points with equal frequencies in selection order.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return xs[a] < xs[b]; });
    EnvelopePoints e;
    e.x.reserve(xs.size());
    e.y.reserve(xs.size());
    for (qsizetype i : order) {
        e.x.append(xs[i]);
        e.y.append(ys[i]);
    }
    return e;
}
