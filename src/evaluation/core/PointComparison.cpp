/*
 * Compares two measurement files point by point. Compare reads the first two checked files and
 * refuses them when their device or stored unit differs. It then picks the unit list, clips both
 * files to their common frequency-code window, and builds the two curves and the start axes
 * through Curves and StartAxes. Difference pairs the curves at equal codes into whole-dB
 * differences, and Readout reads all three series at a cursor frequency. A curve holds frequency
 * codes and level tenths in two index-aligned vectors sorted by code, which both find and the
 * Difference walk rely on.
 */
#include "evaluation/core/PointComparison.h"

#include "common/GermanFormat.h"
#include "orders/core/MeasCodes.h"

#include <algorithm>
#include <numeric>

namespace {

double mhzOf(std::int64_t code)
{
    // Converts a frequency code to MHz by dividing by the number of codes per MHz.
    return double(code) / MeasCodes::kCodesPerMHz;
}

// The value indices of a file sorted by frequency, equal frequencies in file
// order: files of channel orders are not ascending.
QVector<qsizetype> byFrequency(const QVector<TMeasValue> &values)
{
    QVector<qsizetype> order(values.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    const TMeasValue *v = values.constData();
    // Sorts only when the indices are not already in frequency order. The stable sort keeps
    // repeated frequencies in file order, so the curves follow the file where codes repeat.
    if (!std::is_sorted(order.cbegin(), order.cend(),
                        [v](qsizetype a, qsizetype b) { return v[a].frequency < v[b].frequency; })) {
        std::stable_sort(order.begin(), order.end(),
                         [v](qsizetype a, qsizetype b) { return v[a].frequency < v[b].frequency; });
    }
    return order;
}

// Lowest and highest frequency code of a file; nothing without a value.
std::optional<std::pair<std::uint16_t, std::uint16_t>> codeSpan(const QVector<TMeasValue> &values)
{
    // An empty file has no span, which Compare turns into the no-common-frequency refusal.
    if (values.isEmpty()) {
        return std::nullopt;
    }
    const auto [lo, hi] = std::minmax_element(values.cbegin(), values.cend(),
                                              [](const TMeasValue &a, const TMeasValue &b) {
                                                  return a.frequency < b.frequency;
                                              });
    return std::pair{lo->frequency, hi->frequency};
}

// A frequency axis over first..last; one frequency alone gets ±1 MHz, as an
// axis without a span cannot be drawn.
void frequencyAxis(AxisSetup &axes, double first, double last)
{
    if (last > first) {
        axes.freqMin = first;
        axes.freqMax = last;
    } else {
        // Example: a single frequency of 0.5 MHz gives an axis from 0 to 1.5 MHz, with the lower
        // end held at zero.
        axes.freqMin = std::max(first - 1, 0.0);
        axes.freqMax = last + 1;
    }
    // The horizontal slider is placed for half a MHz below the first frequency, whichever branch
    // set the axis.
    axes.sliderX = SpectrumGeometry::SliderXFor(first - 0.5);
}

} // namespace

double CompareSeries::xAt(qsizetype i) const
{
    return mhzOf(codes[i]);
}

QVector<double> CompareSeries::x() const
{
    // Converts the whole curve at once, codes to MHz here and tenths to dB in y. Both outputs stay
    // index-aligned with the curve.
    QVector<double> out(codes.size());
    for (qsizetype i = 0; i < codes.size(); ++i) {
        out[i] = mhzOf(codes[i]);
    }
    return out;
}

QVector<double> CompareSeries::y() const
{
    QVector<double> out(tenths.size());
    for (qsizetype i = 0; i < tenths.size(); ++i) {
        out[i] = tenths[i] / 10.0;
    }
    return out;
}

void CompareSeries::reserve(qsizetype n)
{
    // codes and tenths are parallel, one point per index, so they are always reserved and cleared
    // together.
    codes.reserve(n);
    tenths.reserve(n);
}

void CompareSeries::clear()
{
    codes.clear();
    tenths.clear();
}

qsizetype CompareSeries::find(std::int64_t code) const
{
    // The curves are sorted by frequency: the first point at `code` is the
    // lower bound.
    const auto at = std::lower_bound(codes.cbegin(), codes.cend(), code,
                                     [](std::uint16_t c, std::int64_t wanted) { return c < wanted; });
    // Returns the index of the first point with exactly `code`, else -1. A code outside the 16-bit
    // range can never match.
    return (at != codes.cend() && *at == code) ? at - codes.cbegin() : -1;
}

QString PointComparison::TooFewFilesMessage()
{
    return QStringLiteral("Es müssen mindestens 2 Messwertdateien geladen sein!!");
}

QString PointComparison::TooFewCheckedMessage()
{
    return QStringLiteral("Es müssen 2 Messpunkte ausgewählt sein!!");
}

QString PointComparison::NotReadMessage(const QString &path)
{
    return QStringLiteral("Die Messwertdatei ") + path + QStringLiteral(" konnte nicht ausgelesen werden!!");
}

QString PointComparison::DeviceMismatchMessage()
{
    return QStringLiteral("Die Messgerät - Typen der beiden ausgewählten Messpunkte stimmen nicht überein! Kein "
                          "Vergleich möglich!!");
}

QString PointComparison::UnitMismatchMessage()
{
    return QStringLiteral("Die Masseinheiten der beiden ausgewählten Messpunkte stimmen nicht überein! Kein "
                          "Vergleich möglich!!");
}

QString PointComparison::NoCommonFrequencyMessage()
{
    return QStringLiteral("Fehler: Es konnten keine gemeinsamen Frequenzen zum Vergleichen gefunden werden!!");
}

QString PointComparison::NoValuesMessage()
{
    return QStringLiteral("Es befinden sich keine Messwerte in der Graphik");
}

QString PointComparison::InfoReadMessage(const QString &path)
{
    return QStringLiteral("Abbruch: Ein Lese - Fehler ist bei der Datei ") + path + QStringLiteral(" aufgetreten!!");
}

QString PointComparison::BaseQuestion(const QString &legendA, const QString &legendB)
{
    return QStringLiteral("Soll Messpunkt ") + legendA + QStringLiteral(" die Basis sein? (Wenn Nein, dann ") + legendB
           + QStringLiteral(" )");
}

QVector<ListedFile> PointComparison::AddFiles(const QStringList &listedPaths, const QStringList &chosen,
                                              const EvalFiles::Reader &read, QVector<Failure> *unread)
{
    // A working copy: each added path joins it, so a path chosen twice is added only once.
    QStringList listed = listedPaths;
    QVector<ListedFile> added;
    for (const QString &path : chosen) {
        // Exact comparison: "*" and "?" are legal in file names here.
        if (listed.contains(path, Qt::CaseSensitive)) {
            continue;
        }
        // Each new path is read in full to get its legend name. A read failure is appended to
        // `unread` when that is given, and the path is skipped, so the other chosen paths are
        // still added.
        const Outcome<TMeasFile> info = read(path);
        if (!info) {
            if (unread) {
                unread->append(info.failure());
            }
            continue;
        }
        added.append({path, info->header.shownText(TMeasHeader::Text::Name)});
        listed.append(path);
    }
    return added;
}

QVector<ListedFile> PointComparison::AddFiles(const QStringList &listedPaths, const QStringList &chosen,
                                              QVector<Failure> *unread)
{
    return AddFiles(listedPaths, chosen, EvalFiles::standardReader(), unread);
}

std::optional<QStringList> PointComparison::UnitItems(const TMeasHeader &headerA, const QStringList &previousItems,
                                                      int previousIndex, int *selected)
{
    const int stored = headerA.storedLevelUnit();
    // Without a stored level unit there is no list, which Compare reports as not supported.
    if (!TGA::IsLevelUnit(stored)) {
        return std::nullopt;
    }
    // The ordered unit falls back to the stored one when it is not a level unit, and the list then
    // has one item. With two items the ordered unit is the default choice (index 1).
    const int ordered = TGA::IsLevelUnit(headerA.orderedLevelUnit()) ? headerA.orderedLevelUnit() : stored;
    QStringList items{TGA::LevelUnitName(stored)};
    int index = 0;
    if (ordered != stored) {
        items << TGA::LevelUnitName(ordered);
        index = 1;
    }
    // The user's choice holds for the next start of the same kind of file.
    if (items == previousItems && previousIndex >= 0 && previousIndex < items.size()) {
        index = previousIndex;
    }
    // `selected` may be null when only the list is wanted.
    if (selected) {
        *selected = index;
    }
    return items;
}

void PointComparison::Curves(const TMeasFile &a, const TMeasFile &b, std::uint16_t lo, std::uint16_t hi,
                             const QString &unitName, CompareSeries &curveA, CompareSeries &curveB,
                             double &levelTop)
{
    struct Side
    {
        const QVector<TMeasValue> &values;
        QVector<qsizetype> order;
        std::int32_t shift; // −600 tenths from "dbµV" to "dbmV"
        CompareSeries &curve;
    };
    // The shift is a level of zero converted from the file's stored unit into the shown unit.
    // Adding it to any level in tenths converts that level.
    const auto shiftOf = [&unitName](const TMeasFile &f) {
        return TGA::LevelTenths(TGA::LevelUnitName(f.header.storedLevelUnit()), unitName, 0, 0);
    };
    Side sides[] = {{a.values, byFrequency(a.values), shiftOf(a), curveA},
                    {b.values, byFrequency(b.values), shiftOf(b), curveB}};
    // Each curve is written through plain pointers into room for every
    // value and cut to what it took: two scans of 40 000 values each cost
    // their values, not an append call apiece.
    struct Fill
    {
        std::uint16_t *codes;
        std::int32_t *tenths;
        qsizetype used = 0;
    };
    Fill fills[2];
    for (int k = 0; k < 2; ++k) {
        CompareSeries &c = sides[k].curve;
        // Each curve is first sized for all of its file's values, since any of them may fall
        // inside lo..hi.
        c.codes.resize(sides[k].values.size());
        c.tenths.resize(sides[k].values.size());
        fills[k] = Fill{c.codes.data(), c.tenths.data()};
    }
    // A level raises the top only when it exceeds the current top, and the top then sits 4 dB
    // above that level. Example: levels 50, 52 and 56 dB give 54, then no change, then 60. Levels
    // all at or below zero leave the top at 0.
    levelTop = 0;
    const qsizetype n = std::max(a.values.size(), b.values.size());
    // Walks both files' frequency orders side by side. A file that has run out is skipped, and
    // values outside lo..hi are dropped, so each curve stays sorted by code.
    for (qsizetype i = 0; i < n; ++i) {
        for (int k = 0; k < 2; ++k) {
            const Side &s = sides[k];
            if (i >= s.order.size()) {
                continue;
            }
            const TMeasValue &v = s.values[s.order[i]];
            if (v.frequency < lo || v.frequency > hi) {
                continue;
            }
            Fill &f = fills[k];
            // Level in tenths of the shown unit: the stored level plus its offset plus the unit
            // shift.
            const std::int32_t t = std::int32_t(v.level) + v.levelOffset + s.shift;
            f.codes[f.used] = v.frequency;
            f.tenths[f.used] = t;
            ++f.used;
            const double level = t / 10.0;
            if (level > levelTop) {
                levelTop = level + 4;
            }
        }
    }
    for (int k = 0; k < 2; ++k) {
        // Each curve is cut to the points it took.
        sides[k].curve.codes.resize(fills[k].used);
        sides[k].curve.tenths.resize(fills[k].used);
    }
}

AxisSetup PointComparison::StartAxes(std::uint16_t lo, std::uint16_t hi, double levelTop, const QString &unitName)
{
    AxisSetup axes;
    frequencyAxis(axes, mhzOf(lo), mhzOf(hi));
    // Example: a level top of 64 in a unit other than dbmV gives a level axis from 0 to 69; in
    // dbmV it starts at -65.
    axes.levelMin = unitName == TGA::LevelUnitName(TLevelUnit::DbMilliVolt) ? -65 : 0;
    axes.levelMax = levelTop + 5;
    SpectrumGeometry::LevelSliders(axes, axes.levelMin, axes.levelMax);
    return axes;
}

Outcome<CompareStart> PointComparison::Compare(const QStringList &paths, const QVector<bool> &checked,
                                               const EvalFiles::Reader &read, const QStringList &previousUnits,
                                               int previousUnitIndex)
{
    using Kind = Failure::Kind;
    // Refusals come in a fixed order: too few files, too few checked, unreadable file, device
    // mismatch, unit mismatch, unsupported unit, then no common window.
    if (paths.size() < 2) {
        return Failure::make(Kind::Refused, QString(), TooFewFilesMessage());
    }
    QVector<qsizetype> picked;
    // Takes the first two checked rows, scanning only as far as both lists reach. Any further
    // checks are ignored.
    for (qsizetype i = 0; i < paths.size() && i < checked.size() && picked.size() < 2; ++i) {
        if (checked[i]) {
            picked.append(i);
        }
    }
    if (picked.size() < 2) {
        return Failure::make(Kind::Refused, QString(), TooFewCheckedMessage());
    }
    CompareStart s;
    s.pathA = paths[picked[0]];
    s.pathB = paths[picked[1]];
    // A is read before B, and the first unreadable file ends the comparison with the reader's own
    // failure attached to the not-read message.
    for (const auto &[path, slot] : {std::pair{s.pathA, &s.slotA}, std::pair{s.pathB, &s.slotB}}) {
        Outcome<TMeasFile> file = read(path);
        if (!file) {
            return Failure::make(file.failure().kind, path, NotReadMessage(path)).after(file.failure());
        }
        *slot = std::move(*file);
    }
    const TMeasHeader &ha = s.slotA.header;
    const TMeasHeader &hb = s.slotB.header;
    // A device or unit mismatch is refused against B's path.
    if (ha.deviceCode() != hb.deviceCode()) {
        return Failure::make(Kind::Refused, s.pathB, DeviceMismatchMessage());
    }
    if (ha.storedLevelUnit() != hb.storedLevelUnit()) {
        return Failure::make(Kind::Refused, s.pathB, UnitMismatchMessage());
    }
    const std::optional<QStringList> units = UnitItems(ha, previousUnits, previousUnitIndex, &s.unitIndex);
    if (!units) {
        return Failure::make(Kind::Malformed, s.pathA, TGA::NotSupportedMessage());
    }
    // The common window: from the larger lowest to the smaller highest code.
    const auto spanA = codeSpan(s.slotA.values);
    const auto spanB = codeSpan(s.slotB.values);
    // Example: A spans codes 100 to 500 and B 300 to 900, so the window is 300 to 500. Had A ended
    // at 200, 300 > 200 would refuse the comparison.
    if (!spanA || !spanB || std::max(spanA->first, spanB->first) > std::min(spanA->second, spanB->second)) {
        return Failure::make(Kind::Refused, QString(), NoCommonFrequencyMessage());
    }
    s.lo = std::max(spanA->first, spanB->first);
    s.hi = std::min(spanA->second, spanB->second);
    s.unitItems = *units;
    s.unitName = s.unitItems.value(s.unitIndex);
    s.legendA = ha.shownText(TMeasHeader::Text::Name);
    s.legendB = hb.shownText(TMeasHeader::Text::Name);
    Curves(s.slotA, s.slotB, s.lo, s.hi, s.unitName, s.curveA, s.curveB, s.levelTop);
    s.axes = StartAxes(s.lo, s.hi, s.levelTop, s.unitName);
    return s;
}

Outcome<CompareStart> PointComparison::Start(const QStringList &paths, const QVector<bool> &checked,
                                             const QStringList &previousUnits, int previousUnitIndex)
{
    return Compare(paths, checked, EvalFiles::standardReader(), previousUnits, previousUnitIndex);
}

CompareDifference PointComparison::Difference(const CompareSeries &a, const CompareSeries &b, bool aIsBase)
{
    CompareDifference d;
    // The difference has at most as many points as the shorter curve. The zero line gets two more,
    // for its ends at code 0 and at the band end.
    const qsizetype most = std::min(a.size(), b.size());
    d.difference.reserve(most);
    d.zeroLine.reserve(most + 2);
    d.zeroLine.append(0, 0);
    qsizetype i = 0, j = 0;
    // Both curves are sorted by code, so the walk advances the side with the smaller code and
    // pairs only equal codes; unpaired points add nothing.
    while (i < a.size() && j < b.size()) {
        if (a.codes[i] == b.codes[j]) {
            // Whole dB, halves to even, from the exact tenths.
            const auto whole = [](std::int32_t tenths) { return GermanFormat::divRoundHalfEven(tenths, 10); };
            const qint64 la = whole(a.tenths[i]);
            const qint64 lb = whole(b.tenths[j]);
            // The sign follows the base: base minus other. It is stored as tenths of whole dB, so
            // the series keeps the curves' scale. Example: A at 125 tenths and B at 118 both round
            // to 12, giving a difference of 0.
            const int diff = int(aIsBase ? la - lb : lb - la);
            d.zeroLine.append(a.codes[i], 0);
            d.difference.append(a.codes[i], diff * 10);
            d.dMax = std::max(d.dMax, diff);
            d.dMin = std::min(d.dMin, diff);
            d.anyCommon = true;
            ++i;
            ++j;
        } else if (a.codes[i] > b.codes[j]) {
            ++j;
        } else {
            ++i;
        }
    }
    if (!a.isEmpty()) {
        // The frequency axis runs over A's first and last point, whether or not those points are
        // common. With an empty A the axis keeps its defaults.
        frequencyAxis(d.axes, a.xAt(0), a.xAt(a.size() - 1));
    }
    // Example: differences from -4 to 6 dB give an axis from -7 to 9 and sliders from -9 to 11.
    d.axes.levelMin = d.dMin - 3;
    d.axes.levelMax = d.dMax + 3;
    SpectrumGeometry::LevelSliders(d.axes, d.dMin - 5, d.dMax + 5);
    // The zero line spans the whole band, or further when the values do.
    const double lastCommon = d.anyCommon ? d.difference.xAt(d.difference.size() - 1) : 0;
    const double end = std::max(kZeroLineEnd, lastCommon);
    // The end in MHz is turned into a code, rounded half to even.
    d.zeroLine.append(std::uint16_t(GermanFormat::roundHalfEven(end * MeasCodes::kCodesPerMHz)), 0);
    return d;
}

CompareReadout PointComparison::Readout(double mhz, bool hasLegend, const CompareSeries &line1,
                                        const CompareSeries &line2, const CompareSeries &difference)
{
    CompareReadout r;
    // The cursor frequency is rounded to the nearest code, so levels show only at points whose
    // code matches it exactly.
    const std::int64_t t = GermanFormat::roundHalfEven(mhz * MeasCodes::kCodesPerMHz);
    if (hasLegend) {
        r.frequency = GermanFormat::fixed(mhzOf(t), 2);
    }
    // A series without a point at that code gives no value, which differs from the no-value text
    // used for an empty series.
    const auto levelAt = [t](const CompareSeries &s) -> std::optional<QString> {
        const qsizetype i = s.find(t);
        if (i < 0) {
            return std::nullopt;
        }
        return GermanFormat::fixed(s.yAt(i), 0);
    };
    if (difference.isEmpty()) {
        r.difference = SpectrumGeometry::NoValueText();
    } else {
        r.difference = levelAt(difference);
    }
    // Both levels depend on line1 alone: when it is empty, both show the no-value text even if
    // line2 has points.
    if (line1.isEmpty()) {
        r.levelA = SpectrumGeometry::NoValueText();
        r.levelB = SpectrumGeometry::NoValueText();
    } else {
        r.levelA = levelAt(line1);
        r.levelB = levelAt(line2);
    }
    return r;
}

std::optional<LegendBoxLayout> PointComparison::LegendBox(const QVector<int> &textWidths, int barHeight,
                                                          const QRect &plotArea)
{
    LegendBoxLayout l;
    // Example: text widths 40 and 60 with a bar height of 12 give h 14, a box 89 wide and 28 high.
    // In a plot area at (10,10) sized 400×300, the box starts at x 315, y 16. The sample starts at
    // 317 and is 22 wide, and the text starts at 341.
    const int h = barHeight + 2;
    const int widest = textWidths.isEmpty() ? 0 : *std::max_element(textWidths.cbegin(), textWidths.cend());
    const int width = widest + h + h / 2 + 8;
    const int height = h * int(textWidths.size());
    const int right = plotArea.x() + plotArea.width() - 6;
    const int top = plotArea.y() + 6;
    l.box = QRect(right - width, top, width, height);
    // No layout when the box would reach more than 2 pixels past the plot's left edge or below its
    // bottom.
    if (l.box.x() < plotArea.x() - 2 || top + height > plotArea.y() + plotArea.height() + 2) {
        return std::nullopt;
    }
    l.lineHeight = h;
    l.sampleLeft = l.box.x() + 2;
    l.sampleWidth = h + h / 2 + 1;
    l.textLeft = l.sampleLeft + l.sampleWidth + 2;
    return l;
}

std::pair<double, double> PointComparison::Spinner(bool up, double min, double max)
{
    // Up widens by 1 at each end. Down narrows by 1 at each end above a span of 2, and by 0.1 for
    // a span strictly between 1 and 2, so 1.5 becomes 1.3. A span of exactly 2, or of 1 or less,
    // stays unchanged.
    if (up) {
        return {min - 1, max + 1};
    }
    const double span = max - min;
    if (span > 2) {
        return {min + 1, max - 1};
    }
    if (span > 1 && span < 2) {
        return {min + 0.1, max - 0.1};
    }
    return {min, max};
}
