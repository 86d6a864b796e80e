// Two measurement files as the comparison window takes them: added to its
// list, started, their difference drawn either way round and read out under
// the cursor. The input is the first file's length (2 bytes, little-endian,
// taken modulo the rest), then both files. Curves outside the common window,
// unsorted curves or read-outs of points that do not exist are findings.
#include "FuzzSupport.h"

#include "evaluation/core/PointComparison.h"
#include "orders/core/MeasCodes.h"

#include <algorithm>
#include <cmath>

namespace {

void checkCurve(const CompareSeries &curve, std::uint16_t lo, std::uint16_t hi)
{
    FUZZ_CHECK(curve.codes.size() == curve.tenths.size());
    FUZZ_CHECK(std::is_sorted(curve.codes.begin(), curve.codes.end()));
    for (const std::uint16_t code : curve.codes) {
        FUZZ_CHECK(code >= lo && code <= hi);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static FuzzFolder folder;
    if (size < 2) {
        return 0;
    }
    const QByteArray rest(reinterpret_cast<const char *>(data) + 2, qsizetype(size - 2));
    const qsizetype split = rest.isEmpty() ? 0 : (data[0] | (data[1] << 8)) % (rest.size() + 1);
    const QString a = folder.write(QStringLiteral("a.mwd"), rest.left(split));
    const QString b = folder.write(QStringLiteral("b.mwd"), rest.mid(split));

    // Listing them: a path already listed is not added again.
    const QVector<ListedFile> added = PointComparison::AddFiles({a}, {a, b, b});
    FUZZ_CHECK(added.size() <= 1);

    const Outcome<CompareStart> start = PointComparison::Start({a, b}, {true, true});
    if (!start) {
        return 0;
    }
    FUZZ_CHECK(start->lo <= start->hi);
    FUZZ_CHECK(start->unitIndex >= 0 && start->unitIndex < start->unitItems.size());
    checkCurve(start->curveA, start->lo, start->hi);
    checkCurve(start->curveB, start->lo, start->hi);
    FUZZ_CHECK(start->curveA.size() <= start->slotA.values.size() && start->curveB.size() <= start->slotB.values.size());
    FUZZ_CHECK(std::isfinite(start->axes.levelMax) && start->axes.freqMin <= start->axes.freqMax);

    // The same start again with the unit chosen before kept.
    const Outcome<CompareStart> again =
        PointComparison::Start({a, b}, {true, true}, start->unitItems, int(start->unitItems.size()) - 1);
    FUZZ_CHECK(again && again->unitIndex == int(start->unitItems.size()) - 1);

    for (const bool aIsBase : {true, false}) {
        const CompareDifference d = PointComparison::Difference(start->curveA, start->curveB, aIsBase);
        FUZZ_CHECK(d.difference.size() <= std::min(start->curveA.size(), start->curveB.size()));
        FUZZ_CHECK(d.anyCommon == !d.difference.isEmpty());
        FUZZ_CHECK(d.dMin <= 0 && d.dMax >= 0);
        FUZZ_CHECK(std::is_sorted(d.zeroLine.codes.begin(), d.zeroLine.codes.end()));
        const double lo = MeasCodes::frequencyMHz(start->lo);
        const double hi = MeasCodes::frequencyMHz(start->hi);
        for (const double mhz : {lo, hi, (lo + hi) / 2, lo - 1, hi + 1, -5.0, 4000.0}) {
            const CompareReadout r = PointComparison::Readout(mhz, true, start->curveA, start->curveB, d.difference);
            FUZZ_CHECK(!r.frequency || !r.frequency->isEmpty());
        }
    }
    return 0;
}
