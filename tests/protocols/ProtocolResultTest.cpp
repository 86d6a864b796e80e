/*
 * Builds a four-column design grid in memory whose cells hold "@D_" and "@G_" variables, fills it
 * through ProtocolFill::FillProtocol from the three-point limit fixture, and compares the filled
 * cells twice: once with a limit profile read from the installed fixture and once with a null
 * profile. A second test parses one "@G_" text into its kind, mode, channel and frequency fields,
 * rejects malformed variants, and checks the German explanation that Explain builds from a channel
 * name list.
 */
#include "protocols/core/ProtocolFill.h"

#include "common/TStringAlignGrid.h"
#include "common/TextGrid.h"
#include "channels/core/Unit_Kanaleinteilung.h"
#include "limits/core/LimitProfile.h"
#include "protocols/core/ProtocolVariables.h"
#include "protocols/core/TProtocolDesign.h"
#include "support/LimitFixtures.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using PV = ProtocolVariables;

// "@G_" cells give the limit check's result of their channel value and run
// like "@D_"; another "@" form stays as designed; without a profile they
// show "-".
TEST(ProtocolResult, ResultVariablesFilledForEveryPoint)
{
    TestFolder folder;
    const LimitFixtures::Folder f = LimitFixtures::threePoints(folder.path());
    // The profile is only read here; the first run passes its address and the second passes
    // nullptr instead.
    const Outcome<LimitProfile> profile = LimitProfile::Read(LimitFixtures::installedProfile());
    ASSERT_TRUE(profile);

    // Column 0: E21's picture carrier level, running down; column 1 its
    // result; column 2 the result of its first sound carrier; column 3 K40's
    // result, running down too; row 5 cells of no known form.
    TStringAlignGrid design(4, 6);
    design.setCell(0, 1, PV::ChannelText(PV::Down, 0, 2));
    design.setCell(1, 1, PV::ResultText(PV::Down, 0, 2));
    design.setCell(2, 1, PV::ResultText(PV::Down, 0, 3));
    design.setCell(3, 1, PV::ResultText(PV::Down, 2, 2));
    design.setCell(0, 5, QStringLiteral("@G_1_0"));
    design.setCell(1, 5, QStringLiteral("@X_0_0_2"));
    // Pins the text form: Down is written as mode 2, so a result cell reads
    // "@G_<mode>_<channel>_<freq>", in the same field order as "@D_".
    EXPECT_EQ(PV::ResultText(PV::Down, 0, 2), QStringLiteral("@G_2_0_2"));

    // One entry per fill, holding the expected texts per point for E21's picture carrier result,
    // E21's first sound carrier result and K40's result, with index k being point k.
    struct Run { const char *what; const LimitProfile *limits; QStringList e21, e21Sound, k40; };
    const Run runs[] = {
        {"with the profile", &*profile,
         {"OK", "OK", "zu niedrig um 5 dB (55 dBµV)"},
         {"nicht bewertet: Tonträger", "nicht bewertet: Tonträger", "nicht bewertet: Tonträger"},
         {"OK", "OK", "OK"}},
        {"without a profile", nullptr, {"-", "-", "-"}, {"-", "-", "-"}, {"-", "-", "-"}},
    };
    for (const Run &run : runs) {
        SCOPED_TRACE(run.what);
        TStringAlignGrid grid(1, 1);
        TextGrid planGrid(TKE::PlanColumns, 1);
        QString planLabel = QStringLiteral("geladen");
        // Each run fills the same design freshly into a new output grid and plan grid, so nothing
        // from the first run's fill reaches the second.
        ASSERT_TRUE(ProtocolFill::FillProtocol(TProtocolDesign::fromGrid(design, planLabel), f.files, f.programFolder,
                                               grid, planGrid, planLabel, &ProtocolFill::FixedPitchSize,
                                               run.limits));
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            // Row 1+k holds point k because the cells run down. The level is 65 at the first two
            // points and 55 at the third, which is the point whose E21 result reads "zu niedrig um
            // 5 dB (55 dBµV)".
            EXPECT_EQ(grid.cell(0, 1 + k), k == 2 ? QStringLiteral("55") : QStringLiteral("65"));
            EXPECT_EQ(grid.cell(1, 1 + k), run.e21[k]);
            EXPECT_EQ(grid.cell(2, 1 + k), run.e21Sound[k]);
            EXPECT_EQ(grid.cell(3, 1 + k), run.k40[k]);
        }
        // "@G_1_0" lacks the frequency field and "@X_" is no known kind, so both must come out
        // exactly as designed.
        EXPECT_EQ(grid.cell(0, 5), QStringLiteral("@G_1_0"));
        EXPECT_EQ(grid.cell(1, 5), QStringLiteral("@X_0_0_2"));
    }
}

TEST(ProtocolResult, ParsedAndExplained)
{
    // Mode 1 parses as PV::Right, and the channel keeps both digits as 12.
    const std::optional<PV::Placeholder> p = PV::Parse(QStringLiteral("@G_1_12_2"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->kind, PV::Kind::Result);
    EXPECT_EQ(p->mode, PV::Right);
    EXPECT_EQ(p->channel, 12);
    EXPECT_EQ(p->freq, 2);
    // Rejected in order: mode 3 out of range, a channel with a leading zero, a two-digit
    // frequency, a missing frequency field and a lower-case letter.
    for (const char *bad : {"@G_3_1_2", "@G_1_01_2", "@G_1_1_22", "@G_1_1", "@g_1_1_2"}) {
        EXPECT_FALSE(PV::Parse(QString::fromUtf8(bad))) << bad;
    }
    // Channel index 1 picks the second name, K21; mode 0 gives "feste Variable"; frequency 2 gives
    // the picture carrier or centre frequency wording.
    EXPECT_EQ(PV::Explain(QStringLiteral("@G_0_1_2"), {QStringLiteral("E21"), QStringLiteral("K21")}),
              QStringLiteral("Ergebnis der Grenzwertprüfung: Kanal - Bildträger bzw. Mittenfrequenz von K21: feste "
                             "Variable."));
}
