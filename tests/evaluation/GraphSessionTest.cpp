// The graph window's flows as tables of user actions on its session: what
// each action changes, the message it gives, the switches, the unit, the
// read-out, zoom and spinner, on files written by the card file writer and
// loaded as the window loads them.
#include "evaluation/core/GraphSession.h"

#include "common/FileDialog.h"
#include "common/IniSettings.h"
#include "support/EvalFixtures.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace EvalFixtures;

namespace {

using Carrier = SelectionChoice::Carrier;
using P = SessionUpdate;

// Compared for exact equality with the messages of an update, so the wording here must match the
// session's text character for character, umlauts and double exclamation marks included.
const QString kNoFrequency = QStringLiteral("Fehler: Sie haben keine Frequenz ausgewählt!!");
// Given by the envelope switch when no start has left a selection; in StartWithoutAFile the start
// runs without any file, so the selection stays empty and the envelope refuses.
const QString kStartFirst = QStringLiteral("Fehler: Erst muss der Button \"Start Anzeige\" gedrückt werden!!");

// One user action and what it must give.
struct Step
{
    // Passed to SCOPED_TRACE, so a failing expectation names the step it came from.
    const char *what;
    // The user action; the update it returns is what `messages` is checked against.
    std::function<SessionUpdate(GraphSession &)> act;
    // The exact list the action must give, in order; empty means the action gives no message at
    // all.
    QStringList messages;
    // Optional: an empty function means only the messages are checked for this step.
    std::function<void(const GraphSession &)> check = {};
};

// Each test gets a fresh fixture, so folder, file counter and session never carry over between
// tests, while the steps within one test share them.
class GraphFlow : public ::testing::Test
{
protected:
    // Runs after every member is built, so `folder` exists; it writes the small plan that files
    // made by withPlan name in their header.
    GraphFlow() { writePlan(folder.file(QStringLiteral("Kanaleinteilung/klein.dat")), smallPlan()); }

    // Numbers files per fixture through a pre-increment, so the first file is g1.mwd, which
    // LoadThatStopsChangesNothing relies on when it checks the file name after a rejected load.
    QString file(const Head &h, const QVector<Value> &vals)
    {
        const QString path = folder.file(QStringLiteral("Messdaten/g%1.mwd").arg(++files));
        write(path, h, vals);
        return path;
    }
    // A default head with only the plan name set, so a load groups the values by the channels of
    // klein.dat; the last field of each value says its channel.
    QString withPlan(const QVector<Value> &vals)
    {
        Head h;
        h.plan = QStringLiteral("klein.dat");
        return file(h, vals);
    }
    // Runs the steps in order on `session`.
    static void run(GraphSession &session, const QVector<Step> &steps)
    {
        // Steps share the one session, so each step sees the state the earlier steps left behind.
        for (const Step &s : steps) {
            SCOPED_TRACE(s.what);
            // EXPECT rather than ASSERT, so one failing step still lets the later steps run and
            // report.
            const SessionUpdate update = s.act(session);
            EXPECT_EQ(update.messages, s.messages);
            if (s.check) {
                s.check(session);
            }
        }
    }
    // Built from a UTF-8 literal because captions such as "Hüllkurve" hold non-ASCII letters that
    // a plain conversion would garble.
    static SwitchLook look(const char *caption, CaptionColour colour)
    {
        return SwitchLook{QString::fromUtf8(caption), colour};
    }

    TestFolder folder;
    ScriptedPrompter prompter;
    IniSettings settings;
    // The standard plan folder only: the session asks nobody.
    GraphSession session{EvalFiles::standard()};
    // Counts files written by `file()`; starting at 0 makes the first name g1.
    int files = 0;
};

// Three values at 470, 474 and 478 MHz; index 1 is the 474 MHz one, which the stopped-load test
// checks and then finds still drawn.
const QVector<Value> kThree = {{470.0, 60.0, 0, 0}, {474.0, 62.0, 0, 0}, {478.0, 55.5, 0, 0}};

TEST_F(GraphFlow, StartWithoutAFile)
{
    run(session, {
        {"a new window", [](GraphSession &) { return SessionUpdate(); }, {},
         [](const GraphSession &g) {
             // Captions name what a click will do: "Hüllkurve Ein" while the envelope is off,
             // "Spektrallinien Aus" while the lines are on.
             EXPECT_EQ(g.page(), TEvalPage::Start);
             EXPECT_EQ(g.huellButton(), look("Hüllkurve Ein", CaptionColour::Teal));
             EXPECT_EQ(g.spektrButton(), look("Spektrallinien Aus", CaptionColour::Red));
             EXPECT_EQ(g.labelButton(), look("Label An", CaptionColour::Green));
             // "##" marks a read-out field with no value behind it.
             EXPECT_EQ(g.readout().frequency, QStringLiteral("##"));
         }},
        {"Start Anzeige", [](GraphSession &g) { return g.sgaStartGrapikClick(); }, {},
         [](const GraphSession &g) { EXPECT_TRUE(g.selection().isEmpty()); }},
        {"envelope", [](GraphSession &g) { return g.sgaBtnHuellClick(); }, {kStartFirst},
         [](const GraphSession &g) { EXPECT_FALSE(g.envelopeShown()); }},
        {"mouse over the plot", [](GraphSession &g) { return g.XYPlotMouseMove({100, 100}, true, 474); }, {},
         [](const GraphSession &g) {
             // No file means no level, yet the mouse position is still recorded.
             EXPECT_EQ(g.readout().level, QStringLiteral("##"));
             EXPECT_EQ(g.lastMouse(), QPoint(100, 100));
         }},
        {"zoom on the cursor line without a read-out",
         [](GraphSession &g) { return SessionUpdate(g.navigation().CursorImageClick() ? P::Axes : P::Nothing); }, {},
         [](const GraphSession &g) { EXPECT_EQ(g.navigation().frequency(), (PlotNavigation::Range{0, 5})); }},
        {"lines off", [](GraphSession &g) { return g.sgaBtnSpektrClick(); }, {},
         [](const GraphSession &g) { EXPECT_EQ(g.spektrButton(), look("Spektrallinien Ein", CaptionColour::Green)); }},
        {"lines on again: nothing to show", [](GraphSession &g) { return g.sgaBtnSpektrClick(); }, {},
         [](const GraphSession &g) { EXPECT_FALSE(g.linesShown()); }},
    });
}

// Every message "Start Anzeige" gives, page by page: it stops after the
// switches are reset and the plot emptied.
TEST_F(GraphFlow, EveryMessageOfStartAnzeige)
{
    // Channel 1 holds a picture carrier at 471.25 and a sound carrier at 476.75; channel 2 holds
    // one value at 474.0, so only channel 1 has a sound carrier.
    const QString channels = withPlan({{471.25, 60, 0, 1}, {476.75, 50, 0, 1}, {474.0, 40, 0, 2}});
    const QString scan = folder.file(QStringLiteral("Messdaten/scan.mwd"));
    writeScan(scan, 9400, 9600, 10); // 470..480 MHz in 0,5 steps
    const struct {
        const char *what;
        QString path;
        std::function<void(SelectionChoice &)> choose;
        QString message;
        // Expected only when `message` is empty: a carrier gives one range because only channel 1
        // has Sound1, and whole channels give one range per channel, here two.
        int ranges; // of the selection when there is no message
    } cases[] = {
        {"names only", channels, [](SelectionChoice &c) { c.sgaCBalleNamenChange(true); }, kNoFrequency, 0},
        {"a carrier", channels,
         [](SelectionChoice &c) {
             c.sgaCBalleNamenChange(true);
             c.carrierBoxClick(Carrier::Sound1, true);
         },
         {}, 1},
        {"whole channels need no carrier", channels,
         [](SelectionChoice &c) {
             c.sgaCBalleNamenChange(true);
             c.sgaCBgesKanalChange(true);
         },
         {}, 2},
        {"start off the raster", scan, [](SelectionChoice &c) { c.scanStartTyped(QStringLiteral("470,03")); },
         QStringLiteral("Fehler bei Start - Frequenz: die 2. Stelle nach dem Komma muss 0 oder 5 sein!! z.B. 20,85"), 0},
        {"end off the raster", scan, [](SelectionChoice &c) { c.scanEndTyped(QStringLiteral("479,98")); },
         QStringLiteral("Fehler bei End - Frequenz: die 2. Stelle nach dem Komma muss 0 oder 5 sein!! z.B. 20,85"), 0},
        {"end below start", scan,
         [](SelectionChoice &c) {
             c.scanStartTyped(QStringLiteral("475,00"));
             c.scanEndTyped(QStringLiteral("474,50"));
         },
         QStringLiteral("Fehler: Die End - Frequenz muss grösser als die Start - Frequenz sein!!"), 0},
        {"start at the end", scan,
         [](SelectionChoice &c) {
             c.scanStartTyped(QStringLiteral("475,00"));
             c.scanEndTyped(QStringLiteral("475,00"));
         },
         {}, 1},
    };
    // All cases share one session; each case reloads its own file before choosing.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(session.LoadMeasFile(c.path).parts, P::Nothing);
        // A start before shows lines and the envelope, so that the reset shows.
        session.choice().sgaCBalleNamenChange(true);
        session.choice().sgaCBgesKanalChange(true);
        session.sgaStartGrapikClick();
        session.sgaBtnHuellClick();
        // Unchecking whole channels again leaves only the names checked, which is what the "names
        // only" case relies on.
        session.choice().sgaCBgesKanalChange(false);
        c.choose(session.choice());
        const SessionUpdate update = session.sgaStartGrapikClick();
        EXPECT_EQ(update.messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(session.selection().size(), c.ranges);
        // Lines are drawn exactly when the selection holds ranges.
        EXPECT_EQ(session.lines().count() == 0, c.ranges == 0);
        // The envelope is off and empty even in the cases that fail, so the reset comes before any
        // check of the input.
        EXPECT_FALSE(session.envelopeShown());
        EXPECT_TRUE(session.envelope().x.isEmpty());
        // Switches and series are reported in every case, the axes only when the start succeeded.
        EXPECT_TRUE(update.has(P::Switches) && update.has(P::Series));
        EXPECT_EQ(update.has(P::Axes), c.message.isEmpty());
    }
}

TEST_F(GraphFlow, SwitchesByTheirOwnStateNeverByACaption)
{
    // An empty head has no plan; the values are deliberately out of frequency order.
    ASSERT_NE(session.LoadMeasFile(file(Head{}, {{478.0, 50}, {470.0, 60}, {474.0, 55}})).parts, P::Nothing);
    session.choice().sgaBFcbAllFreqClick(true);
    run(session, {
        {"Start Anzeige", [](GraphSession &g) { return g.sgaStartGrapikClick(); }, {},
         [](const GraphSession &g) { EXPECT_EQ(g.lines().count(), 3); }},
        {"envelope on", [](GraphSession &g) { return g.sgaBtnHuellClick(); }, {},
         [](const GraphSession &g) {
             EXPECT_EQ(g.huellButton(), look("Hüllkurve Aus", CaptionColour::Red));
             // The envelope is sorted by frequency although the file lists 478 first, so the
             // levels follow in the order 60, 55, 50.
             EXPECT_EQ(g.envelope().x, (QVector<double>{470, 474, 478}));
             EXPECT_EQ(g.envelope().y, (QVector<double>{60, 55, 50}));
         }},
        {"envelope off", [](GraphSession &g) { return g.sgaBtnHuellClick(); }, {},
         [](const GraphSession &g) {
             EXPECT_EQ(g.huellButton(), look("Hüllkurve Ein", CaptionColour::Teal));
             EXPECT_TRUE(g.envelope().x.isEmpty());
         }},
        {"lines off keep the selection", [](GraphSession &g) { return g.sgaBtnSpektrClick(); }, {},
         [](const GraphSession &g) {
             // Lines off empties the drawn lines but keeps all three ranges, which is why the next
             // step can still build an envelope.
             EXPECT_EQ(g.spektrButton(), look("Spektrallinien Ein", CaptionColour::Green));
             EXPECT_EQ(g.lines().count(), 0);
             EXPECT_EQ(g.selection().size(), 3);
         }},
        {"envelope on without lines", [](GraphSession &g) { return g.sgaBtnHuellClick(); }, {},
         [](const GraphSession &g) { EXPECT_EQ(g.envelope().x.size(), 3); }},
        {"lines on: a new start, which removes the envelope", [](GraphSession &g) { return g.sgaBtnSpektrClick(); },
         {},
         [](const GraphSession &g) {
             // Turning the lines on runs a new start, and a start switches the envelope off.
             EXPECT_EQ(g.spektrButton(), look("Spektrallinien Aus", CaptionColour::Red));
             EXPECT_EQ(g.lines().count(), 3);
             EXPECT_FALSE(g.envelopeShown());
         }},
        {"labels on", [](GraphSession &g) { return g.sgaBtnLabelClick(); }, {},
         [](const GraphSession &g) { EXPECT_EQ(g.labelButton(), look("Label Aus", CaptionColour::Red)); }},
        {"Start Anzeige leaves the labels", [](GraphSession &g) { return g.sgaStartGrapikClick(); }, {},
         [](const GraphSession &g) { EXPECT_TRUE(g.labelsShown()); }},
        {"labels off", [](GraphSession &g) { return g.sgaBtnLabelClick(); }, {},
         [](const GraphSession &g) { EXPECT_EQ(g.labelButton(), look("Label An", CaptionColour::Green)); }},
    });
}

// The unit changes the label and the read-out at once, the plot at the next
// start.
TEST_F(GraphFlow, UnitSwitchTakesTheReadoutAtOnceAndThePlotAtTheNextStart)
{
    // The third field is added to the level: 70 + (−3) gives the line at 67.
    ASSERT_NE(session.LoadMeasFile(file(Head{}, {{474.0, 70.0, -3.0, 0}})).parts, P::Nothing);
    ASSERT_EQ(session.unitItems(), (QStringList{QStringLiteral("dbµV"), QStringLiteral("dbmV")}));
    session.choice().sgaBFcbAllFreqClick(true);
    run(session, {
        {"start in dbµV", [](GraphSession &g) { return g.sgaStartGrapikClick(); }, {},
         [](const GraphSession &g) {
             EXPECT_EQ(g.lines().anaY, QVector<double>{67});
             // The lower edge of the level axis follows the unit and becomes −70 after the start
             // in dbmV.
             EXPECT_EQ(g.navigation().level().lower, 10);
         }},
        {"read-out", [](GraphSession &g) { return g.XYPlotMouseMove({}, true, 474.0); }, {},
         [](const GraphSession &g) { EXPECT_EQ(g.readout().level, QStringLiteral("67")); }},
        {"dbmV chosen", [](GraphSession &g) { return g.rgMasseinheit1Change(1); }, {},
         [](const GraphSession &g) {
             // The lines keep their dbµV value until the next start; only the label changes at
             // once.
             EXPECT_EQ(g.unitName(), QStringLiteral("dbmV"));
             EXPECT_EQ(g.lines().anaY, QVector<double>{67});
         }},
        {"read-out in dbmV", [](GraphSession &g) { return g.XYPlotMouseMove({}, true, 474.0); }, {},
         [](const GraphSession &g) { EXPECT_EQ(g.readout().level, QStringLiteral("7")); }},
        {"start in dbmV", [](GraphSession &g) { return g.sgaStartGrapikClick(); }, {},
         [](const GraphSession &g) {
             // 67 dbµV drawn as 7 dbmV, the same 60 dB difference the read-out showed.
             EXPECT_EQ(g.lines().anaY, QVector<double>{7});
             EXPECT_EQ(g.navigation().level().lower, -70);
         }},
        {"a load chooses the file's unit again", [this](GraphSession &g) {
             return g.LoadMeasFile(file(Head{}, {{474.0, 70.0, 0, 0}}));
         },
         {},
         [](const GraphSession &g) {
             // A new load drops the chosen unit, the read-out and the selection.
             EXPECT_EQ(g.unitName(), QStringLiteral("dbµV"));
             EXPECT_EQ(g.readout().level, QStringLiteral("##"));
             EXPECT_TRUE(g.selection().isEmpty());
         }},
    });
}

// Clicking the cursor line zooms around the frequency in the read-out.
TEST_F(GraphFlow, ZoomAroundTheReadout)
{
    // Three values 100 MHz apart, so a cursor 2.5 MHz away from 500 finds none within 1 MHz.
    ASSERT_NE(session.LoadMeasFile(file(Head{}, {{400.0, 60}, {500.0, 50}, {600.0, 40}})).parts, P::Nothing);
    session.choice().sgaBFcbAllFreqClick(true);
    session.sgaStartGrapikClick();
    PlotNavigation &nav = session.navigation();
    // CursorImageClick reports whether the axes changed; that is turned into an update only so
    // `run` can use it.
    const auto zoom = [](GraphSession &g) { return SessionUpdate(g.navigation().CursorImageClick() ? P::Axes : P::Nothing); };
    // The slider follows the lower edge rounded to whole MHz: 397.5 gives 398, 447.5 gives 448,
    // 491.25 gives 491.
    const auto range = [](double lower, double upper, int slider) {
        return [=](const GraphSession &g) {
            EXPECT_NEAR(g.navigation().frequency().lower, lower, 1e-9);
            EXPECT_NEAR(g.navigation().frequency().upper, upper, 1e-9);
            EXPECT_EQ(g.navigation().sliderX(), slider);
        };
    };
    run(session, {
        {"dragged to 400..600", [](GraphSession &g) { g.navigation().XYPlotPanned(400, 600); return SessionUpdate(); },
         {}, range(400, 600, 400)},
        {"no read-out yet: no zoom", zoom, {}, range(400, 600, 400)},
        {"cursor at 500,02", [](GraphSession &g) { return g.XYPlotMouseMove({}, true, 500.02); }, {},
         [](const GraphSession &g) { EXPECT_EQ(g.readout().frequency, QStringLiteral("500,00")); }},
        {"neither button: centred, as wide", zoom, {}, range(400, 600, 400)},
        {"cursor at 497,5: nothing within 1 MHz", [](GraphSession &g) { return g.XYPlotMouseMove({}, true, 497.5); },
         {}, [](const GraphSession &g) { EXPECT_EQ(g.readout().level, QStringLiteral("##")); }},
        {"centred on the read-out's 497,50", zoom, {}, range(397.5, 597.5, 398)},
        {"Zoom ++", [](GraphSession &g) { g.navigation().sgaZoomPlusClick(); return SessionUpdate(); }, {},
         [](const GraphSession &g) { EXPECT_EQ(g.navigation().zoomMode(), PlotNavigation::ZoomMode::In); }},
        {"in by 2 around 497,50", zoom, {}, range(447.5, 547.5, 448)},
        {"factor 8", [](GraphSession &g) { g.navigation().sgaZoomFaktorChange(3); return SessionUpdate(); }, {}},
        {"in by 8", zoom, {}, range(491.25, 503.75, 491)},
        {"Zoom -- ends Zoom ++",
         [](GraphSession &g) {
             g.navigation().sgaZoomMinusClick();
             g.navigation().sgaZoomFaktorChange(0);
             return SessionUpdate();
         },
         {}, [](const GraphSession &g) { EXPECT_EQ(g.navigation().zoomMode(), PlotNavigation::ZoomMode::Out); }},
        {"out by 2 around the old centre", zoom, {}, range(488.13, 506.88, 488)},
        {"right button ends zooming", [](GraphSession &g) { g.navigation().XYPlotMouseDown(true); return SessionUpdate(); },
         {}, [](const GraphSession &g) { EXPECT_EQ(g.navigation().zoomMode(), PlotNavigation::ZoomMode::None); }},
        {"Zoom -- clicked twice is off", [](GraphSession &g) {
             g.navigation().sgaZoomMinusClick();
             g.navigation().sgaZoomMinusClick();
             return SessionUpdate();
         },
         {}, [](const GraphSession &g) { EXPECT_EQ(g.navigation().zoomMode(), PlotNavigation::ZoomMode::None); }},
    });
    // Out by 8 stops at 0 and 2150 MHz.
    nav.XYPlotPanned(0, 2150);
    // Zoom out by factor 8 (index 3) from a cursor at 2100 would reach past the band, so the range
    // is clamped to 0..2150.
    session.XYPlotMouseMove({}, true, 2100);
    nav.sgaZoomMinusClick();
    nav.sgaZoomFaktorChange(3);
    ASSERT_TRUE(nav.CursorImageClick());
    EXPECT_EQ(nav.frequency(), (PlotNavigation::Range{0, 2150}));
}

TEST_F(GraphFlow, SpinnerAndSliderLimits)
{
    const struct {
        double level;         // the one value's level
        double top;           // the level axis after the start
        int downs;            // spinner clicks down
        double topAfterDowns; // stays above the bottom of 10
    } cases[] = {
        {60, 69, 1, 68},
        {60, 69, 57, 12},   // span 2: stays
        {60, 69, 80, 12},
        {2.5, 11.5, 1, 11.4}, // span 1,5: a tenth
        {1.5, 10.5, 3, 10.5}, // span 0,5: nothing
    };
    // The same session is reused; each case loads a new file, so the file counter keeps rising.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " dB, " << c.downs << " down");
        ASSERT_NE(session.LoadMeasFile(file(Head{}, {{474.0, c.level}})).parts, P::Nothing);
        session.choice().sgaBFcbAllFreqClick(true);
        session.sgaStartGrapikClick();
        PlotNavigation &nav = session.navigation();
        // The level axis tops out 9 dB above the only level: 60 gives 69, 2.5 gives 11.5.
        EXPECT_DOUBLE_EQ(nav.level().upper, c.top);
        for (int i = 0; i < c.downs; ++i) {
            // Each click lowers the top by 1 while more than 2 dB stay above the bottom of 10,
            // then by a tenth, so 69 stops at 12 after 57 clicks and 11.5 becomes 11.4; with only
            // 0.5 dB of span it does not move.
            nav.VrSpinner1DownClick();
        }
        EXPECT_NEAR(nav.level().upper, c.topAfterDowns, 1e-9);
        EXPECT_EQ(nav.level().lower, 10);
        // One click up always raises the top by a whole 1 dB, whatever the span.
        nav.VrSpinner1UpClick();
        EXPECT_NEAR(nav.level().upper, c.topAfterDowns + 1, 1e-9);
    }
    // The vertical slider keeps the span; its box must be taller than 10 px.
    PlotNavigation &nav = session.navigation();
    const PlotNavigation::Range before = nav.level();
    // With a box height of 10 the scroll is refused and returns false, so the level must be
    // exactly as before.
    EXPECT_FALSE(nav.sgaSliderScroll(nav.levelSliderPos() - 3, 10));
    EXPECT_EQ(nav.level(), before);
    // The slider runs inverted: position max + min − 20 gives a lower edge of 20.
    EXPECT_TRUE(nav.sgaSliderScroll(nav.levelSliderMax() + nav.levelSliderMin() - 20, 200));
    EXPECT_EQ(nav.level().lower, 20);
    EXPECT_NEAR(nav.level().upper - nav.level().lower, before.upper - before.lower, 1e-9);
}

// The selection page's rules: "alle Kanäle", the UKW rule, the whole-channel
// box, "Öffnen" after a load, the pop-up menu and the scan spin edits.
TEST_F(GraphFlow, SelectionPageRules)
{
    // E21, DVB-T K21, E22, K23, UKW.
    const QString path = withPlan({{471.25, 60, 0, 1}, {474.0, 40, 0, 2}, {479.25, 40, 0, 3}, {490.0, 40, 0, 4},
                                   {100.0, 40, 0, 5}});
    // RxSpeedButton1Click is the "Öffnen" load; LoadMeasFile is the preview load that keeps the
    // choice.
    ASSERT_NE(session.RxSpeedButton1Click(path).parts, P::Nothing);
    SelectionChoice &c = session.choice();
    ASSERT_EQ(c.channelNames().size(), 5);
    // Index 1 is the DVB-T channel; index 0 is an analog one.
    EXPECT_TRUE(c.channelDigital(1));
    EXPECT_FALSE(c.channelDigital(0));
    c.sgaCBalleNamenChange(true);
    EXPECT_EQ(c.input().channelChecked, QVector<bool>(5, true));
    c.sgaCBalleNamenChange(false);
    // One ordinary channel does not force whole channels; UKW does, and that turns the carrier
    // boxes off.
    c.sgaCLkanalNamenClickCheck(0, true);
    EXPECT_FALSE(c.wholeChannels());
    c.sgaCLkanalNamenClickCheck(4, true); // UKW: the whole band
    EXPECT_TRUE(c.wholeChannels());
    EXPECT_FALSE(c.carriersEnabled());
    c.carrierBoxClick(Carrier::PictureOrCentre, true);
    // "Öffnen" unchecks the whole-channel box and the carriers; a preview
    // load does not.
    ASSERT_NE(session.LoadMeasFile(path).parts, P::Nothing);
    EXPECT_TRUE(c.wholeChannels());
    ASSERT_NE(session.RxSpeedButton1Click(path).parts, P::Nothing);
    EXPECT_FALSE(c.wholeChannels());
    EXPECT_FALSE(c.carrier(Carrier::PictureOrCentre));
    EXPECT_EQ(c.input().channelChecked, QVector<bool>(5, false));

    // The table window has no UKW rule.
    SelectionChoice table(false);
    TEvalState state;
    state.page = TEvalPage::Channels;
    state.channels = {TEvalChannel{QStringLiteral("UKW")}};
    // A hand-built state on the channel page with one UKW channel is enough to fill the list.
    table.showLoad(state);
    table.sgaCLkanalNamenClickCheck(0, true);
    EXPECT_FALSE(table.wholeChannels());

    // Frequencies: the pop-up menu on the highlighted items.
    ASSERT_NE(session.LoadMeasFile(file(Head{}, kThree)).parts, P::Nothing);
    // Item 1 checks the highlighted entries and item 3 unchecks them; indices not passed are left
    // as they are.
    c.MenuItem1Click({0, 2});
    EXPECT_EQ(c.input().frequencyChecked, (QVector<bool>{true, false, true}));
    c.MenuItem3Click({2});
    EXPECT_EQ(c.input().frequencyChecked, (QVector<bool>{true, false, false}));

    // Scan 470..480 in 0,5 steps: leaving a spin edit with end <= start.
    const QString scan = folder.file(QStringLiteral("Messdaten/scan.mwd"));
    writeScan(scan, 9400, 9600, 10);
    ASSERT_NE(session.LoadMeasFile(scan).parts, P::Nothing);
    EXPECT_EQ(c.scanStartText(), QStringLiteral("470,00"));
    EXPECT_EQ(c.scanEndText(), QStringLiteral("480,00"));
    // End below start: leaving the start edit pulls the start to one step of 0.5 under the end,
    // 475.00 − 0.50 = 474.50.
    c.scanStartTyped(QStringLiteral("476,00"));
    c.scanEndTyped(QStringLiteral("475,00"));
    c.sgaSFminFreqExit();
    EXPECT_EQ(c.scanStartText(), QStringLiteral("474,50"));
    // Leaving the end edit with 470,00 below the start of 474,50 sets the end to the start plus
    // one step, 475,00.
    c.scanEndTyped(QStringLiteral("470,00"));
    c.sgaSFmaxFreqExit();
    EXPECT_EQ(c.scanEndText(), QStringLiteral("475,00"));
    c.scanStartTyped(QString());
    c.sgaSFminFreqExit(); // an empty edit stays empty
    EXPECT_EQ(c.scanStartText(), QString());
}

// A load that stops keeps file, page, lists, selection and plot.
TEST_F(GraphFlow, LoadThatStopsChangesNothing)
{
    ASSERT_NE(session.LoadMeasFile(file(Head{}, kThree)).parts, P::Nothing);
    session.choice().sgaBFclFreqClickCheck(1, true);
    session.sgaStartGrapikClick();
    // A device code other than the expected one makes the load stop before anything is replaced.
    Head notLvx;
    notLvx.device = 2;
    const SessionUpdate update = session.RxSpeedButton1Click(file(notLvx, kThree));
    EXPECT_EQ(update.parts, P::Nothing);
    EXPECT_EQ(update.messages,
              QStringList{QStringLiteral("Abbruch: Diese Messwertdatei ist nicht für das LVX 22 gedacht!!")});
    // The stop is reported as a message in the update; no question is asked.
    EXPECT_EQ(prompter.texts(), QStringList());
    EXPECT_EQ(session.fileName(), QStringLiteral("g1.mwd"));
    EXPECT_EQ(session.page(), TEvalPage::Frequencies);
    EXPECT_EQ(session.choice().input().frequencyChecked, (QVector<bool>{false, true, false}));
    EXPECT_EQ(session.selection().size(), 1);
    // The line chosen before, at 474 MHz, is still drawn.
    EXPECT_EQ(session.lines().anaX, QVector<double>{474});
}

} // namespace
