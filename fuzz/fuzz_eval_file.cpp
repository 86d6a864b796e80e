// A measurement file as the graph and table windows take it: loaded for the
// evaluation (its plan from the standard folder), grouped into channels,
// every selection page's choice made, plotted, read out under the cursor and
// written as a table; its header turned into a stored file name. Indices
// beyond the values, numbers that are no numbers and names that could leave
// their folder are findings.
#include "FuzzSupport.h"

#include "common/TextGrid.h"
#include "download/core/StoreFileName.h"
#include "evaluation/core/EvalSelection.h"
#include "evaluation/core/SpectrumGeometry.h"
#include "evaluation/core/TableSheet.h"
#include "evaluation/core/Unit_GrapAuswertung.h"
#include "orders/core/MeasCodes.h"
#include "orders/core/Unit_MakeFileForMMC.h"

#include <cmath>

namespace {

// Each selected range must lie inside the loaded values with its first index not after its last;
// its channel may be -1 or any index into the state's channels.
void checkRanges(const TEvalState &state, const QVector<TValueRange> &selection)
{
    for (const TValueRange &r : selection) {
        FUZZ_CHECK(r.firstValue >= 0 && r.firstValue <= r.lastValue && r.lastValue < state.valueCount());
        FUZZ_CHECK(r.channel >= -1 && r.channel < state.channels.size());
    }
}

// Bounds are inclusive, so a range from 3 to 5 adds 3; ranges that overlap are counted once each.
qsizetype selectedValues(const QVector<TValueRange> &selection)
{
    qsizetype n = 0;
    for (const TValueRange &r : selection) {
        n += r.lastValue - r.firstValue + 1;
    }
    return n;
}

// One selection is taken through each consumer: plot points, envelope, axes and cursor read-outs
// for every offered unit, then the table in the stored unit and the carrier values.
void evaluate(const TEvalState &state, const SelectionInput &in)
{
    QString error;
    const QVector<TValueRange> selection = EvalSelection::GraphSelection(state, in, &error);
    // A selection that came back with values must carry no error text; an empty one may carry one.
    FUZZ_CHECK(selection.isEmpty() || error.isEmpty());
    checkRanges(state, selection);
    for (const QString &unit : state.unitItems) {
        const PlotPoints points = EvalSelection::Points(state, selection, unit);
        // The plot must hold exactly one point per selected value, so a selection of ranges 0..2
        // and 5..5 gives 4 points.
        FUZZ_CHECK(points.count() == selectedValues(selection));
        FUZZ_CHECK(std::isfinite(points.levelTop));
        const EnvelopePoints envelope = EvalSelection::Envelope(state, selection, unit);
        FUZZ_CHECK(envelope.x.size() == points.count() && std::is_sorted(envelope.x.begin(), envelope.x.end()));
        const AxisSetup axes = SpectrumGeometry::Axes(points, unit);
        FUZZ_CHECK(std::isfinite(axes.freqMin) && std::isfinite(axes.freqMax) && axes.freqMin <= axes.freqMax);
        FUZZ_CHECK(std::isfinite(axes.levelMin) && std::isfinite(axes.levelMax) && axes.levelMin < axes.levelMax);
        // The cursor is set at both axis ends, the middle and two fixed frequencies that may lie
        // outside the axes, where no read-out is also allowed.
        for (const double mhz : {axes.freqMin, (axes.freqMin + axes.freqMax) / 2, axes.freqMax, 0.0, 3300.0}) {
            if (const std::optional<CursorReadout> r = SpectrumGeometry::Readout(state, selection, mhz, unit)) {
                FUZZ_CHECK(!r->found || (r->valueIndex >= 0 && r->valueIndex < state.valueCount()));
            }
        }
    }
    // The table in the unit stored.
    TextGrid table(TableSheet::kColumns, TableSheet::kHeaderRows);
    // The header block is written first, so a built table has at least its header rows plus the
    // title rows it adds; a refused table must say why.
    TableSheet::WriteHeaderBlock(state.header, table);
    QString tableError;
    if (TableSheet::BuildTable(state, in, state.storedUnitName, table, &tableError)) {
        FUZZ_CHECK(table.rowCount() >= TableSheet::kHeaderRows + TableSheet::kTitleRowsAdded);
    } else {
        FUZZ_CHECK(!tableError.isEmpty());
    }
    // A carrier value must point into the values and into the range of the channel it names.
    for (const CarrierValue &c : EvalSelection::CarrierValues(state, in)) {
        FUZZ_CHECK(c.index >= 0 && c.index < state.valueCount());
        FUZZ_CHECK(c.index >= state.channels[c.channel].firstValue && c.index <= state.channels[c.channel].lastValue);
    }
}

// Channels must come in order without overlap: 0..3 then 4..6 passes, while 0..3 then 3..5 fails
// because the next start must be at least 4.
void checkChannels(const TEvalState &state)
{
    qsizetype next = 0;
    for (const TEvalChannel &c : state.channels) {
        FUZZ_CHECK(c.firstValue >= next && c.firstValue <= c.lastValue && c.lastValue < state.valueCount());
        next = c.lastValue + 1;
    }
}

// With every item switched on, a name accepted as safe for the folder must also have no slash, no
// zero character, no leading dot, and must end in the extension.
void checkStoredName(const TMeasHeader &header, const QString &folder)
{
    StoreFileName::Items items;
    items.fill(true);
    const QString name = StoreFileName::FileNamePart(header, items, QStringLiteral("RFP_"));
    if (StoreFileName::IsSafeFileName(name, folder)) {
        FUZZ_CHECK(!name.contains(QLatin1Char('/')) && !name.contains(QChar(0)) && !name.startsWith(QLatin1Char('.')));
        FUZZ_CHECK(name != QLatin1String("..") && name.endsWith(QLatin1String(StoreFileName::kExtension)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static FuzzProgramFolder folder;
    const QString path = folder.write(QStringLiteral("Messdaten/skmw0001.mwd"), data, size);

    const Outcome<TEvalState> loaded = TGA::loadMeasFile(path, TGA::standardPlanLookup());
    if (!loaded) {
        return 0;
    }
    const TEvalState &state = *loaded;
    // Values loaded are the smaller of the records present and the count the header announces.
    const qint64 present = MFFM::CountMeasValues(path);
    FUZZ_CHECK(state.valueCount() <= present);
    FUZZ_CHECK(state.valueCount() == std::min<qint64>(present, state.header.valueCount()));
    FUZZ_CHECK(!state.unitItems.isEmpty() && state.unitIndex >= 0 && state.unitIndex < state.unitItems.size());
    checkChannels(state);
    checkStoredName(state.header, folder.path());

    SelectionInput in;
    in.page = state.page;
    // Every channel and every frequency is ticked, so each value can be part of a selection.
    in.channelChecked = QVector<bool>(state.channels.size(), true);
    in.frequencyChecked = QVector<bool>(state.valueCount(), true);
    // The channel page's boxes: whole channels, each carrier alone, none.
    for (const int boxes : {1, 2, 4, 8, 14, 0}) {
        // The bits stand for the boxes: 1 whole channels, 2 picture or centre, 4 first sound, 8
        // second sound; 14 ticks the three carriers without whole channels, 0 ticks none.
        in.wholeChannels = boxes & 1;
        in.pictureOrCentre = boxes & 2;
        in.sound1 = boxes & 4;
        in.sound2 = boxes & 8;
        evaluate(state, in);
        // On other pages the boxes change nothing, so one pass is enough.
        if (state.page != TEvalPage::Channels) {
            break;
        }
    }
    if (state.page == TEvalPage::Scan) {
        // A part of the scan, and limits beyond the file's own.
        const double first = MeasCodes::frequencyMHz(state.header.firstFrequency());
        const double last = MeasCodes::frequencyMHz(state.header.lastFrequency());
        // The limits are tried as an inner part, wider than the file, reversed, and starting just
        // after the first frequency.
        for (const auto &[a, b] : {std::pair{first + 0.05, last - 0.05}, std::pair{first - 100, last + 100},
                                   std::pair{last, first}, std::pair{first + 0.01, last}}) {
            in.scanStart = a;
            in.scanEnd = b;
            evaluate(state, in);
        }
    }
    return 0;
}
