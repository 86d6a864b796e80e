// "Start Anzeige" of the graph and the table window as numbers and texts:
// selections, plot points, axes, cursor, zoom, spinner, sliders, the table
// part and the header block, on measurement files written by the card file
// writer and loaded as a window loads them.
#include "evaluation/core/EvalSelection.h"
#include "evaluation/core/SpectrumGeometry.h"
#include "evaluation/core/TableSheet.h"

#include "common/GermanFormat.h"
#include "common/TextGrid.h"

#include "support/EvalFixtures.h"
#include "support/TestFolder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace EvalFixtures;

namespace {

// Unit texts handed to Points, Axes, Readout and BuildTable. The axes test also compares them with
// == to set the head's unit codes, and the tables print them in their unit row, so the exact
// spelling matters.
const QString uV = QStringLiteral("dbµV");
const QString uVm = QStringLiteral("dbµV/m");
const QString mV = QStringLiteral("dbmV");

class EvalView : public ::testing::Test
{
protected:
    // Writes klein.dat before any test body runs, so a head that names klein.dat refers to a file
    // that exists in this test's folder.
    EvalView() { writePlan(folder.file(QStringLiteral("Kanaleinteilung/klein.dat")), smallPlan()); }

    // Writes the file and loads it as a window does.
    TEvalState loaded(const Head &h, const QVector<Value> &vals)
    {
        // The counter gives every write in one test its own name (t1.mwd, t2.mwd, …). A test that
        // loads inside a loop therefore keeps its earlier files apart.
        const QString path = folder.file(QStringLiteral("Messdaten/t%1.mwd").arg(++files));
        write(path, h, vals);
        return load(path);
    }
    TEvalState load(const QString &path)
    {
        const Outcome<TEvalState> s = TGA::loadMeasFile(path, TGA::standardPlanLookup());
        // A failed load records its failure text, but the test goes on with a default-constructed
        // TEvalState. Its later expectations then fail as well.
        EXPECT_TRUE(s) << (s ? std::string() : s.failure().text.toStdString());
        return s ? *s : TEvalState();
    }
    TEvalState singleValues(const QVector<Value> &vals) { return loaded(Head{}, vals); }
    TEvalState withPlan(const QVector<Value> &vals)
    {
        Head h;
        h.plan = QStringLiteral("klein.dat");
        return loaded(h, vals);
    }
    // first and last are frequency codes of 0,05 MHz each (9400 is 470,00), and raster is the step
    // in codes. The value count is (last − first) / raster + 1, so 9400..9420 by 5 gives 5.
    TEvalState scan(std::uint16_t first, std::uint16_t last, std::uint16_t raster)
    {
        const QString path = folder.file(QStringLiteral("Messdaten/t%1.mwd").arg(++files));
        writeScan(path, first, last, raster);
        return load(path);
    }
    // Sets one check per value, all of them on. Callers clear single entries to leave values out.
    static SelectionInput allFrequencies(const TEvalState &s)
    {
        SelectionInput in;
        in.page = TEvalPage::Frequencies;
        in.frequencyChecked = QVector<bool>(s.valueCount(), true);
        return in;
    }
    // Checks every channel of the state; callers overwrite channelChecked when only some channels
    // are wanted. The four flags stand for the boxes for whole channels, picture or centre
    // carrier, sound carrier 1 and sound carrier 2.
    static SelectionInput channels(const TEvalState &s, bool whole, bool picture, bool s1, bool s2)
    {
        SelectionInput in;
        in.page = TEvalPage::Channels;
        in.channelChecked = QVector<bool>(s.channels.size(), true);
        in.wholeChannels = whole;
        in.pictureOrCentre = picture;
        in.sound1 = s1;
        in.sound2 = s2;
        return in;
    }

    TestFolder folder;
    int files = 0;
};

// E21 (analog, picture 471,25, sound 476,75 and 477,00), DVB-T K21 (digital,
// centre 474,00), K23 (digital without centre frequency), a value outside.
QVector<Value> planValues()
{
    // Each value is a frequency in MHz, a level in dB, a level offset in dB and a fourth number.
    // Plotted and read-out levels include the offset, so 60 with −3 gives 57. The expected ranges
    // below refer to these values by their indices 0 to 7.
    return {{471.25, 60, -3, 1}, {474.00, 50, -3, 1}, {476.75, 55, -3, 1}, {477.00, 52, -3, 1},
            {470.00, 40, 1, 2},  {474.00, 45, 1, 2},  {488.00, 30, 0, 4},  {600.00, 20, 0, 9}};
}

} // namespace

TEST_F(EvalView, GraphSelectionPerPage)
{
    const TEvalState p = withPlan(planValues());
    ASSERT_EQ(p.channels.size(), 4); // E21, DVB-T K21, K23, NONE0
    QString error;
    // Each range is {first value, last value, channel}. On the Channels page the third number is
    // the channel's position in p.channels (E21 is 0, NONE0 is 3); on the other pages it is −1.
    // Whole channels give one span per channel, carriers give one-value ranges, and K23 has no
    // centre frequency, so it yields nothing for picture/centre.
    const struct {
        const char *what;
        SelectionInput in;
        QVector<TValueRange> ranges;
    } cases[] = {
        {"whole channels", channels(p, true, false, false, false), {{0, 3, 0}, {4, 5, 1}, {6, 6, 2}, {7, 7, 3}}},
        {"picture/centre", channels(p, false, true, false, false), {{0, 0, 0}, {5, 5, 1}}},
        {"all carriers", channels(p, false, true, true, true), {{0, 0, 0}, {2, 2, 0}, {3, 3, 0}, {5, 5, 1}}},
        {"digital ignores sound boxes", [&] {
             SelectionInput in = channels(p, false, false, true, false);
             // Only the digital K21 is checked, with just sound 1. It has no sound carrier, so the
             // selection is empty, yet no error is set.
             in.channelChecked = {false, true, false, false};
             return in;
         }(), {}},
        {"only checked items", [&] {
             SelectionInput in = channels(p, true, false, false, false);
             // With K21 and NONE0 checked, E21 and K23 are skipped. Only values 4..5 and 7 remain,
             // still tagged with channels 1 and 3.
             in.channelChecked = {false, true, false, true};
             return in;
         }(), {{4, 5, 1}, {7, 7, 3}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared each round so that a message left by an earlier case cannot make this case's
        // empty-error check fail.
        error.clear();
        EXPECT_EQ(EvalSelection::GraphSelection(p, c.in, &error), c.ranges);
        EXPECT_TRUE(error.isEmpty());
    }
    // Only names checked: refused.
    EXPECT_TRUE(EvalSelection::GraphSelection(p, channels(p, false, false, false, false), &error).isEmpty());
    // The refusal depends on the boxes, not on an empty result. The digital case above also
    // selects nothing but leaves error empty.
    EXPECT_EQ(error, QStringLiteral("Fehler: Sie haben keine Frequenz ausgewählt!!"));

    // A digital channel with carriers: only its centre value, on the red series.
    SelectionInput dvb = channels(p, false, true, true, true);
    dvb.channelChecked = {false, true, false, false};
    const auto sel = EvalSelection::GraphSelection(p, dvb, &error);
    // Points splits the selected values into analog and digital x/y lists by the kind of their
    // channel. Each level is given in the requested unit with its offset included.
    const PlotPoints pts = EvalSelection::Points(p, sel, uV);
    EXPECT_TRUE(pts.anaX.isEmpty());
    EXPECT_EQ(pts.digiX, QVector<double>{474.0});
    EXPECT_EQ(pts.digiY, QVector<double>{46}); // 45 dB + 1 dB offset

    // Frequency page: checked items are values.
    const TEvalState f = singleValues({{470, 60}, {474, 61}, {478, 62}});
    SelectionInput in = allFrequencies(f);
    in.frequencyChecked[1] = false;
    // Index 1 is unchecked, so values 0 and 2 come back as two single ranges. Each carries −1
    // because this page has no channels.
    EXPECT_EQ(EvalSelection::GraphSelection(f, in, &error), (QVector<TValueRange>{{0, 0, -1}, {2, 2, -1}}));
}

TEST_F(EvalView, ScanSelectionChecksAndClamps)
{
    const TEvalState s = scan(9400, 9420, 5); // 470,00 .. 471,00 by 0,25: five values
    ASSERT_EQ(s.valueCount(), 5);
    // A null optional stands for an empty edit. Edits must lie on 0,05 MHz steps, so 470,03 and
    // 470,77 are refused. Accepted edits become value indices by (f − 470,00) / 0,25, rounded:
    // 470,05 gives 0,2 → 0. Edits outside the scan are clamped to the values present rather than
    // refused.
    const struct {
        std::optional<double> a, b;
        QString error;
        QVector<TValueRange> ranges;
    } cases[] = {
        {470.03, 471.0, EvalSelection::StartDecimalMessage(), {}},
        {470.05, 471.0, QString(), {{0, 4, -1}}},   // index 0,2 rounds to 0
        {470.5, 470.55, QString(), {{2, 2, -1}}},   // 2,2 → 2 (halves to even at 2,5 would be 2)
        {470.0, 470.77, EvalSelection::EndDecimalMessage(), {}},
        {470.5, 470.25, EvalSelection::EndBelowStartMessage(), {}},
        {470.5, 470.5, QString(), {{2, 2, -1}}},    // a = b accepted
        {400.0, 900.0, QString(), {{0, 4, -1}}},    // clamped to the values present
        {std::nullopt, std::nullopt, QString(), {{0, 4, -1}}}, // empty edits: the scan's limits
        {470.25, std::nullopt, QString(), {{1, 4, -1}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a.value_or(-1) << ".." << c.b.value_or(-1));
        SelectionInput in;
        in.page = TEvalPage::Scan;
        in.scanStart = c.a;
        in.scanEnd = c.b;
        QString error;
        EXPECT_EQ(EvalSelection::GraphSelection(s, in, &error), c.ranges);
        EXPECT_EQ(error, c.error);
    }
    // Halves to even: 470,125 MHz would be index 0,5 → 0; 470,375 → 1,5 → 2.
    EXPECT_EQ(EvalSelection::ScanRange(s, 470.125, 470.375), (TValueRange{0, 2, -1}));
}

TEST_F(EvalView, AxesAfterStartAnzeige)
{
    // The expected frequency limits add 5 % of the span on each side: 470..478 gives 469,6..478,4.
    // A single value gets ±1 MHz, and a zero frequency is not taken as the lowest. The lower limit
    // never drops below 0, and without points the axis runs 0..2150. sliderX is the lower limit
    // rounded down.
    const struct {
        const char *what;
        QVector<Value> vals;
        QString unit;
        // The expected level bottoms are 10 for dBµV, 5 for dBµV/m and −70 for dBmV. In the dBµV
        // and dBµV/m cases the top is the first point's level plus 9, not the highest level: 60
        // then 62 gives 69. With only unmeasured zero levels the top is the bottom plus 10.
        double freqMin, freqMax, levelMin, levelMax;
        int sliderX;
    } cases[] = {
        {"three frequencies", {{470, 62}, {474, 60}, {478, 50}}, uV, 469.6, 478.4, 10, 71, 469},
        {"60 then 62", {{470, 60}, {474, 62}}, uV, 469.8, 474.2, 10, 69, 469},
        {"62 then 60", {{470, 62}, {474, 60}}, uV, 469.8, 474.2, 10, 71, 469},
        {"61,5 alone", {{470, 61.5}}, uV, 469, 471, 10, 70.5, 469},
        {"dbmV negative", {{470, 50}, {474, 40}}, mV, 469.8, 474.2, -70, 5, 469},
        {"dbµV/m", {{470, 50}}, uVm, 469, 471, 5, 59, 469},
        {"unmeasured", {{470, 0}, {478, 0}}, uV, 469.6, 478.4, 10, 20, 469},
        {"unmeasured dbµV/m", {{470, 0}}, uVm, 469, 471, 5, 15, 469},
        {"zero frequency ignored as lowest", {{0, 50}, {100, 50}, {200, 50}}, uV, 95, 205, 10, 59, 95},
        {"low band not below 0", {{0.5, 50}, {100, 50}}, uV, 0, 104.975, 10, 59, 0},
        {"nothing", {}, uV, 0, 2150, 10, 20, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Head h;
        // ordered becomes 3 for dBmV and 1 otherwise, and is then overwritten with 2 for dBµV/m.
        // That unit also gets stored 2; every other unit keeps stored 1.
        h.ordered = c.unit == mV ? 3 : 1;
        h.stored = c.unit == uVm ? 2 : 1;
        h.ordered = c.unit == uVm ? 2 : h.ordered;
        const TEvalState s = loaded(h, c.vals);
        const auto sel = EvalSelection::GraphSelection(s, allFrequencies(s), nullptr);
        const PlotPoints pts = EvalSelection::Points(s, sel, c.unit);
        // Every written value yields a point, including those with level 0 or frequency 0.
        EXPECT_EQ(pts.count(), c.vals.size());
        const AxisSetup a = SpectrumGeometry::Axes(pts, c.unit);
        EXPECT_NEAR(a.freqMin, c.freqMin, 1e-9);
        EXPECT_NEAR(a.freqMax, c.freqMax, 1e-9);
        EXPECT_DOUBLE_EQ(a.levelMin, c.levelMin);
        EXPECT_NEAR(a.levelMax, c.levelMax, 1e-9);
        EXPECT_EQ(a.sliderX, c.sliderX);
        // The slider limits are the level limits rounded half away from zero (70,5 gives 71). The
        // level slider starts at its top.
        EXPECT_EQ(a.levelSliderMin, GermanFormat::roundHalfAway(c.levelMin));
        EXPECT_EQ(a.levelSliderMax, GermanFormat::roundHalfAway(c.levelMax));
        EXPECT_EQ(a.levelSliderPos, a.levelSliderMax);
    }
    // µW/m^2 gets none of the three fixed bottoms and reads 0.
    EXPECT_EQ(SpectrumGeometry::LevelBottom(QStringLiteral("µW/m^2")), 0);
}

TEST_F(EvalView, EnvelopeJoinsThePointsByFrequency)
{
    // The plan order puts the digital K21 after E21's values above 474.
    const TEvalState p = withPlan(planValues());
    const auto sel = EvalSelection::GraphSelection(p, channels(p, true, false, false, false), nullptr);
    // The whole-channel selection holds E21's values 0..3, then K21's 4..5, K23's 6 and NONE0's 7.
    // Envelope reorders them by frequency, so K21's 470,00 comes first.
    const EnvelopePoints e = EvalSelection::Envelope(p, sel, uV);
    EXPECT_EQ(e.x, (QVector<double>{470, 471.25, 474, 474, 476.75, 477, 488, 600}));
    // Equal frequencies keep their selection order: E21's 474 (47 dB) first.
    EXPECT_DOUBLE_EQ(e.y[2], 47.0);
    // 47 is E21's 474,00 value (50 − 3) and 46 is K21's (45 + 1). A sort that is not stable could
    // swap them.
    EXPECT_DOUBLE_EQ(e.y[3], 46.0);
    // NONE0's 600,00 value joins the analog E21 carriers, while K21 and K23 give the digital
    // points.
    const PlotPoints pts = EvalSelection::Points(p, sel, mV);
    EXPECT_EQ(pts.anaX, (QVector<double>{471.25, 474, 476.75, 477, 600}));
    EXPECT_EQ(pts.digiX, (QVector<double>{470, 474, 488}));
    // dBmV is dBµV minus 60, so 60 dB with a −3 offset plots at −3.
    EXPECT_DOUBLE_EQ(pts.anaY[0], 60 - 3 - 60);
}

TEST(SpectrumGeometryCursor, SnapsToTheRaster)
{
    // SnapText rounds to the nearest multiple of 0,05 MHz and writes it with a comma and two
    // decimals: 470,1449 → 470,15 and 469,99 → 470,00. SnapCode reads that text back as a count of
    // 0,05 MHz steps, so 470,15 gives 9403.
    const struct {
        double f;
        const char *snapped;
        std::int64_t code;
    } cases[] = {
        {470.12, "470,10", 9402}, {470.13, "470,15", 9403}, {470.18, "470,20", 9404}, {470.17, "470,15", 9403},
        {470.155, "470,15", 9403}, {470.1449, "470,15", 9403}, {470.0, "470,00", 9400}, {469.99, "470,00", 9400},
        {470.22, "470,20", 9404}, {470.26, "470,25", 9405},
    };
    for (const auto &c : cases) {
        const QString s = SpectrumGeometry::SnapText(c.f);
        EXPECT_EQ(s, QLatin1String(c.snapped)) << c.f;
        EXPECT_EQ(SpectrumGeometry::SnapCode(s), c.code) << c.f;
    }
}

TEST_F(EvalView, CursorReadout)
{
    // The cursor is snapped first (470,12 → 470,10, code 9402), then the next value above it is
    // looked for. 471,00 lies 18 codes up and is found; 471,15 lies 21 codes up and is not. In
    // that case the snapped frequency is shown with ## as the level.
    const struct {
        const char *what;
        double next;
        double at;
        QString freq, level;
        bool found;
    } cases[] = {
        {"next 471,00 is 18 codes above", 471.0, 470.12, "471,00", "61", true},
        {"next 471,15 is 21 codes above", 471.15, 470.12, "470,10", "##", false},
        {"exact", 471.0, 470.99, "471,00", "61", true},
        {"beyond the last value", 471.0, 475.0, "475,00", "##", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TEvalState s = singleValues({{469.0, 50}, {c.next, 61}});
        const auto sel = EvalSelection::GraphSelection(s, allFrequencies(s), nullptr);
        const auto r = SpectrumGeometry::Readout(s, sel, c.at, uV);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->frequency, c.freq);
        EXPECT_EQ(r->level, c.level);
        // Without a plan the state has no channels, so every case reads ## as the channel.
        EXPECT_EQ(r->channel, QStringLiteral("##"));
        EXPECT_EQ(r->found, c.found);
    }
    // Nothing selected: the edits keep their texts.
    const TEvalState s = singleValues({{470, 50}});
    // An empty selection yields no readout at all, rather than one filled with ##.
    EXPECT_FALSE(SpectrumGeometry::Readout(s, {}, 470, uV));
    // The unit switch applies at once: 700 − 30 tenths are 67 dBµV, 7 dBmV.
    const TEvalState u = singleValues({{470, 70, -3}});
    const auto one = QVector<TValueRange>{{0, 0, -1}};
    EXPECT_EQ(SpectrumGeometry::Readout(u, one, 470, uV)->level, QStringLiteral("67"));
    EXPECT_EQ(SpectrumGeometry::Readout(u, one, 470, mV)->level, QStringLiteral("7"));
}

TEST_F(EvalView, CursorOnCarriersOfAnalogAndDigitalChannelsOfTheSameBand)
{
    // Carriers of E21 (471,25, 476,75, 477,00) come before DVB-T K21's centre
    // 474,00 in selection order: the value at 474,00 is still found.
    const TEvalState p = withPlan(planValues());
    // Picture/centre with both sound carriers selects values 0, 2, 3 and 5. E21's own 474,00 value
    // at index 1 is left out, so only K21 holds that frequency.
    const auto sel = EvalSelection::GraphSelection(p, channels(p, false, true, true, true), nullptr);
    // 473,5 snaps to code 9470 and finds 474,00 ten codes up; 476,0 finds 476,75 fifteen codes up.
    // The levels include the offsets: 60 − 3 = 57 and 45 + 1 = 46. Near 480,00 the next value,
    // K23's 488,00, is not in this selection, so nothing is found.
    const struct {
        double at;
        const char *channel, *freq, *level;
    } cases[] = {
        {474.00, "DVB-T K21", "474,00", "46"},
        {473.5, "DVB-T K21", "474,00", "46"},
        {471.26, "E21", "471,25", "57"},
        {476.0, "E21", "476,75", "52"},
        {477.0, "E21", "477,00", "49"},
        {480.0, "##", "480,00", "##"},
    };
    for (const auto &c : cases) {
        const auto r = SpectrumGeometry::Readout(p, sel, c.at, uV);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->channel, QLatin1String(c.channel)) << c.at;
        EXPECT_EQ(r->frequency, QLatin1String(c.freq)) << c.at;
        EXPECT_EQ(r->level, QLatin1String(c.level)) << c.at;
    }
    // The first value of that code in selection order wins.
    const auto whole = EvalSelection::GraphSelection(p, channels(p, true, false, false, false), nullptr);
    // With whole channels, E21's 474,00 at index 1 comes before K21's 474,00 in the selection, so
    // E21 is named.
    EXPECT_EQ(SpectrumGeometry::Readout(p, whole, 474, uV)->channel, QStringLiteral("E21"));
}

TEST(SpectrumGeometryZoom, ByClickingTheCursorLine)
{
    using Z = SpectrumGeometry::ZoomMode;
    // In divides the span by the factor around the cursor: 400..600 by 2 at 500 gives 450..550.
    // Results are cut to 0..2150 without moving the window, so 2100 in 8 gives 1965,625..2234,375,
    // which becomes 1965,63..2150. Limits are rounded to two decimals, and the slider takes the
    // lower limit rounded to a whole number. Out grows the span around the middle of the current
    // range. None centres the old span on the cursor and cuts nothing.
    const struct {
        const char *what;
        Z mode;
        const char *factor;
        double min, max;
        const char *cursor;
        std::optional<FreqRange> result;
    } cases[] = {
        {"in 2", Z::In, "2", 400, 600, "500,00", FreqRange{450, 550, 450}},
        {"out 2", Z::Out, "2", 450, 550, "500,00", FreqRange{425, 575, 425}},
        {"out ignores the cursor", Z::Out, "2", 450, 550, "100,00", FreqRange{425, 575, 425}},
        {"in 8 at the top", Z::In, "8", 0, 2150, "2100,00", FreqRange{1965.63, 2150, 1966}},
        {"in 4 at the bottom", Z::In, "4", 0, 800, "50,00", FreqRange{0, 150, 0}},
        {"in 6", Z::In, "6", 400, 640, "500,00", FreqRange{480, 520, 480}},
        {"out 8 at both ends", Z::Out, "8", 0, 2150, "10,00", FreqRange{0, 2150, 0}},
        {"neither: centred, no limits", Z::None, "2", 0, 100, "20,00", FreqRange{-30, 70, 0}},
        {"two decimals", Z::In, "6", 0, 100, "470,05", FreqRange{461.72, 478.38, 462}},
        {"read-out without number", Z::In, "2", 400, 600, "##", std::nullopt},
        {"factor not an item", Z::In, "3", 400, 600, "500,00", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The factor arrives as combo text and the cursor as readout text. A ## readout or a
        // refused factor such as 3 gives no result.
        const auto r = SpectrumGeometry::Zoom(c.mode, QLatin1String(c.factor), c.min, c.max, QLatin1String(c.cursor));
        ASSERT_EQ(r.has_value(), c.result.has_value());
        if (r) {
            EXPECT_DOUBLE_EQ(r->min, c.result->min);
            EXPECT_DOUBLE_EQ(r->max, c.result->max);
            EXPECT_EQ(r->sliderX, c.result->sliderX);
        }
    }
}

TEST(SpectrumGeometrySpinnerAndSliders, KeepTheirSpans)
{
    const struct {
        double min, max, down;
    } cases[] = {{10, 70, 69}, {10, 12, 12}, {10, 11.5, 11.4}, {10, 11, 11}, {10, 10.5, 10.5}, {10, 12.5, 11.5}};
    // SpinnerDown lowers the top by 1 where the span stays wide enough: 70 → 69 and 12,5 → 11,5.
    // It keeps 12, 11 and 10,5, and takes 11,5 only to 11,4. SpinnerUp adds 1 in every case here.
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(SpectrumGeometry::SpinnerDown(c.min, c.max), c.down) << c.min << ".." << c.max;
        EXPECT_DOUBLE_EQ(SpectrumGeometry::SpinnerUp(c.min, c.max), c.max + 1);
    }
    // SliderX moves the window to start at the slider value and keeps its width. 469,6..478,4 is
    // 8,8 MHz wide, so 300 gives 300..308,8.
    const FreqRange x = SpectrumGeometry::SliderX(300, 469.6, 478.4);
    EXPECT_EQ(x.min, 300);
    EXPECT_NEAR(x.max, 308.8, 1e-9);
    EXPECT_EQ(x.sliderX, 300);
    // The expected limits are 10..71 raised by 21, the distance of 50 below the top of 71. The
    // span of 61 is kept.
    const auto [lo, hi] = SpectrumGeometry::SliderLevel(50, 10, 71, 10, 71);
    EXPECT_DOUBLE_EQ(lo, 31);
    EXPECT_DOUBLE_EQ(hi, 92);
    // SliderXFor gives the whole number below 469,1 and clamps to 0..2150.
    EXPECT_EQ(SpectrumGeometry::SliderXFor(469.1), 469);
    EXPECT_EQ(SpectrumGeometry::SliderXFor(-5), 0);
    EXPECT_EQ(SpectrumGeometry::SliderXFor(3000), 2150);
}

// The header texts without the fill of their fixed-width fields: no gap
// between the names, the house number right behind the street.
TEST_F(EvalView, HeaderTextsWithoutTheirFill)
{
    // A default Head is written, so these are the texts a default head carries once Header has
    // stripped each field's padding.
    const TEvalState s = singleValues({{470, 50}});
    const HeaderTexts h = SpectrumGeometry::Header(s.header);
    EXPECT_EQ(h.name, QStringLiteral("Messpunkt 1"));
    EXPECT_EQ(h.date, QStringLiteral("01.02.2024"));
    EXPECT_EQ(h.person, QStringLiteral("Max Muster"));
    EXPECT_EQ(h.street, QStringLiteral("Hauptstraße  12"));
    EXPECT_EQ(h.postCode, QStringLiteral("12345"));
    EXPECT_EQ(h.town, QStringLiteral("Musterstadt"));
}

namespace {

// Collects one row across all columns; TextGrid::cell takes the column first.
QStringList rowTexts(const TextGrid &g, int row)
{
    QStringList out;
    for (int c = 0; c < g.colCount(); ++c) {
        out << g.cell(c, row);
    }
    return out;
}

} // namespace

TEST_F(EvalView, TableHeaderBlockAndRows)
{
    const TEvalState p = withPlan({{471.25, 60, -3, 1}, {476.75, 55, -3, 1}, {474.00, 45, 1, 2}});
    // Five columns by three rows. One cell lies where the header block writes nothing (column 4,
    // row 1) and one where it writes a label (column 0, row 2). The first survives; the second is
    // overwritten.
    TextGrid grid(5, 3);
    grid.setCell(4, 1, QStringLiteral("bleibt"));
    grid.setCell(0, 2, QStringLiteral("weg"));
    TableSheet::WriteHeaderBlock(p.header, grid);
    // The header block ends at seven rows. It grows this three-row grid and, further down, cuts a
    // grid holding a table back to seven.
    ASSERT_EQ(grid.rowCount(), 7);
    EXPECT_EQ(rowTexts(grid, 0), (QStringList{"", "Messwertprotokoll", "", "", ""}));
    EXPECT_EQ(rowTexts(grid, 1), (QStringList{"", "", "", "", "bleibt"}));
    EXPECT_EQ(rowTexts(grid, 2), (QStringList{"MP - Name:", "Messpunkt 1", "", "Datum:", "01.02.2024"}));
    // The street and the house number go into separate cells, the number together with the floor.
    // The person's name is likewise split into two cells.
    EXPECT_EQ(rowTexts(grid, 3), (QStringList{"Anschrift:", "Hauptstraße", "Nr.: 12 Etage: 3", "", ""}));
    EXPECT_EQ(rowTexts(grid, 4), (QStringList{"", "PLZ: 12345", "Musterstadt", "", ""}));
    EXPECT_EQ(rowTexts(grid, 5), (QStringList{"Bearbeiter:", "Max", "Muster", "", ""}));
    EXPECT_EQ(rowTexts(grid, 6), QStringList(5, QString()));

    // Carriers of K21 (analog E21 here) and of the digital channel.
    QString error;
    // Picture/centre with sound 1 selects E21's picture and first sound carrier and K21's centre.
    // A blank row 7, titles in row 9 and units in row 10 precede the values from row 11, so three
    // values make 14 rows. The levels include offsets: 60 − 3 = 57 and 45 + 1 = 46.
    ASSERT_TRUE(TableSheet::BuildTable(p, channels(p, false, true, true, false), uV, grid, &error));
    ASSERT_EQ(grid.rowCount(), 14);
    EXPECT_EQ(rowTexts(grid, 7), QStringList(5, QString()));
    EXPECT_EQ(rowTexts(grid, 9), (QStringList{"Kanalname", "Träger", "Frequenz in", "Messwert in", ""}));
    EXPECT_EQ(rowTexts(grid, 10), (QStringList{"", "", "MHz", "dbµV", ""}));
    EXPECT_EQ(rowTexts(grid, 11), (QStringList{"E21", "Bildtraeger", "471,25", "57", ""}));
    EXPECT_EQ(rowTexts(grid, 12), (QStringList{"E21", "Tontraeger1", "476,75", "52", ""}));
    EXPECT_EQ(rowTexts(grid, 13), (QStringList{"DVB-T K21", "Mittenfrequenz", "474,00", "46", ""}));

    // Again, whole channels in dbmV: the old table part goes, titles stay in rows 9 and 10.
    ASSERT_TRUE(TableSheet::BuildTable(p, channels(p, true, false, false, false), mV, grid, &error));
    ASSERT_EQ(grid.rowCount(), 14);
    EXPECT_EQ(rowTexts(grid, 9), (QStringList{"Kanalname", "Frequenz in", "Messwert in", "", ""}));
    EXPECT_EQ(rowTexts(grid, 10), (QStringList{"", "MHz", "dbmV", "", ""}));
    EXPECT_EQ(rowTexts(grid, 11), (QStringList{"E21", "471,25", "-3", "", ""}));
    EXPECT_EQ(rowTexts(grid, 13), (QStringList{"DVB-T K21", "474,00", "-14", "", ""}));

    // Names only: the message, four new rows holding "Kanalname".
    EXPECT_FALSE(TableSheet::BuildTable(p, channels(p, false, false, false, false), uV, grid, &error));
    EXPECT_EQ(error, QStringLiteral("Fehler: Sie haben keine Frequenz ausgewählt!!"));
    ASSERT_EQ(grid.rowCount(), 11);
    EXPECT_EQ(rowTexts(grid, 9), (QStringList{"Kanalname", "", "", "", ""}));
    EXPECT_EQ(rowTexts(grid, 10), QStringList(5, QString()));
    EXPECT_EQ(rowTexts(grid, 2)[0], QStringLiteral("MP - Name:"));

    // A new header block removes the table.
    TableSheet::WriteHeaderBlock(p.header, grid);
    EXPECT_EQ(grid.rowCount(), 7);
}

TEST_F(EvalView, TableOfFrequenciesAndScans)
{
    // Value 0 is unchecked, leaving 474,00 and 478,00. The frequency page has no channel or
    // carrier columns, and 61,5 is shown as 62.
    const TEvalState f = singleValues({{470, 60}, {474, 61.5}, {478, 62}});
    TextGrid grid(5, 1);
    TableSheet::WriteHeaderBlock(f.header, grid);
    SelectionInput in = allFrequencies(f);
    in.frequencyChecked[0] = false;
    ASSERT_TRUE(TableSheet::BuildTable(f, in, uV, grid, nullptr));
    ASSERT_EQ(grid.rowCount(), 13);
    EXPECT_EQ(rowTexts(grid, 9), (QStringList{"Frequenz in", "Messwert in", "", "", ""}));
    EXPECT_EQ(rowTexts(grid, 10), (QStringList{"MHz", "dbµV", "", "", ""}));
    EXPECT_EQ(rowTexts(grid, 11), (QStringList{"474,00", "62", "", "", ""}));
    EXPECT_EQ(rowTexts(grid, 12), (QStringList{"478,00", "62", "", "", ""}));

    // Scan 470..471 by 0,25: five rows; no checks on the table's spin edits.
    const TEvalState s = scan(9380, 9440, 5);
    const struct {
        std::optional<double> a, b;
        QStringList freqs;
    } cases[] = {
        {470.0, 471.0, {"470,00", "470,25", "470,50", "470,75", "471,00"}},
        {470.03, 470.5, {"470,25", "470,50"}},
        {471.0, 470.0, {}},
        {std::nullopt, 469.5, {"469,00", "469,25", "469,50"}},
        {471.75, std::nullopt, {"471,75", "472,00"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.freqs.join(' ').toStdString());
        SelectionInput sin;
        sin.page = TEvalPage::Scan;
        sin.scanStart = c.a;
        sin.scanEnd = c.b;
        // Rewriting the header block first makes every case start from the seven header rows.
        TableSheet::WriteHeaderBlock(s.header, grid);
        ASSERT_TRUE(TableSheet::BuildTable(s, sin, uV, grid, nullptr));
        QStringList freqs;
        for (int r = 11; r < grid.rowCount(); ++r) {
            freqs << grid.cell(0, r);
        }
        EXPECT_EQ(freqs, c.freqs);
    }
}

TEST(TableSheetEditing, OnlyTheHeaderCellsOfTheRule)
{
    QStringList editable;
    // Goes column inside row, so the list comes out in row order.
    for (int row = 0; row < 12; ++row) {
        for (int col = 0; col < 5; ++col) {
            if (TableSheet::IsEditableCell(col, row)) {
                editable << QStringLiteral("%1,%2").arg(col).arg(row);
            }
        }
    }
    // Only rows 2 to 6 hold editable cells, all in columns 1 to 4. Column 0 with its labels, rows
    // 0 and 1, and rows 7 to 11 are read-only.
    EXPECT_EQ(editable, (QStringList{"1,2", "1,3", "1,4", "3,4", "1,5", "3,5", "1,6", "2,6", "3,6", "4,6"}));
}

// An order for E21 and DVB-T K21 of the installed plan, picture/centre and
// sound carrier 1, measured and loaded: E21's carriers come first in the
// selection, yet the cursor at 474,00 reads K21, and its line is red.
TEST_F(EvalView, OrderedCarriersOfE21AndDvbtK21OfTheInstalledPlan)
{
    // Installs the default channel plan into the test folder, so orderFor can offer E21 and DVB-T
    // K21 from it.
    folder.installDefaultPlan();
    const QVector<QStringList> plan = installedPlan();
    OrderSnapshot order = orderFor(plan);
    order.page = OrderSnapshot::FrequencyPage::Channels;
    order.channelChecked[order.channelItems.indexOf(QStringLiteral("E21"))] = true;
    order.channelChecked[order.channelItems.indexOf(QStringLiteral("DVB-T K21"))] = true;
    order.pictureOrCentre = true;
    order.sound1 = true;
    QTemporaryDir card;
    // The callback answers each measured frequency code with a level in tenths of a dB; 9480 is
    // 474,00, K21's centre.
    const QStringList files = orderAndMeasure(card.path(), order, [](std::uint16_t code) {
        return std::uint16_t(code == 9480 ? 550 : 600); // 474,00: 55 dB, others 60 dB
    });
    ASSERT_EQ(files.size(), 1);
    // Loaded as a window loads it; only the two ordered channels come back.
    const Outcome<TEvalState> s = TGA::loadMeasFile(files[0], TGA::standardPlanLookup());
    ASSERT_TRUE(s) << s.failure().text.toStdString();
    QStringList names;
    for (const TEvalChannel &e : s->channels) {
        names << e.name;
    }
    ASSERT_EQ(names, (QStringList{"E21", "DVB-T K21"}));

    const SelectionInput in = channels(*s, false, true, true, false);
    const auto sel = EvalSelection::GraphSelection(*s, in, nullptr);
    ASSERT_EQ(sel.size(), 3); // E21 picture and sound 1, K21 centre
    const PlotPoints pts = EvalSelection::Points(*s, sel, uV);
    EXPECT_EQ(pts.anaX, (QVector<double>{471.25, 476.75}));
    EXPECT_EQ(pts.digiX, QVector<double>{474.0});
    // K21's level offset of 10 dB is added.
    EXPECT_DOUBLE_EQ(pts.digiY[0], 65.0);

    const auto r = SpectrumGeometry::Readout(*s, sel, 474.0, uV);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->channel, QStringLiteral("DVB-T K21"));
    EXPECT_EQ(r->frequency, QStringLiteral("474,00"));
    EXPECT_EQ(r->level, QStringLiteral("65"));

    TextGrid grid(5, 1);
    TableSheet::WriteHeaderBlock(s->header, grid);
    // The table follows the same selection as the graph. E21's carriers show the measured 60, and
    // K21 shows 65 with its offset.
    ASSERT_TRUE(TableSheet::BuildTable(*s, in, uV, grid, nullptr));
    ASSERT_EQ(grid.rowCount(), 14);
    EXPECT_EQ(rowTexts(grid, 11), (QStringList{"E21", "Bildtraeger", "471,25", "60", ""}));
    EXPECT_EQ(rowTexts(grid, 12), (QStringList{"E21", "Tontraeger1", "476,75", "60", ""}));
    EXPECT_EQ(rowTexts(grid, 13), (QStringList{"DVB-T K21", "Mittenfrequenz", "474,00", "65", ""}));
    // The name cell of the header block holds the point name that orderAndMeasure wrote into the
    // file.
    EXPECT_EQ(rowTexts(grid, 2)[1], QStringLiteral("Handpunkt"));
}
