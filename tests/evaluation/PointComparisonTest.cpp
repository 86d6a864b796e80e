// The comparison of two measurement points as numbers and texts: adding
// files, "Start Anzeige" with its checks, curves, axes and sliders, the
// difference, the cursor read-out and the legend box, on files written by the
// card file writer.
#include "evaluation/core/PointComparison.h"

#include "common/GermanFormat.h"
#include "support/EvalFixtures.h"
#include "support/FailureTexts.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace EvalFixtures;

namespace {

// Unit names as PointComparison reports them in these cases: a stored unit 1 shows as dbµV, a
// stored unit 2 as dbµV/m, and an ordered unit 3 on top of stored unit 1 adds dbmV.
const QString uV = QStringLiteral("dbµV");
const QString uVm = QStringLiteral("dbµV/m");
const QString mV = QStringLiteral("dbmV");

// Each test gets its own fixture, so the folder and the file counter start fresh, and files
// written in one test are never seen by another.
class PointCompare : public ::testing::Test
{
protected:
    QString file(const Head &h, const QVector<Value> &vals)
    {
        // The counter is raised before it is formatted, so the first file is v1.mwd. Every call
        // gets a new name, which lets loops write fresh A and B files on each pass without
        // overwriting the ones the last case read.
        const QString path = folder.file(QStringLiteral("Messdaten/v%1.mwd").arg(++files));
        write(path, h, vals);
        return path;
    }
    // "Start Anzeige" with A and B checked.
    Outcome<CompareStart> start(const QString &a, const QString &b)
    {
        // Paths and check flags run in parallel, index by index, so both files here are checked
        // and become A and B in that order.
        return PointComparison::Start({a, b}, {true, true});
    }
    // The series keep frequencies in twentieths of a MHz and levels in tenths of a dB. x() and y()
    // give them back in MHz and dB, which the expected vectors use.
    static QVector<double> xs(const CompareSeries &s) { return s.x(); }
    static QVector<double> ys(const CompareSeries &s) { return s.y(); }

    TestFolder folder;
    int files = 0;
};

TEST_F(PointCompare, CurvesAndDifferenceOnlyWhereBothFilesReach)
{
    const QString a = file(named("A"), {{470, 50}, {474, 61.5}, {478, 60}});
    const QString b = file(named("B"), {{474, 60}, {478, 62}, {482, 55}});
    const auto s = start(a, b);
    ASSERT_TRUE(s) << failureTexts(s).join('\n').toStdString();
    // lo and hi are the common range in twentieths of a MHz. A spans 470..478 and B 474..482, so
    // the overlap is 474·20 = 9480 to 478·20 = 9560.
    EXPECT_EQ(s->lo, 474 * 20);
    EXPECT_EQ(s->hi, 478 * 20);
    // A's 470 and B's 482 lie outside the overlap and are left out of both curves.
    EXPECT_EQ(xs(s->curveA), (QVector<double>{474, 478}));
    EXPECT_EQ(ys(s->curveA), (QVector<double>{61.5, 60}));
    EXPECT_EQ(xs(s->curveB), (QVector<double>{474, 478}));
    EXPECT_EQ(ys(s->curveB), (QVector<double>{60, 62}));
    EXPECT_EQ(s->legendA, QStringLiteral("A"));
    EXPECT_EQ(s->legendB, QStringLiteral("B"));

    // With A as the base, each difference is A's rounded level minus B's.
    const CompareDifference d = PointComparison::Difference(s->curveA, s->curveB, true);
    EXPECT_TRUE(d.anyCommon);
    EXPECT_EQ(xs(d.difference), (QVector<double>{474, 478}));
    // 61,5 rounds to 62 (halves to even): 62 − 60 and 60 − 62.
    EXPECT_EQ(ys(d.difference), (QVector<double>{2, -2}));
    // The zero line starts at 0, passes through each common frequency and ends at 2400, or at the
    // highest common frequency when that lies beyond 2400 (see the 2500 MHz case below).
    EXPECT_EQ(xs(d.zeroLine), (QVector<double>{0, 474, 478, 2400}));
    EXPECT_EQ(ys(d.zeroLine), (QVector<double>{0, 0, 0, 0}));
}

TEST_F(PointCompare, LevelsRoundHalvesToEvenFromTheExactTenths)
{
    const struct {
        double levelA, offsetA, levelB, offsetB;
        bool aIsBase;
        double difference;
    } cases[] = {
        {61.5, 0, 60.0, 0, true, 2},   // 61,5 → 62
        {61.5, 0, 60.0, 0, false, -2}, // B as the base
        {60.5, 0, 60.0, 0, true, 0},   // 60,5 → 60
        {32.3, -0.8, 30.0, 0, true, 2}, // 31,5 → 32; adding 32,3 and −0,8 as doubles gives 31,499…
        {62.5, 0, 61.5, 0, true, 0},   // 62 and 62
        {40.0, 0, 45.5, 0, false, 6},  // 46 − 40
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.levelA << "+" << c.offsetA << " / " << c.levelB << " base A " << c.aIsBase);
        // Each value gives frequency, level and offset. The level that counts is their sum, taken
        // from whole tenths rather than from the double sum.
        const QString a = file(named("A"), {{474, c.levelA, c.offsetA}});
        const QString b = file(named("B"), {{474, c.levelB, c.offsetB}});
        const auto s = start(a, b);
        ASSERT_TRUE(s);
        const CompareDifference d = PointComparison::Difference(s->curveA, s->curveB, c.aIsBase);
        EXPECT_EQ(ys(d.difference), QVector<double>{c.difference});
        // The read-out shows the same exact level ("%.0f": halves away from zero).
        const CompareReadout r = PointComparison::Readout(474.01, true, s->curveA, s->curveB, {});
        // The expected text is rebuilt from exact tenths. For 32,3 and −0,8 this is (323 − 8) / 10
        // = 31,5, and fixed with no decimals prints "32". The read-out at 474,01 snaps to 474,
        // where each file has its single value.
        EXPECT_EQ(r.levelA, GermanFormat::fixed((std::lround(c.levelA * 10) + std::lround(c.offsetA * 10)) / 10.0, 0));
    }
}

TEST_F(PointCompare, ChecksStopInOrderWithTheirMessages)
{
    const QString good = file(named("A"), {{474, 60}});
    const QString other = file(named("B"), {{474, 60}});
    // Stored and ordered unit 2 gives dbµV/m, unlike the default file, so only the units differ.
    const QString dbuvm = file(named("C", 2, 2), {{474, 60}});
    // The fourth argument differs from the default as well. By its case, device and unit both
    // differ, and only the device message may appear.
    const QString device2 = file(named("D", 2, 2, 2), {{474, 60}});
    const QString unit7 = file(named("E", 7, 7), {{474, 60}});
    const QString unit7b = file(named("F", 7, 1), {{474, 60}});
    const QString disjoint = file(named("G"), {{500, 60}, {510, 60}});
    // An empty value list passes the read and unit checks and fails only where a common frequency
    // is sought.
    const QString empty = file(named("H"), {});
    // This path is never written, so opening it fails.
    const QString missing = folder.file(QStringLiteral("Messdaten/fehlt.mwd"));
    // Written as raw bytes rather than through write(), this 512-byte file holds no record. The
    // case below expects it to count as Malformed.
    folder.write(QStringLiteral("Messdaten/kurz.mwd"), QByteArray(512, '\0'));
    const QString tooShort = folder.file(QStringLiteral("Messdaten/kurz.mwd"));

    // Each case breaks one check, or more than one where the order is the point. Start must stop
    // at the first failing check: file count, checked count, reading, device, unit, supported
    // unit, then common frequency.
    const struct {
        const char *what;
        QStringList paths;
        QVector<bool> checked;
        QStringList messages; // what caused it first
        Failure::Kind kind;
    } cases[] = {
        {"one file", {good}, {true}, {PointComparison::TooFewFilesMessage()}, Failure::Kind::Refused},
        {"one checked", {good, other, dbuvm}, {false, true, false}, {PointComparison::TooFewCheckedMessage()}, Failure::Kind::Refused},
        {"A unreadable", {missing, other}, {true, true},
         {QStringLiteral("Die Messwertdatei konnte nicht geöffnet werden"), PointComparison::NotReadMessage(missing)}, Failure::Kind::Missing},
        {"B without a record", {good, tooShort}, {true, true},
         {QStringLiteral("Die Messwertdatei konnte nicht geöffnet werden"), PointComparison::NotReadMessage(tooShort)}, Failure::Kind::Malformed},
        {"units differ, devices agree", {good, dbuvm}, {true, true}, {PointComparison::UnitMismatchMessage()}, Failure::Kind::Refused},
        {"devices and units differ: the device first", {good, device2}, {true, true},
         {PointComparison::DeviceMismatchMessage()}, Failure::Kind::Refused},
        {"a stored unit outside 1..4", {unit7, unit7b}, {true, true}, {TGA::NotSupportedMessage()}, Failure::Kind::Malformed},
        {"disjoint", {good, disjoint}, {true, true}, {PointComparison::NoCommonFrequencyMessage()}, Failure::Kind::Refused},
        {"value count 0", {empty, good}, {true, true}, {PointComparison::NoCommonFrequencyMessage()}, Failure::Kind::Refused},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome<CompareStart> s = PointComparison::Start(c.paths, c.checked);
        // ASSERT_FALSE ends the whole test at the first case that unexpectedly succeeds, so later
        // cases are not run after it.
        ASSERT_FALSE(s);
        // The message list is compared in order. For unreadable files, the open error comes before
        // NotReadMessage with that path.
        EXPECT_EQ(failureTexts(s), c.messages);
        EXPECT_EQ(s.failure().kind, c.kind);
    }
}

TEST_F(PointCompare, TheFirstTwoCheckedInListOrderAreCompared)
{
    const QString p1 = file(named("Eins"), {{474, 60}});
    const QString p2 = file(named("Zwei"), {{474, 61}});
    const QString p3 = file(named("Drei"), {{474, 62}});
    const struct {
        QVector<bool> checked;
        QString a, b;
    } cases[] = {
        {{true, false, true}, p1, p3},
        {{false, true, true}, p2, p3},
        {{true, true, true}, p1, p2},
    };
    // The first two checked entries in list order become A and B. A third checked entry is
    // ignored, as the all-checked case shows.
    for (const auto &c : cases) {
        const auto s = PointComparison::Start({p1, p2, p3}, c.checked);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->pathA, c.a);
        EXPECT_EQ(s->pathB, c.b);
    }
}

TEST_F(PointCompare, UnsortedChannelOrdersAreSortedPerFile)
{
    // An order of E69 and DVB-T K21: picture and sound carrier of E69, then
    // the centre of K21.
    const QString a = file(named("Vorher"), {{855.25, 60, 0, 40}, {860.75, 50, 0, 40}, {474, 70, 0, 5}});
    const QString b = file(named("Nachher"), {{855.25, 58, 0, 40}, {860.75, 53, 0, 40}, {474, 66, 0, 5}});
    const auto s = start(a, b);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->lo, 474 * 20);
    // After the sort the overlap ends at the highest frequency, 860,75 · 20 = 17215.
    EXPECT_EQ(s->hi, 860.75 * 20);
    EXPECT_EQ(xs(s->curveA), (QVector<double>{474, 855.25, 860.75}));
    // Sorting by frequency moves 474 first, carrying its level 70 with it.
    EXPECT_EQ(ys(s->curveA), (QVector<double>{70, 60, 50}));
    // T over the sorted walk: A 70 → 74; nothing higher.
    EXPECT_EQ(s->levelTop, 74);
    const CompareDifference d = PointComparison::Difference(s->curveA, s->curveB, true);
    EXPECT_EQ(xs(d.difference), (QVector<double>{474, 855.25, 860.75}));
    // The differences are 70 − 66, 60 − 58 and 50 − 53, in sorted frequency order.
    EXPECT_EQ(ys(d.difference), (QVector<double>{4, 2, -3}));
    EXPECT_EQ(d.dMin, -3);
    EXPECT_EQ(d.dMax, 4);
}

TEST_F(PointCompare, EqualFrequenciesKeepFileOrderAndPairOneToOne)
{
    const QString a = file(named("A"), {{478, 50}, {474, 60}, {474, 61}});
    const QString b = file(named("B"), {{474, 55}, {478, 52}});
    const auto s = start(a, b);
    ASSERT_TRUE(s);
    // The two 474 values keep their file order (60 before 61), and the 478 value moves behind
    // them.
    EXPECT_EQ(ys(s->curveA), (QVector<double>{60, 61, 50}));
    const CompareDifference d = PointComparison::Difference(s->curveA, s->curveB, true);
    // The first 474 of A meets B's 474; the second finds no partner.
    EXPECT_EQ(xs(d.difference), (QVector<double>{474, 478}));
    EXPECT_EQ(ys(d.difference), (QVector<double>{5, -2}));
}

TEST_F(PointCompare, AxesAndSlidersOfTheCurves)
{
    const struct {
        const char *what;
        // Passed to named() as the stored and the ordered unit of both files.
        int stored, ordered;
        QVector<Value> a, b;
        QString unit;
        double top; // T
        // The fields are the frequency range, the level range, the frequency slider, and the level
        // slider's minimum, maximum and position. In each case here levelMax is T + 5 (65,5 →
        // 70,5), and the slider maximum and position are that rounded up (71).
        AxisSetup axes;
    } cases[] = {
        // A 61,5 first makes T 65,5; nothing after it is higher.
        {"dbµV", 1, 1, {{474, 61.5}, {478, 60}}, {{474, 60}, {478, 62}}, uV, 65.5,
         {474, 478, 0, 70.5, 474, 0, 71, 71}},
        // The same levels shown in dbmV (−60): A 1,5 → T 5,5.
        {"dbmV", 1, 3, {{474, 61.5}, {478, 60}}, {{474, 60}, {478, 62}}, mV, 5.5,
         {474, 478, -65, 10.5, 474, -65, 11, 11}},
        // All negative in dbmV: T stays 0.
        {"dbmV negative", 1, 3, {{474, 40}, {478, 45}}, {{474, 50}, {478, 41}}, mV, 0,
         {474, 478, -65, 5, 474, -65, 5, 5}},
        {"dbµV/m", 2, 2, {{474.05, 30}, {500.5, 35}}, {{470, 20}, {510, 33}}, uVm, 39,
         {474.05, 500.5, 0, 44, 474, 0, 44, 44}},
        // One common frequency: ±1 MHz around it.
        {"one frequency", 1, 1, {{474, 30}}, {{474, 20}}, uV, 34, {473, 475, 0, 39, 474, 0, 39, 39}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString a = file(named("A", c.stored, c.ordered), c.a);
        const QString b = file(named("B", c.stored, c.ordered), c.b);
        const auto s = start(a, b);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->unitName, c.unit);
        EXPECT_DOUBLE_EQ(s->levelTop, c.top);
        EXPECT_DOUBLE_EQ(s->axes.freqMin, c.axes.freqMin);
        EXPECT_DOUBLE_EQ(s->axes.freqMax, c.axes.freqMax);
        EXPECT_DOUBLE_EQ(s->axes.levelMin, c.axes.levelMin);
        EXPECT_DOUBLE_EQ(s->axes.levelMax, c.axes.levelMax);
        EXPECT_EQ(s->axes.sliderX, c.axes.sliderX);
        EXPECT_EQ(s->axes.levelSliderMin, c.axes.levelSliderMin);
        EXPECT_EQ(s->axes.levelSliderMax, c.axes.levelSliderMax);
        EXPECT_EQ(s->axes.levelSliderPos, c.axes.levelSliderPos);
    }
}

TEST_F(PointCompare, DifferenceAxesAndSlidersForEitherBase)
{
    const QString a = file(named("A"), {{474, 70}, {478, 60}});
    const QString b = file(named("B"), {{474, 60}, {478, 61}});
    const auto s = start(a, b);
    ASSERT_TRUE(s);
    // The difference axis reaches 3 beyond dMin and dMax, and the slider 5 beyond. For A as base:
    // −1 − 3 = −4, 10 + 3 = 13, −1 − 5 = −6, 10 + 5 = 15. The slider starts at levelMax.
    const struct {
        bool aIsBase;
        QVector<double> diffs;
        int dMin, dMax;
        AxisSetup axes;
    } cases[] = {
        {true, {10, -1}, -1, 10, {474, 478, -4, 13, 474, -6, 15, 13}},
        {false, {-10, 1}, -10, 1, {474, 478, -13, 4, 474, -15, 6, 4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.aIsBase);
        const CompareDifference d = PointComparison::Difference(s->curveA, s->curveB, c.aIsBase);
        EXPECT_EQ(ys(d.difference), c.diffs);
        EXPECT_EQ(d.dMin, c.dMin);
        EXPECT_EQ(d.dMax, c.dMax);
        EXPECT_EQ(d.axes.freqMin, c.axes.freqMin);
        EXPECT_EQ(d.axes.freqMax, c.axes.freqMax);
        EXPECT_EQ(d.axes.levelMin, c.axes.levelMin);
        EXPECT_EQ(d.axes.levelMax, c.axes.levelMax);
        EXPECT_EQ(d.axes.sliderX, c.axes.sliderX);
        EXPECT_EQ(d.axes.levelSliderMin, c.axes.levelSliderMin);
        EXPECT_EQ(d.axes.levelSliderMax, c.axes.levelSliderMax);
        EXPECT_EQ(d.axes.levelSliderPos, c.axes.levelSliderPos);
    }
}

TEST_F(PointCompare, ZeroLineAndDifferenceWithoutCommonFrequencies)
{
    CompareSeries a, b;
    // Raw units: 9480 / 20 = 474 MHz, and 600 tenths = 60 dB.
    a.append(9480, 600); // 474
    a.append(9560, 600); // 478
    b.append(9520, 500); // 476
    // A has 474 and 478 and B only 476, so no frequency is common.
    const CompareDifference none = PointComparison::Difference(a, b, true);
    EXPECT_FALSE(none.anyCommon);
    EXPECT_TRUE(none.difference.isEmpty());
    EXPECT_EQ(xs(none.zeroLine), (QVector<double>{0, 2400}));
    // With no difference the level axis falls back to ±3 around zero.
    EXPECT_EQ(none.axes.levelMin, -3);
    EXPECT_EQ(none.axes.levelMax, 3);

    // A common frequency beyond 2400 MHz carries the zero line with it.
    CompareSeries high;
    high.append(50000, 300); // 2500 MHz
    // The same series on both sides makes 2500 MHz common, so the zero line's point and its end
    // both lie at 2500.
    const CompareDifference far = PointComparison::Difference(high, high, true);
    EXPECT_EQ(xs(far.zeroLine), (QVector<double>{0, 2500, 2500}));
}

TEST_F(PointCompare, ReadoutLooksUpEachSeriesAtTheSnappedFrequency)
{
    CompareSeries a, b, diff;
    // 615 tenths is 61,5, which the read-out prints as "62" because "%.0f" rounds halves away from
    // zero.
    a.append(9480, 615); // 474: 61,5
    a.append(9560, 600); // 478
    b.append(9480, 600);
    b.append(9520, 555); // 476: only B
    b.append(9560, 620);
    // An empty optional, which the test calls keep, for a field the read-out does not set.
    const std::optional<QString> keep;
    // The text shown for a field that gets no value, such as the difference while no difference
    // series exists.
    const QString none = SpectrumGeometry::NoValueText();
    const struct {
        const char *what;
        double mhz;
        bool legend;
        bool differenceShown;
        // The fields are the frequency, A's level, B's level and the difference.
        CompareReadout out;
    } cases[] = {
        {"both", 474.02, true, false, {QStringLiteral("474,00"), QStringLiteral("62"), QStringLiteral("60"), none}},
        {"only B", 476.01, true, false, {QStringLiteral("476,00"), keep, QStringLiteral("56"), none}},
        {"snaps up", 477.98, true, false, {QStringLiteral("478,00"), QStringLiteral("60"), QStringLiteral("62"), none}},
        {"470,12 → 470,10", 470.12, true, false, {QStringLiteral("470,10"), keep, keep, none}},
        {"470,13 → 470,15", 470.13, true, false, {QStringLiteral("470,15"), keep, keep, none}},
        {"before a start", 474, false, false, {keep, QStringLiteral("62"), QStringLiteral("60"), none}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PointComparison::Readout(c.mhz, c.legend, a, b, diff), c.out);
    }
    // The difference state: the curves are gone.
    diff.append(9480, 20);
    diff.append(9560, -20);
    EXPECT_EQ(PointComparison::Readout(478, true, {}, {}, diff),
              (CompareReadout{QStringLiteral("478,00"), none, none, QStringLiteral("-2")}));
    // At 476 the difference series has no point, so that field is left as keep. The empty curves
    // give the no-value text for both levels.
    EXPECT_EQ(PointComparison::Readout(476, true, {}, {}, diff), (CompareReadout{QStringLiteral("476,00"), none, none, keep}));
}

TEST_F(PointCompare, AddingFilesSkipsListedPathsExactly)
{
    const QString a = file(named("Eins"), {{474, 60}});
    const QString b = file(named("Zwei"), {{474, 60}});
    // "*" and "?" are ordinary characters of Linux file names.
    const QString star = folder.file(QStringLiteral("Messdaten/v*.mwd"));
    write(star, named("Stern"), {{474, 60}});
    const QString missing = folder.file(QStringLiteral("Messdaten/weg.mwd"));

    QVector<Failure> unread;
    // The first list holds paths already listed, the second the paths to add. Unreadable paths go
    // to unread with their path. The listed star path is skipped as a literal name, not a pattern
    // that would match v1 and v2, and the second a is added only once.
    const QVector<ListedFile> added = PointComparison::AddFiles({star}, {a, star, missing, b, a}, &unread);
    // Each added file is listed with the name from its header.
    EXPECT_EQ(added, (QVector<ListedFile>{{a, QStringLiteral("Eins")},
                                          {b, QStringLiteral("Zwei")}}));
    ASSERT_EQ(unread.size(), 1);
    EXPECT_EQ(failureTexts(unread[0]), QStringList{QStringLiteral("Die Messwertdatei konnte nicht geöffnet werden")});
    EXPECT_EQ(unread[0].path, missing);
}

TEST_F(PointCompare, UnitItemsOfTheFirstFile)
{
    const struct {
        int stored, ordered;
        QStringList previous;
        int previousIndex;
        // No list at all (nullopt) when the stored unit is unsupported, as with 7.
        std::optional<QStringList> items;
        int selected;
    } cases[] = {
        {1, 3, {}, -1, QStringList{uV, mV}, 1},
        {1, 1, {}, -1, QStringList{uV}, 0},   // never the extra "dbmV"
        {2, 2, {}, -1, QStringList{uVm}, 0},
        {1, 9, {}, -1, QStringList{uV}, 0},   // an ordered unit outside 1..4 is the stored one
        {1, 3, {uV, mV}, 0, QStringList{uV, mV}, 0}, // the user's choice stays
        {1, 3, {uV}, 0, QStringList{uV, mV}, 1},     // other items: the ordered unit again
        {7, 1, {}, -1, std::nullopt, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << "/" << c.ordered);
        // selected is checked only when a list comes back.
        int selected = 0;
        EXPECT_EQ(PointComparison::UnitItems(header(named("A", c.stored, c.ordered), 1), c.previous, c.previousIndex,
                                             &selected),
                  c.items);
        if (c.items) {
            EXPECT_EQ(selected, c.selected);
        }
    }
}

TEST_F(PointCompare, LegendBoxFromTextWidthsAndThePlotArea)
{
    // The widths of four legend texts. The widest, 80, sets the box width, and the four texts give
    // four lines.
    const QVector<int> widths{50, 80, 40, 60};
    // h = 13 + 2; width 80 + 15 + 7 + 8 = 110; height 4 × 15.
    const struct {
        QRect area;
        std::optional<QRect> box;
    } cases[] = {
        {QRect(40, 20, 500, 300), QRect(424, 26, 110, 60)},
        {QRect(40, 20, 114, 300), QRect(38, 26, 110, 60)}, // 2 pixels beyond the left edge
        {QRect(40, 20, 113, 300), std::nullopt},           // 3 pixels
        {QRect(40, 20, 500, 64), QRect(424, 26, 110, 60)}, // bottom 2 pixels beyond
        {QRect(40, 20, 500, 63), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.area.width() << "×" << c.area.height());
        const auto box = PointComparison::LegendBox(widths, 13, c.area);
        ASSERT_EQ(box.has_value(), c.box.has_value());
        if (box) {
            EXPECT_EQ(box->box, *c.box);
            EXPECT_EQ(box->lineHeight, 15);
            EXPECT_EQ(box->sampleWidth, 23);
            EXPECT_EQ(box->textLeft, box->sampleLeft + 25);
            // The widest text must end inside the box.
            EXPECT_LE(box->textLeft + 80, box->box.right());
        }
    }
}

TEST_F(PointCompare, SpinnerMovesBothEnds)
{
    const struct {
        bool up;
        double min, max;
        std::pair<double, double> out;
    } cases[] = {
        {true, 0, 70, {-1, 71}},  {false, 0, 70, {1, 69}},      {false, 0, 2.5, {1, 1.5}},
        {false, 0, 1.5, {0.1, 1.4}}, {false, 0, 2, {0, 2}},     {false, 0, 1, {0, 1}},
    };
    for (const auto &c : cases) {
        const auto r = PointComparison::Spinner(c.up, c.min, c.max);
        EXPECT_DOUBLE_EQ(r.first, c.out.first);
        EXPECT_DOUBLE_EQ(r.second, c.out.second);
    }
}

} // namespace
