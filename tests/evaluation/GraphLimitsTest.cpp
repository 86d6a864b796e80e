// The graph window's limit toggle on its session: what it draws, the failing
// line, the read-out, and a profile that cannot be read.
#include "evaluation/core/GraphSession.h"

#include "common/AppPaths.h"
#include "support/LimitFixtures.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(GraphLimits, ToggleDrawsWindowsAndTheFailingLineAndTellsTheResult)
{
    TestFolder folder;
    const LimitFixtures::Folder f = LimitFixtures::threePoints(folder.path());
    const AppPaths::ScopedProgramFolder program(f.programFolder);
    ScriptedPrompter prompter;
    EvalFiles files = EvalFiles::standard();
    bool profileReadable = true;
    files.limits = [&profileReadable]() -> Outcome<LimitProfile> {
        if (!profileReadable) {
            return Failure::make(Failure::Kind::Malformed, QString(), QStringLiteral("Grenzwerte kaputt"));
        }
        return LimitProfile::Read(LimitFixtures::installedProfile());
    };
    GraphSession session(files);

    EXPECT_EQ(session.sgaBtnGrenzwerteClick().messages,
              QStringList{QStringLiteral("Fehler: Erst muss eine Messwert - Datei geöffnet werden!!")});
    EXPECT_FALSE(session.limitsShown());

    ASSERT_NE(session.LoadMeasFile(f.files[2]).parts, unsigned(SessionUpdate::Nothing));
    session.choice().sgaCBalleNamenChange(true);
    session.choice().sgaCBgesKanalChange(true);
    ASSERT_TRUE(session.sgaStartGrapikClick().messages.isEmpty());

    const SessionUpdate on = session.sgaBtnGrenzwerteClick();
    EXPECT_TRUE(on.messages.isEmpty()) << on.messages.join('\n').toStdString();
    EXPECT_TRUE(on.has(SessionUpdate::Series));
    EXPECT_TRUE(session.limitsShown());
    EXPECT_EQ(session.limitButton(), (SwitchLook{QStringLiteral("Grenzwerte Aus"), CaptionColour::Red}));

    // The four judged carriers with their windows; sound carriers get none.
    LimitMarks expected;
    const struct { double mhz, low, high; } windows[] = {
        {471.25, 60, 77}, {386.00, 47, 67}, {626.00, 45, 74}, {98.50, 50, 70}};
    const LimitMarks &marks = session.limitMarks();
    ASSERT_EQ(marks.x.size(), 4);
    for (const auto &w : windows) {
        SCOPED_TRACE(w.mhz);
        const qsizetype i = marks.x.indexOf(w.mhz);
        ASSERT_GE(i, 0);
        EXPECT_DOUBLE_EQ(marks.low[i], w.low);
        EXPECT_DOUBLE_EQ(marks.high[i], w.high);
    }
    EXPECT_EQ(marks.failX, QVector<double>{471.25});
    EXPECT_EQ(marks.failY, QVector<double>{55});
    // Every other judged line is drawn again as passed, digital ones too.
    QVector<double> passed = marks.okX;
    std::sort(passed.begin(), passed.end());
    EXPECT_EQ(passed, (QVector<double>{98.50, 386.00, 626.00}));
    // The level axis reaches above the highest maximum (77 dBµV).
    EXPECT_TRUE(on.has(SessionUpdate::Axes));
    EXPECT_GE(session.navigation().level().upper, 77);

    // The read-out names each value's result; beside the whole-dB level a
    // failure names its level with its decimal.
    const struct { double mhz; const char *limit; } readouts[] = {
        {471.25, "zu niedrig um 5 dB (55 dBµV)"}, {476.75, "nicht bewertet: Tonträger"}, {386.00, "OK"}};
    for (const auto &r : readouts) {
        SCOPED_TRACE(r.mhz);
        session.XYPlotMouseMove(QPoint(10, 10), true, r.mhz);
        EXPECT_EQ(session.readout().limit, QString::fromUtf8(r.limit));
    }

    // Lines off: nothing of the limits is drawn; on again: drawn again.
    session.sgaBtnSpektrClick();
    EXPECT_TRUE(session.limitMarks().x.isEmpty());
    session.sgaBtnSpektrClick();
    EXPECT_EQ(session.limitMarks().x.size(), 4);

    // Off: no marks, no result in the read-out.
    session.sgaBtnGrenzwerteClick();
    EXPECT_FALSE(session.limitsShown());
    EXPECT_EQ(session.limitMarks(), LimitMarks());
    EXPECT_TRUE(session.readout().limit.isEmpty());
    session.XYPlotMouseMove(QPoint(10, 10), true, 471.25);
    EXPECT_TRUE(session.readout().limit.isEmpty());

    // A profile that cannot be read: said, and the toggle stays off.
    profileReadable = false;
    EXPECT_EQ(session.sgaBtnGrenzwerteClick().messages, QStringList{QStringLiteral("Grenzwerte kaputt")});
    EXPECT_FALSE(session.limitsShown());
    EXPECT_EQ(session.limitButton(), (SwitchLook{QStringLiteral("Grenzwerte Ein"), CaptionColour::Green}));
}
