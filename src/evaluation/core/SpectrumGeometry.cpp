/*
 * Turns measured values and mouse positions into the numbers and texts a spectrum plot shows. Axes
 * sets the axis ranges from the plotted points and LevelBottom, and LevelSliders places the level
 * slider. SnapText and SnapCode turn a mouse frequency into a grid text and a code,
 * FindCursorValue looks that code up in the selected value ranges, and Readout builds the three
 * edit texts. Zoom, the spinners and the slider functions each map the current range to a new one,
 * rounding as the edits print numbers so that both agree.
 */
#include "evaluation/core/SpectrumGeometry.h"

#include "common/GermanFormat.h"
#include "orders/core/MeasCodes.h"

#include <algorithm>

namespace {

// A number as "%.0f" shows it, read back as a whole number.
int wholeText(double v)
{
    // Halves round away from zero, so 2.5 becomes 3 and −2.5 becomes −3.
    return static_cast<int>(GermanFormat::roundHalfAway(v));
}

// A number as "%.2f" shows it, read back.
double twoDecimals(double v)
{
    double out = 0;
    // Format then parse, so the result equals the number the edit would show: 123.456 becomes
    // "123,46" and then 123.46.
    GermanFormat::toDouble(GermanFormat::fixed(v, 2), &out);
    return out;
}

} // namespace

double SpectrumGeometry::LevelBottom(const QString &unitName)
{
    if (unitName == TGA::LevelUnitName(TLevelUnit::DbMilliVolt)) {
        return -70;
    }
    if (unitName == TGA::LevelUnitName(TLevelUnit::DbMicroVoltPerMetre)) {
        return 5;
    }
    if (unitName == TGA::LevelUnitName(TLevelUnit::MicroWattPerM2)) {
        return 0;
    }
    return 10;
}

AxisSetup SpectrumGeometry::Axes(const PlotPoints &points, const QString &unitName)
{
    AxisSetup a;
    // No highest frequency means no points, so the whole plot range is used.
    if (!points.highestX) {
        a.freqMin = 0;
        a.freqMax = kFreqAxisLimit;
    } else {
        const double high = *points.highestX;
        const double low = points.lowestX.value_or(high);
        // This also covers a missing lowest frequency, which falls back to high. A single
        // frequency 100 gives 99..101, and 0.5 gives 0..1.5.
        if (high <= low) {
            a.freqMin = std::max(high - 1, 0.0);
            a.freqMax = high + 1;
        } else {
            // For example, 100..300 gives d = 10 and an axis of 90..310.
            const double d = (high - low) * 0.05;
            a.freqMin = std::max(low - d, 0.0);
            a.freqMax = high + d;
        }
    }
    // Rounding freqMin − 0.5 half away from zero drops the fraction of a positive minimum: 90.6
    // gives 90. A minimum of 0 gives −1, which is clamped to 0.
    a.sliderX = SliderXFor(a.freqMin - 0.5);

    const double bottom = LevelBottom(unitName);
    double top = points.levelTop + 5;
    // Unmeasured files (all levels 0) would leave no room above the bottom.
    if (top <= bottom) {
        top = bottom + 10;
    }
    a.levelMin = bottom;
    a.levelMax = top;
    LevelSliders(a, bottom, top);
    return a;
}

void SpectrumGeometry::LevelSliders(AxisSetup &axes, double sliderMin, double sliderMax)
{
    axes.levelSliderMax = wholeText(sliderMax);
    axes.levelSliderMin = wholeText(sliderMin);
    // The slider runs inverted, so the minimum at the slider's bottom value puts the thumb at
    // sliderMax. Range 10..25 with levelMin 10 gives position 25, and SliderLevel maps 25 back to
    // 10.
    axes.levelSliderPos = axes.levelSliderMax + axes.levelSliderMin - wholeText(axes.levelMin);
}

QString SpectrumGeometry::SnapText(double mhz)
{
    const QString text = GermanFormat::fixed(mhz, 2);
    double g = 0;
    GermanFormat::toDouble(text, &g);
    const int d = text.isEmpty() ? 0 : text.back().digitValue();
    double snapped = g;
    if (d <= 2) {
        snapped = g - d / 100.0;
    } else if (d <= 5) {
        snapped = g + (5 - d) / 100.0;
    } else if (d <= 7) {
        snapped = g - (d - 5) / 100.0;
    } else {
        snapped = g + (10 - d) / 100.0;
    }
    return GermanFormat::fixed(snapped, 2);
}

std::int64_t SpectrumGeometry::SnapCode(const QString &snapText)
{
    double s = 0;
    GermanFormat::toDouble(snapText, &s);
    // Rounding half to even absorbs the binary error of s × kCodesPerMHz. With the 20 codes per
    // MHz the header names, "123,45" gives 2469.
    return GermanFormat::roundHalfEven(s * MeasCodes::kCodesPerMHz);
}

qsizetype SpectrumGeometry::FindCursorValue(const TEvalState &state, const QVector<TValueRange> &selection,
                                        std::int64_t t, int *rangeIndex)
{
    const qsizetype n = state.valueCount();
    const TMeasValue *values = state.values.constData();
    qsizetype best = -1;
    int bestRange = -1;
    std::int64_t bestCode = 0;
    for (int r = 0; r < selection.size(); ++r) {
        // Ranges are clipped to the existing values: a first index below 0 starts at 0, a last
        // index past the end stops at n − 1, and an inverted range is skipped.
        const qsizetype last = std::min(selection[r].lastValue, n - 1);
        for (qsizetype i = std::max<qsizetype>(selection[r].firstValue, 0); i <= last; ++i) {
            const std::int64_t code = values[i].frequency;
            // The first exact hit in selection order returns at once, even if a later range also
            // holds that code.
            if (code == t) {
                if (rangeIndex) {
                    *rangeIndex = r;
                }
                return i;
            }
            // Only codes above t count, within 20. The strict < keeps the earliest of equal codes.
            // For t = 2469, codes 2475 and 2472 give 2472, and 2490 is too far.
            if (code > t && code - t <= 20 && (best < 0 || code < bestCode)) {
                best = i;
                bestRange = r;
                bestCode = code;
            }
        }
    }
    // Set to −1 when nothing was found.
    if (rangeIndex) {
        *rangeIndex = bestRange;
    }
    return best;
}

std::optional<CursorReadout> SpectrumGeometry::Readout(const TEvalState &state, const QVector<TValueRange> &selection,
                                                   double mhz, const QString &unitName)
{
    if (selection.isEmpty()) {
        return std::nullopt;
    }
    const QString s = SnapText(mhz);
    int range = -1;
    const qsizetype found = FindCursorValue(state, selection, SnapCode(s), &range);
    CursorReadout out;
    // With no value, the snapped text is still shown as the frequency.
    if (found < 0) {
        out.frequency = s;
        out.channel = NoValueText();
        out.level = NoValueText();
        return out;
    }
    const TMeasValue &v = state.values[found];
    out.found = true;
    out.valueIndex = found;
    // This is the found value's own frequency, which can lie up to 1 MHz above the snapped one.
    out.frequency = GermanFormat::fixed(MeasCodes::frequencyMHz(v.frequency), 2);
    out.level = GermanFormat::fixed(TGA::ConvertLevel(state.storedUnitName, unitName, v), 0);
    const int channel = selection[range].channel;
    // A range's channel outside the loaded channel list shows "##".
    out.channel = (!state.channels.isEmpty() && channel >= 0 && channel < state.channels.size())
                      ? state.channels[channel].name
                      : NoValueText();
    return out;
}

std::optional<FreqRange> SpectrumGeometry::Zoom(ZoomMode mode, const QString &factorText, double min, double max,
                                            const QString &cursorText)
{
    static const QStringList factors{QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("6"),
                                     QStringLiteral("8")};
    const qsizetype item = factors.indexOf(factorText);
    double c = 0;
    if (item < 0 || !GermanFormat::toDouble(cursorText, &c)) {
        return std::nullopt;
    }
    // Items "2", "4", "6" and "8" give k = 4, 8, 12 and 16, so In shrinks the span by the factor.
    // For example, 100..300, cursor "200,00" and "4" give 175..225. Out widens each side by
    // span/k, and None recentres on the cursor without clamping.
    const double k = 4.0 * (item + 1);
    const double span = max - min;
    double newMin = 0, newMax = 0;
    switch (mode) {
    case ZoomMode::In:
        newMin = std::max(c - span / k, 0.0);
        newMax = std::min(c + span / k, kFreqAxisLimit);
        break;
    case ZoomMode::Out:
        newMin = std::max(min - span / k, 0.0);
        newMax = std::min(max + span / k, kFreqAxisLimit);
        break;
    case ZoomMode::None:
        newMin = c - span / 2;
        newMax = c + span / 2;
        break;
    }
    FreqRange r;
    r.min = twoDecimals(newMin);
    r.max = twoDecimals(newMax);
    // Here the slider follows the new minimum directly, without Axes' −0.5 shift.
    r.sliderX = SliderXFor(r.min);
    return r;
}

double SpectrumGeometry::SpinnerUp(double, double max)
{
    // The minimum is ignored; the maximum always grows by 1.
    return max + 1;
}

double SpectrumGeometry::SpinnerDown(double min, double max)
{
    const double span = max - min;
    if (span > 2) {
        return max - 1;
    }
    // A span of exactly 2, or of 1 or less, leaves the maximum unchanged; 1.5 takes 0.1 off.
    if (span > 1 && span < 2) {
        return max - 0.1;
    }
    return max;
}

FreqRange SpectrumGeometry::SliderX(int pos, double oldMin, double oldMax)
{
    // The new minimum is the slider position, with no clamp at 2150. Position 500 on 90..310 gives
    // 500..720.
    return FreqRange{double(pos), pos + (oldMax - oldMin), pos};
}

int SpectrumGeometry::SliderXFor(double freqMin)
{
    return std::clamp(wholeText(freqMin), 0, static_cast<int>(kFreqAxisLimit));
}

std::pair<double, double> SpectrumGeometry::SliderLevel(int pos, int sliderMin, int sliderMax, double oldMin,
                                                    double oldMax)
{
    // This inverts LevelSliders' position. On slider 10..25, position 20 turns 10..20 into 15..25.
    const double min = double(sliderMax) + sliderMin - pos;
    return {min, min + (oldMax - oldMin)};
}

HeaderTexts SpectrumGeometry::Header(const TMeasHeader &header)
{
    using T = TMeasHeader::Text;
    HeaderTexts h;
    // Without the fill of the fixed-width fields: they would push the house
    // number over "PLZ:" and leave gaps between the names.
    h.name = header.shownText(T::Name);
    h.date = header.shownText(T::Date);
    h.person = header.shownText(T::FirstName) + QLatin1Char(' ') + header.shownText(T::LastName);
    h.street = header.shownText(T::Street) + QStringLiteral("  ") + header.shownText(T::HouseNo);
    h.postCode = header.shownText(T::PostCode);
    h.town = header.shownText(T::Town);
    return h;
}
