// The comparison window's flows as tables of user actions on its session:
// the file list, every message of "Start Anzeige", the base question both
// ways, the unit switch during the difference, the point marks, the
// read-outs, zoom, spinner and the information dialog.
#include "evaluation/core/CompareSession.h"

#include "common/FileDialog.h"
#include "common/IniSettings.h"
#include "support/EvalFixtures.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace EvalFixtures;

namespace {

using P = SessionUpdate;

// Before any start, both the difference switch and the points switch answer with this message
// instead of switching.
const QString kNoValues = QStringLiteral("Es befinden sich keine Messwerte in der Graphik");
// This message comes both when the two chosen files share no frequency and when one of them holds
// no values at all.
const QString kNoCommon =
    QStringLiteral("Fehler: Es konnten keine gemeinsamen Frequenzen zum Vergleichen gefunden werden!!");

class CompareFlow : public ::testing::Test
{
protected:
    // Each call writes a new file under Messdaten, named v1.mwd, v2.mwd and so on from the running
    // count. Stored unit, ordered unit and device default to 1, the values a start compares
    // without complaint.
    QString file(const QString &name, const QVector<Value> &vals, int stored = 1, int ordered = 1, int device = 1)
    {
        Head h;
        h.name = name;
        h.stored = stored;
        h.ordered = ordered;
        h.device = device;
        const QString path = folder.file(QStringLiteral("Messdaten/v%1.mwd").arg(++files));
        write(path, h, vals);
        return path;
    }
    // Two files of one place: 474 and 478 MHz in both, 470 only in A, 476
    // only in B; listed and both checked.
    QVector<bool> pair()
    {
        // Both files are listed in one action. On an empty list they take rows 0 and 1, which the
        // returned flags check.
        session.RxSpeedButton25Click({file(QStringLiteral("Vorher"), {{470, 50}, {474, 61.5}, {478, 60}}),
                                      file(QStringLiteral("Nachher"), {{474, 60}, {476, 55}, {478, 62}})});
        return {true, true};
    }
    // The callable records the question in `asked` when a pointer is given, and always answers
    // with aIsBase. True makes the first file the base.
    static CompareSession::BaseQuestion answer(bool aIsBase, QString *asked = nullptr)
    {
        return [=](const QString &question) {
            if (asked) {
                *asked = question;
            }
            return aIsBase;
        };
    }
    static QVector<double> ys(const CompareSeries &s) { return s.y(); }

    TestFolder folder;
    ScriptedPrompter prompter;
    IniSettings settings;
    // The standard plan folder only: the session asks nobody.
    CompareSession session{EvalFiles::standard()};
    // Running count for file(): it starts at 0, so the first file is v1.mwd.
    int files = 0;
};

TEST_F(CompareFlow, StartWithoutFilesAndSwitchesBeforeAStart)
{
    // With no file listed, the start refuses whatever flags are passed.
    EXPECT_EQ(session.sgaStartGrapikClick({}).messages,
              QStringList{QStringLiteral("Es müssen mindestens 2 Messwertdateien geladen sein!!")});
    EXPECT_EQ(session.fmgBtnDiffClick(answer(true), {}).messages, QStringList{kNoValues});
    EXPECT_EQ(session.fmgBtnPointsClick().messages, QStringList{kNoValues});
    EXPECT_EQ(session.diffButton(), (SwitchLook{QStringLiteral("Differenz Ein"), CaptionColour::Green}));
    // The caption as designed until the first start.
    EXPECT_EQ(session.pointsButton(), (SwitchLook{QStringLiteral("Frequnzpunkte Aus"), CaptionColour::Red}));
    // Even with nothing drawn, a move over the plot asks for the read-outs to redraw, and all four
    // show "##".
    EXPECT_EQ(session.fmgXYPlotMouseMove(true, 474).parts, P::Readout);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(session.readout(i), QStringLiteral("##")) << i;
    }
    EXPECT_EQ(session.levelCaption(0), QStringLiteral("Pegel: "));
    // Index 2 is the difference's caption; indexes 0 and 1 carry no point name before a start.
    EXPECT_EQ(session.levelCaption(2), QStringLiteral("Pegel: Differenz"));
}

// Each check of "Start Anzeige" stops it with its message before anything is
// changed: the curves of the start before stay.
TEST_F(CompareFlow, EveryStartMessageLeavesTheCurves)
{
    // This file becomes row 0. It reads fine now and is deleted after the good start below, to
    // drive the read-failure case.
    const QString gone = file(QStringLiteral("Gelöscht"), {{474, 60}});
    session.RxSpeedButton25Click({gone});
    EXPECT_EQ(session.sgaStartGrapikClick({true}).messages,
              QStringList{QStringLiteral("Es müssen mindestens 2 Messwertdateien geladen sein!!")});
    pair(); // rows 1 and 2
    // Rows 3 to 6 each fail one check against row 1: device 2, units 2, frequencies far outside
    // 470..478, and no values at all.
    session.RxSpeedButton25Click({file(QStringLiteral("QDR"), {{474, 60}}, 1, 1, 2),
                                  file(QStringLiteral("Feldstärke"), {{474, 60}}, 2, 2),
                                  file(QStringLiteral("Satellit"), {{1200, 60}, {1300, 60}}),
                                  file(QStringLiteral("Leer"), {})});
    ASSERT_EQ(session.files().size(), 7);
    // This good start of rows 1 and 2 sets the curves, legend and axis that every failing case
    // below must leave untouched.
    ASSERT_EQ(session.sgaStartGrapikClick({false, true, true}).messages, QStringList());
    const QVector<double> shown1 = ys(session.line1());
    const QVector<double> shown2 = ys(session.line2());
    const PlotNavigation::Range axis = session.navigation().frequency();
    QFile::remove(gone);

    const struct {
        const char *what;
        QVector<bool> checked;
        QStringList messages;
        QStringList readerMessages; // told first
    } cases[] = {
        {"none checked", {}, {QStringLiteral("Es müssen 2 Messpunkte ausgewählt sein!!")}, {}},
        {"one checked", {false, true}, {QStringLiteral("Es müssen 2 Messpunkte ausgewählt sein!!")}, {}},
        {"A deleted", {true, true},
         {QStringLiteral("Die Messwertdatei ") + gone + QStringLiteral(" konnte nicht ausgelesen werden!!")},
         {QStringLiteral("Die Messwertdatei konnte nicht geöffnet werden")}},
        {"devices", {false, true, false, true},
         {QStringLiteral("Die Messgerät - Typen der beiden ausgewählten Messpunkte stimmen nicht überein! Kein "
                         "Vergleich möglich!!")},
         {}},
        {"units", {false, true, false, false, true},
         {QStringLiteral("Die Masseinheiten der beiden ausgewählten Messpunkte stimmen nicht überein! Kein "
                         "Vergleich möglich!!")},
         {}},
        {"no common window", {false, true, false, false, false, true}, {kNoCommon}, {}},
        {"a file of no values", {false, true, false, false, false, false, true}, {kNoCommon}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        prompter.clear();
        // A failing start returns its messages instead of prompting and asks for no redraw. A
        // reader's message comes ahead of the window's own.
        const SessionUpdate update = session.sgaStartGrapikClick(c.checked);
        EXPECT_EQ(update.messages, c.readerMessages + c.messages);
        EXPECT_EQ(update.parts, P::Nothing);
        EXPECT_EQ(prompter.texts(), QStringList());
        EXPECT_EQ(ys(session.line1()), shown1);
        EXPECT_EQ(ys(session.line2()), shown2);
        EXPECT_EQ(session.legend1(), QStringLiteral("Vorher"));
        EXPECT_EQ(session.navigation().frequency(), axis);
    }
    // A third checked file is not compared: the first two in list order.
    EXPECT_EQ(session.sgaStartGrapikClick({false, true, true, true}).messages, QStringList());
}

TEST_F(CompareFlow, BaseQuestionBothWaysAndBack)
{
    // Rows 0 and 1 are checked; the same flags serve every start and both switches.
    const QVector<bool> checked = pair();
    const struct {
        bool aIsBase;
        QVector<double> difference;
    } cases[] = {
        {true, {2, -2}}, // 62 − 60 (61,5 rounds to 62), 60 − 62
        {false, {-2, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.aIsBase);
        // Each round starts afresh, so the second round never sees the first round's difference.
        ASSERT_EQ(session.sgaStartGrapikClick(checked).messages, QStringList());
        EXPECT_EQ(session.pointsButton(), (SwitchLook{QStringLiteral("Frequenzpunkte Aus"), CaptionColour::Red}));
        EXPECT_EQ(session.levelCaption(1), QStringLiteral("Pegel: ") + QStringLiteral("Nachher"));
        QString asked;
        const SessionUpdate on = session.fmgBtnDiffClick(answer(c.aIsBase, &asked), checked);
        EXPECT_EQ(asked, QStringLiteral("Soll Messpunkt %1 die Basis sein? (Wenn Nein, dann %2 )")
                             .arg(QStringLiteral("Vorher"), QStringLiteral("Nachher")));
        EXPECT_EQ(on.messages, QStringList());
        EXPECT_EQ(session.diffButton(), (SwitchLook{QStringLiteral("Differenz Aus"), CaptionColour::Red}));
        // The answer only flips the sign of each value: {2, −2} with A as base, {−2, 2} with B.
        EXPECT_EQ(ys(session.difference()), c.difference);
        // The zero line runs through the common frequencies 474 and 478, framed by 0 and 2400 MHz
        // at its ends.
        EXPECT_EQ(session.zeroLine().x(), (QVector<double>{0, 474, 478, 2400}));
        // While the difference is shown, both curves are emptied. The difference label and the
        // plot read dB, while label 0 keeps the files' unit.
        EXPECT_TRUE(session.line1().isEmpty());
        EXPECT_TRUE(session.line2().isEmpty());
        EXPECT_EQ(session.unitLabel(2), QStringLiteral("dB"));
        EXPECT_EQ(session.unitLabel(0), QStringLiteral("dbµV"));
        EXPECT_EQ(session.plotUnitText(), QStringLiteral("dB"));
        // The level axis is −5..5 around differences of ±2, and the frequency axis narrows to the
        // common span 474..478.
        EXPECT_EQ(session.navigation().level(), (PlotNavigation::Range{-5, 5}));
        EXPECT_EQ(session.navigation().frequency(), (PlotNavigation::Range{474, 478}));

        // Off: the curves of a new start.
        const SessionUpdate off = session.fmgBtnDiffClick(answer(!c.aIsBase), checked);
        EXPECT_EQ(off.messages, QStringList());
        EXPECT_EQ(session.diffButton(), (SwitchLook{QStringLiteral("Differenz Ein"), CaptionColour::Green}));
        // Switching off clears the difference and the zero line, and the plot and difference label
        // go back to the files' unit.
        EXPECT_TRUE(session.difference().isEmpty());
        EXPECT_TRUE(session.zeroLine().isEmpty());
        EXPECT_EQ(session.line1().size(), 2);
        EXPECT_EQ(session.plotUnitText(), QStringLiteral("dbµV"));
        EXPECT_EQ(session.unitLabel(2), QStringLiteral("dbµV"));
    }
    // No common frequency: the message, and only the zero line.
    session.RxSpeedButton25Click({file(QStringLiteral("Gerade"), {{474, 60}, {476, 62}, {478, 64}}),
                                  file(QStringLiteral("Ungerade"), {{473, 50}, {475, 51}, {477, 52}, {479, 53}})});
    // The new pair lands in rows 2 and 3. Even and odd MHz steps never meet.
    const QVector<bool> odd{false, false, true, true};
    ASSERT_EQ(session.sgaStartGrapikClick(odd).messages, QStringList());
    EXPECT_EQ(session.fmgBtnDiffClick(answer(true), odd).messages, QStringList{kNoCommon});
    // Despite the message, the difference stays on, showing only the zero line from 0 to 2400 on a
    // −3..3 level axis.
    EXPECT_TRUE(session.differenceShown());
    EXPECT_EQ(session.zeroLine().x(), (QVector<double>{0, 2400}));
    EXPECT_EQ(session.navigation().level(), (PlotNavigation::Range{-3, 3}));
}

// The unit chosen while the difference is shown goes to the three unit
// labels; the plot keeps "dB" until the difference is switched off, and the
// new start draws the curves in the chosen unit.
TEST_F(CompareFlow, UnitSwitchDuringTheDifference)
{
    // A orders dbmV (3) and B dbµV, and both store dbµV. The start therefore offers dbµV and dbmV,
    // with A's ordered unit selected.
    session.RxSpeedButton25Click({file(QStringLiteral("A"), {{474, 61}, {478, 60}}, 1, 3),
                                  file(QStringLiteral("B"), {{474, 60}, {478, 62}}, 1, 1)});
    const QVector<bool> checked{true, true};
    ASSERT_EQ(session.sgaStartGrapikClick(checked).messages, QStringList());
    EXPECT_EQ(session.unitItems(), (QStringList{QStringLiteral("dbµV"), QStringLiteral("dbmV")}));
    EXPECT_EQ(session.unitName(), QStringLiteral("dbmV"));
    // In dbmV, A's 61 and 60 become 1 and 0, which is 60 less, and the level axis reaches down to
    // −65.
    EXPECT_EQ(ys(session.line1()), (QVector<double>{1, 0}));
    EXPECT_EQ(session.navigation().level().lower, -65);
    session.fmgBtnDiffClick(answer(true), checked);
    ASSERT_EQ(session.unitLabel(2), QStringLiteral("dB"));

    // Choosing item 0, dbµV, while the difference is shown only asks for the unit labels to
    // redraw.
    EXPECT_EQ(session.rgMasseinheit1Change(0).parts, P::Units);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(session.unitLabel(i), QStringLiteral("dbµV")) << i;
    }
    EXPECT_EQ(session.plotUnitText(), QStringLiteral("dB"));
    // The difference stays in dB: 61 − 60 at 474 and 60 − 62 at 478.
    EXPECT_EQ(ys(session.difference()), (QVector<double>{1, -2}));

    session.fmgBtnDiffClick(answer(true), checked);
    EXPECT_EQ(session.plotUnitText(), QStringLiteral("dbµV"));
    // Switching off redraws A in the chosen dbµV with its raw 61 and 60, and the level axis now
    // starts at 0.
    EXPECT_EQ(ys(session.line1()), (QVector<double>{61, 60}));
    EXPECT_EQ(session.navigation().level().lower, 0);
    // The choice holds for the next start of the same kind of file.
    session.sgaStartGrapikClick(checked);
    EXPECT_EQ(session.unitName(), QStringLiteral("dbµV"));
}

TEST_F(CompareFlow, PointMarksReadoutsAndZoom)
{
    const QVector<bool> checked = pair();
    session.sgaStartGrapikClick(checked);
    // A click after a start hides the marks and turns the switch green with "Frequenzpunkte Ein".
    // Only the switches are redrawn.
    EXPECT_EQ(session.fmgBtnPointsClick().parts, P::Switches);
    EXPECT_EQ(session.pointsButton(), (SwitchLook{QStringLiteral("Frequenzpunkte Ein"), CaptionColour::Green}));
    EXPECT_FALSE(session.pointsShown());
    session.sgaStartGrapikClick(checked); // a start shows the marks again
    EXPECT_TRUE(session.pointsShown());

    const struct {
        double mhz;
        QString texts[4]; // frequency, A, B, difference
    } moves[] = {
        {474.01, {"474,00", "62", "60", "##"}},
        {476.0, {"476,00", "62", "55", "##"}}, // only B: A keeps its text
    };
    // 474,01 MHz snaps to 474,00, where both curves have points, and A's 61,5 shows as 62. At 476
    // only B has a point.
    for (const auto &m : moves) {
        SCOPED_TRACE(m.mhz);
        session.fmgXYPlotMouseMove(true, m.mhz);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(session.readout(i), m.texts[i]) << i;
        }
    }
    // With false as the first argument, the move changes nothing, whatever the frequency.
    EXPECT_EQ(session.fmgXYPlotMouseMove(false, 470).parts, P::Nothing);

    // Zoom in by 2 around the read-out's 476,00.
    PlotNavigation &nav = session.navigation();
    nav.XYPlotPanned(470, 482);
    // The click halves the 12 MHz wide view around the read-out's 476,00, giving 473..479, and the
    // slider follows to 473.
    nav.sgaZoomPlusClick();
    ASSERT_TRUE(nav.CursorImageClick());
    EXPECT_EQ(nav.frequency(), (PlotNavigation::Range{473, 479}));
    EXPECT_EQ(nav.sliderX(), 473);

    // The difference shown: the curves' read-outs are "##".
    session.fmgBtnDiffClick(answer(true), checked);
    session.fmgXYPlotMouseMove(true, 478.0);
    EXPECT_EQ(session.readout(1), QStringLiteral("##"));
    // With the difference on, read-out 3 shows the difference at 478: 60 − 62 = −2.
    EXPECT_EQ(session.readout(3), QStringLiteral("-2"));

    // This window's spinner moves both ends; its slider needs no height.
    nav.apply(PointComparison::StartAxes(474 * 20, 478 * 20, 64, QStringLiteral("dbµV")));
    // StartAxes takes frequency codes (MHz × 20). For a top level of 64 dbµV, the level axis spans
    // 0..69.
    ASSERT_EQ(nav.level(), (PlotNavigation::Range{0, 69}));
    // Up widens the span by 1 at each end; down narrows it by 1 at each end. So 0..69 becomes
    // −1..70, then 1..68 after two downs.
    nav.VrSpinner1UpClick();
    EXPECT_EQ(nav.level(), (PlotNavigation::Range{-1, 70}));
    nav.VrSpinner1DownClick();
    nav.VrSpinner1DownClick();
    EXPECT_EQ(nav.level(), (PlotNavigation::Range{1, 68}));
    // The scroll moves the whole span and keeps its width of 67, so 1..68 becomes 10..77.
    EXPECT_TRUE(nav.sgaSliderScroll(59, 8));
    EXPECT_EQ(nav.level(), (PlotNavigation::Range{10, 77}));
}

TEST_F(CompareFlow, ListAndInformationDialog)
{
    const QString a = file(QStringLiteral("Rathaus"), {{474, 60}});
    const QString b = file(QStringLiteral("Schule"), {{474, 60}});
    // The second `a` is dropped because a path is listed only once. Listing only known paths asks
    // for no redraw.
    EXPECT_EQ(session.RxSpeedButton25Click({a, b, a}).parts, P::Files);
    EXPECT_EQ(session.RxSpeedButton25Click({b}).parts, P::Nothing); // listed once
    ASSERT_EQ(session.files().size(), 2);
    // Each entry pairs the path with the point name read from the file.
    EXPECT_EQ(session.files()[1], (ListedFile{b, QStringLiteral("Schule")}));

    // Row −1, meaning no row chosen, opens nothing.
    EXPECT_EQ(session.fmgListMPDblClick(-1).parts, P::Nothing);
    EXPECT_EQ(session.fmgListMPDblClick(1).parts, P::Info);
    EXPECT_EQ(session.infoRow(), 1);
    // The header keeps the name in its 20-character field, padded with blanks.
    EXPECT_EQ(session.infoSlot().header.text(TMeasHeader::Text::Name), QStringLiteral("Schule").leftJustified(20));

    QFile::remove(a);
    // An unreadable file returns the reader's message and then the abort message, without using
    // the prompter, and the dialog keeps showing row 1.
    const SessionUpdate gone = session.fmgListMPDblClick(0);
    EXPECT_EQ(gone.parts, P::Nothing);
    EXPECT_EQ(gone.messages,
              (QStringList{QStringLiteral("Die Messwertdatei konnte nicht geöffnet werden"),
                           QStringLiteral("Abbruch: Ein Lese - Fehler ist bei der Datei ") + a
                               + QStringLiteral(" aufgetreten!!")}));
    EXPECT_EQ(prompter.texts(), QStringList());
    EXPECT_EQ(session.infoRow(), 1);
}

} // namespace
