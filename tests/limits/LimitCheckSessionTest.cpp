/*
 * Tests drive LimitCheckSession against a program folder that LimitFixtures::threePoints writes
 * into a TestFolder, holding profile files and three measurement files. A session is built from
 * that folder and the path of a starting profile, and openFiles then fills lines(), table() and
 * files() with the judged results. The first test reads single value rows back through valueLine
 * and checks their cells, their table row and their colour, then the per-point summaries and the
 * overall text. The second test writes two extra profiles, switches between them with
 * chooseProfile and also opens a file that does not exist.
 */
#include "limits/core/LimitCheckSession.h"

#include "support/LimitFixtures.h"
#include "support/TestFolder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Finds the first Value line whose first cell is the channel and whose third cell is the
// frequency, but only inside the section opened by the Point line for the given point; if row is
// given, it receives that line's index in lines().
const LimitReportLine *valueLine(const LimitCheckSession &s, const QString &point, const QString &channel,
                                 const QString &frequency, int *row = nullptr)
{
    // Each Point line resets inPoint, so a match cannot carry over from an earlier point's section
    // into a later one.
    bool inPoint = false;
    for (int r = 0; r < s.lines().size(); ++r) {
        const LimitReportLine &l = s.lines()[r];
        if (l.kind == LimitReportLine::Kind::Point) {
            // The trailing " (" keeps a point such as "Punkt 1" from also matching the header of
            // "Punkt 10"; value(0) gives an empty string when a line has no cells.
            inPoint = l.cells.value(0).startsWith(QStringLiteral("Messpunkt ") + point + QStringLiteral(" ("));
        }
        if (inPoint && l.kind == LimitReportLine::Kind::Value && l.cells.value(0) == channel
            && l.cells.value(2) == frequency) {
            if (row) {
                *row = r;
            }
            return &l;
        }
    }
    // Gives nullptr when no such row exists, and callers assert on that before dereferencing.
    return nullptr;
}

} // namespace

// Three measured points against the installed profile: the table per point,
// its colours, the summaries, and what the grid holds.
TEST(LimitCheckSession, ThreePointsMakeATablePerPointWithColoursAndSummaries)
{
    TestFolder folder;
    const LimitFixtures::Folder f = LimitFixtures::threePoints(folder.path());
    // The session takes the program folder and the full path of the profile to start with.
    LimitCheckSession s(f.programFolder, f.programFolder + QStringLiteral("Grenzwerte/EN 60728-1 Anschlussdose.grw"));
    ASSERT_TRUE(s.hasProfile()) << s.profileProblem().toStdString();
    EXPECT_EQ(s.profileNames(), QStringList{QStringLiteral("EN 60728-1 Anschlussdose")});
    // openFiles returns an update whose message list is empty when every file could be read.
    EXPECT_TRUE(s.openFiles(f.files).messages.isEmpty());
    ASSERT_EQ(s.files().size(), 3);

    EXPECT_EQ(s.table().colCount(), 7);
    EXPECT_EQ(s.table().rowCount(), s.lines().size());
    EXPECT_EQ(s.table().cell(0, 0), QStringLiteral("Grenzwerte: EN 60728-1 Anschlussdose"));

    // Each case names one value row by point, channel and frequency; empty min and max together
    // with no colour mark a row that is not judged.
    struct Case { const char *point; const char *channel; const char *freq; const char *level; const char *min;
                  const char *max; const char *result; std::optional<std::uint32_t> colour; };
    const Case cases[] = {
        {"Punkt 1", "E21", "471,25", "65", "60", "77", "OK", LimitReport::kOkColour},
        {"Punkt 1", "E21", "476,75", "50", "", "", "nicht bewertet: Tonträger", std::nullopt},
        {"Punkt 1", "S30", "386,00", "55", "47", "67", "OK", LimitReport::kOkColour},
        {"Punkt 1", "K40", "626,00", "60", "45", "74", "OK", LimitReport::kOkColour},
        {"Punkt 1", "Sender", "98,50", "60", "50", "70", "OK", LimitReport::kOkColour},
        {"Punkt 3", "E21", "471,25", "55", "60", "77", "zu niedrig um 5 dB", LimitReport::kFailColour},
        {"Punkt 3", "S30", "386,00", "55", "47", "67", "OK", LimitReport::kOkColour},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.point) + " " + c.channel + " " + c.freq);
        int row = -1;
        const LimitReportLine *l = valueLine(s, QString::fromUtf8(c.point), QString::fromUtf8(c.channel),
                                             QString::fromUtf8(c.freq), &row);
        ASSERT_NE(l, nullptr);
        // The second cell is copied from the found line itself, so its content is not pinned by
        // the test.
        const QStringList expected{QString::fromUtf8(c.channel), l->cells[1], QString::fromUtf8(c.freq),
                                   QString::fromUtf8(c.level), QString::fromUtf8(c.min), QString::fromUtf8(c.max),
                                   QString::fromUtf8(c.result)};
        EXPECT_EQ(l->cells, expected);
        // The table's row count equals the number of report lines, so the same index selects the
        // matching table row, whose first seven cells must agree.
        EXPECT_EQ(s.table().rowCells(row).mid(0, 7), expected);
        EXPECT_EQ(s.rowColour(row), c.colour);
    }

    QStringList summaries;
    for (const LimitReportLine &l : s.lines()) {
        if (l.kind == LimitReportLine::Kind::Summary) {
            summaries << l.cells.value(0);
        }
    }
    EXPECT_EQ(summaries, (QStringList{
                             QStringLiteral("Punkt 1: bestanden (4 OK, 0 zu niedrig, 0 zu hoch, 2 nicht bewertet)"),
                             QStringLiteral("Punkt 2: bestanden (4 OK, 0 zu niedrig, 0 zu hoch, 2 nicht bewertet)"),
                             QStringLiteral("Punkt 3: nicht bestanden (3 OK, 1 zu niedrig, 0 zu hoch, 2 nicht bewertet)"),
                         }));
    EXPECT_EQ(s.overallText(), QStringLiteral("3 Messpunkte: 2 bestanden, 1 nicht bestanden"));
    // The overall line heads the table, red when a point failed; the
    // columns name their units.
    EXPECT_EQ(s.table().cell(0, 1), s.overallText());
    EXPECT_EQ(s.rowColour(1), LimitReport::kFailColour);
    EXPECT_TRUE(s.lines().contains(LimitReportLine{LimitReportLine::Kind::Titles,
                                                   LimitReport::ColumnTitles(QStringLiteral("dbµV")),
                                                   LimitState::NotJudged}));
    EXPECT_EQ(LimitReport::ColumnTitles(QStringLiteral("dbµV"))[3], QStringLiteral("Pegel (dbµV)"));
    // AllPassed is false because Punkt 3 failed.
    EXPECT_FALSE(LimitReport::AllPassed(s.files()));

    // The plain text keeps every value's row and the columns in line.
    const QString text = LimitReport::Text(s.lines());
    EXPECT_TRUE(text.contains(QStringLiteral("zu niedrig um 5 dB")));
    // The test expects exactly three occurrences of "Kanal", the same number as the measured
    // points.
    EXPECT_EQ(text.count(QStringLiteral("Kanal")), 3);
}

// Another profile judges the open files anew; one that cannot be read keeps
// the one before and says why; a file that cannot be read is named and left
// out, the others stay.
TEST(LimitCheckSession, ProfilesAndFilesThatCannotBeRead)
{
    TestFolder folder;
    const LimitFixtures::Folder f = LimitFixtures::threePoints(folder.path());
    const QString grw = f.programFolder + QStringLiteral("Grenzwerte/");
    QFile lenient(grw + QStringLiteral("Hausregel.grw"));
    ASSERT_TRUE(lenient.open(QIODevice::WriteOnly));
    // Profile lines are star-separated and end in CRLF, with a header row first; this profile
    // lowers the PAL minimum to 50, so the level of 55 for Punkt 3 E21 would pass.
    lenient.write("Norm*Min*Max*Bemerkung\r\nPAL*50*77*\r\nQAM*47*67*\r\nDVB-T*45*74*\r\nFM*50*70*\r\n");
    lenient.close();
    QFile broken(grw + QStringLiteral("Kaputt.grw"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // "hoch" is not a number in the Min column, so loading this profile is expected to fail.
    broken.write("Norm*Min*Max*Bemerkung\r\nPAL*hoch*77*\r\n");
    broken.close();

    LimitCheckSession s(f.programFolder, grw + QStringLiteral("EN 60728-1 Anschlussdose.grw"));
    EXPECT_EQ(s.profileNames(), (QStringList{QStringLiteral("EN 60728-1 Anschlussdose"), QStringLiteral("Hausregel"),
                                             QStringLiteral("Kaputt")}));
    EXPECT_EQ(s.profileIndex(), 0);
    // A path that does not exist is added after the three fixture files.
    const QStringList messages = s.openFiles(f.files + QStringList{f.programFolder + QStringLiteral("fehlt.mwd")}).messages;
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("fehlt.mwd")));
    ASSERT_EQ(s.files().size(), 3);
    // Under the starting profile the third file fails, as in the first test.
    EXPECT_EQ(s.files()[2].verdict, LimitVerdict::Failed);

    // Index 1 follows the order of profileNames, so it selects Hausregel.
    const SessionUpdate chosen = s.chooseProfile(1);
    ASSERT_TRUE(chosen.messages.isEmpty());
    EXPECT_TRUE(chosen.has(SessionUpdate::Table));
    EXPECT_EQ(s.files()[2].verdict, LimitVerdict::Passed);
    EXPECT_TRUE(LimitReport::AllPassed(s.files()));
    EXPECT_EQ(s.table().cell(0, 0), QStringLiteral("Grenzwerte: Hausregel"));

    const SessionUpdate bad = s.chooseProfile(2);
    ASSERT_EQ(bad.messages.size(), 1);
    EXPECT_TRUE(bad.messages[0].contains(QStringLiteral("Kaputt.grw")));
    // The choice goes back to the profile before.
    EXPECT_TRUE(bad.has(SessionUpdate::Profiles));
    // After the failed choice, both the index and the table header stay on Hausregel.
    EXPECT_EQ(s.profileIndex(), 1);
    EXPECT_EQ(s.table().cell(0, 0), QStringLiteral("Grenzwerte: Hausregel"));

    // Without any profile nothing is judged, and that is said.
    LimitCheckSession none(f.programFolder, f.programFolder + QStringLiteral("nirgends.grw"));
    EXPECT_FALSE(none.hasProfile());
    EXPECT_FALSE(none.profileProblem().isEmpty());
    // openFiles then reports one message and keeps none of the files.
    EXPECT_EQ(none.openFiles(f.files).messages.size(), 1);
    EXPECT_TRUE(none.files().isEmpty());
}
