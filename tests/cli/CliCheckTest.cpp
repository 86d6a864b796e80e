/*
 * Runs the command line's `pruefen` and `protokoll` commands against the three-point fixture and
 * checks what they print, the JSON they emit and the exit codes they return. Each run goes through
 * `cli` and yields a `CliRun` holding the exit code, stdout and stderr. The first test walks a
 * table of argument lists and compares the result with expected substrings, then parses one JSON
 * run. The second builds the expected protocol in-process with `ProtocolFill::FillProtocol`,
 * writes it as XLS, and requires the command line's output file to be byte-identical.
 */
#include "common/GridTextFile.h"
#include "common/TStringAlignGrid.h"
#include "common/TextGrid.h"
#include "limits/core/LimitProfile.h"
#include "orders/core/MeasCodes.h"
#include "orders/core/Unit_MakeFileForMMC.h"
#include "protocols/core/ProtocolFill.h"
#include "protocols/core/ProtocolVariables.h"
#include "protocols/core/TProtocolDesign.h"
#include "protocols/core/XLSfile.h"
#include "support/CliRun.h"
#include "support/LimitFixtures.h"
#include "support/TestFolder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

CliRun pruefen(const QStringList &args)
{
    // Puts the subcommand in front so each table case lists only its options and files.
    return cli(QStringList{QStringLiteral("pruefen")} + args);
}

} // namespace

// `pruefen` over the three points: the table, the exit code of each outcome,
// the JSON form and the refusals.
TEST(CliCheck, TableJsonAndExitCodes)
{
    TestFolder folder;
    // The fixture puts the program folder, its installed profile, its plan and three measurement
    // files under the temporary folder; `f.files` holds the three files in point order.
    const LimitFixtures::Folder f = LimitFixtures::threePoints(folder.path());
    const QString profile = f.programFolder + QStringLiteral("Grenzwerte/EN 60728-1 Anschlussdose.grw");
    const QString plan = f.programFolder + QStringLiteral("Kanaleinteilung/") + QLatin1String(LimitFixtures::kPlanName);
    // Asterisk-separated with CRLF lines and a header row. Its PAL, QAM, DVB-T and FM limits are
    // wide enough that the "a lenient profile" case expects Punkt 3 to pass.
    folder.write(QStringLiteral("Hausregel.grw"), "Norm*Min*Max*Bemerkung\r\nPAL*50*77*\r\nQAM*47*67*\r\n"
                                                  "DVB-T*45*74*\r\nFM*50*70*\r\n");
    // Min 77 is above Max 50; the "a malformed profile" case expects exit 2 with this file named
    // on stderr.
    folder.write(QStringLiteral("Kaputt.grw"), "Norm*Min*Max*Bemerkung\r\nPAL*77*50*\r\n");
    // A file of field strengths: nothing of it is an outlet level.
    const QString field = folder.file(QStringLiteral("feld.mwd"));
    {
        TMeasFile file;
        // Starts from the first point's file so the only difference in `feld.mwd` is the stored
        // unit written below.
        ASSERT_EQ(MFFM::ReadWholeMeasFile(f.files[0], file), MFFM::ReadResult::Ok);
        // Level values in dBµV/m cannot be judged against outlet limits; the table expects exit 5
        // and "nicht bewertet" for this file.
        file.header.setStoredLevelUnit(MeasCodes::kUnitDbMicroVoltPerMetre);
        ASSERT_TRUE(MFFM::WriteCardMeasFile(field, file.header, file.values).ok());
    }
    // The profile-refusal and "no file" cases pass no `--plan`; they fail on the profile or on the
    // missing files.
    const QStringList common{QStringLiteral("--plan"), plan};

    // `inOut` and `inErr` list substrings that must appear in stdout and stderr; an empty list
    // checks nothing.
    struct Case { const char *what; QStringList args; int exit; QStringList inOut; QStringList inErr; };
    // Exit codes asserted here: 0 all pass, 4 a point fails, 5 nothing judged, 2 an unreadable
    // input or profile, 1 no measurement file given.
    const Case cases[] = {
        {"three points, one failing", QStringList{"--grenzwerte", profile} + common + f.files, 4,
         {"Grenzwerte: EN 60728-1 Anschlussdose", "Messpunkt Punkt 3 (punkt3.mwd)",
          "Punkt 1: bestanden (4 OK, 0 zu niedrig, 0 zu hoch, 2 nicht bewertet)",
          "Punkt 3: nicht bestanden (3 OK, 1 zu niedrig, 0 zu hoch, 2 nicht bewertet)", "zu niedrig um 5 dB",
          "nicht bewertet: Tonträger"},
         {}},
        {"the passing points", QStringList{"--grenzwerte", profile} + common + f.files.mid(0, 2), 0,
         {"Punkt 2: bestanden"}, {}},
        {"a lenient profile", QStringList{"--grenzwerte", folder.file("Hausregel.grw")} + common + f.files, 0,
         {"Grenzwerte: Hausregel", "Punkt 3: bestanden"}, {}},
        {"field strengths are not judged", QStringList{"--grenzwerte", profile} + common + QStringList{field}, 5,
         {"nicht bewertet"}, {}},
        {"a file that cannot be read", QStringList{"--grenzwerte", profile} + common
                                           + QStringList{f.files[0], folder.file("fehlt.mwd")}, 2,
         {"Punkt 1: bestanden"}, {"fehlt.mwd"}},
        {"a malformed profile", QStringList{"--grenzwerte", folder.file("Kaputt.grw")} + f.files, 2, {},
         {"Kaputt.grw"}},
        {"a profile not there", QStringList{"--grenzwerte", "Gibtsnicht"} + f.files, 2, {}, {"Gibtsnicht.grw"}},
        {"no file", QStringList{"--grenzwerte", profile}, 1, {}, {"Keine Messwertdatei"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun r = pruefen(c.args);
        // Stderr is printed on failure so a wrong exit code shows the tool's own reason.
        EXPECT_EQ(r.exit, c.exit) << r.err.toStdString();
        for (const QString &s : c.inOut) {
            EXPECT_TRUE(r.out.contains(s)) << s.toStdString() << "\n" << r.out.toStdString();
        }
        for (const QString &s : c.inErr) {
            EXPECT_TRUE(r.err.contains(s)) << s.toStdString() << "\n" << r.err.toStdString();
        }
    }

    // Same inputs as the first table row, so the JSON must carry the same verdict and exit code 4.
    const CliRun json = pruefen(QStringList{"--json", "--grenzwerte", profile} + common + f.files);
    EXPECT_EQ(json.exit, 4);
    const QJsonObject root = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(root.value("grenzwerte").toString(), QStringLiteral("EN 60728-1 Anschlussdose"));
    // The fallback `true` makes a missing "bestanden" key fail this check instead of passing as
    // false.
    EXPECT_FALSE(root.value("bestanden").toBool(true));
    const QJsonArray points = root.value("messpunkte").toArray();
    ASSERT_EQ(points.size(), 3);
    // Index 2 is the third file, Punkt 3, the one failing point.
    EXPECT_EQ(points[2].toObject().value("ergebnis").toString(), QStringLiteral("nicht bestanden"));
    bool found = false;
    for (const QJsonValue &v : points[2].toObject().value("werte").toArray()) {
        const QJsonObject o = v.toObject();
        // Comparing 471.25 with `==` is exact because 471.25 is representable in binary.
        if (o.value("kanal").toString() == "E21" && o.value("frequenz_mhz").toDouble() == 471.25) {
            found = true;
            // Level 55 against minimum 60 gives 60 − 55 = 5 dB short, which is the "zu niedrig um
            // 5 dB" text in both the table and this entry.
            EXPECT_EQ(o.value("pegel").toDouble(), 55.0);
            EXPECT_EQ(o.value("min").toDouble(), 60.0);
            EXPECT_EQ(o.value("zustand").toString(), QStringLiteral("zu_niedrig"));
            EXPECT_EQ(o.value("ergebnis").toString(), QStringLiteral("zu niedrig um 5 dB"));
        }
    }
    // Guards against the loop finding no E21 entry and skipping every check inside it.
    EXPECT_TRUE(found);
}

// `protokoll` fills result variables against the active profile (the
// installed one in the command line's program folder), as the core does.
TEST(CliCheck, ProtocolFillsResultVariables)
{
    TestFolder folder;
    const LimitFixtures::Folder f = LimitFixtures::threePoints(folder.path());
    const QString plan = f.programFolder + QStringLiteral("Kanaleinteilung/") + QLatin1String(LimitFixtures::kPlanName);
    using PV = ProtocolVariables;
    // The design has the point name in row 0 and two result variables below it in rows 1 and 2,
    // all in column 1.
    TStringAlignGrid designGrid(4, 3);
    designGrid.setCell(0, 1, PV::PointText(PV::Down, 0));
    designGrid.setCell(1, 1, PV::ResultText(PV::Down, 0, 2));
    designGrid.setCell(2, 1, PV::ResultText(PV::Down, 2, 2));
    const QString designPath = folder.file(QStringLiteral("DesignProtokoll/Ergebnis.dpd"));
    folder.write(QStringLiteral("DesignProtokoll/Ergebnis.dpd"),
                 TProtocolDesign::fromGrid(designGrid, QLatin1String(LimitFixtures::kPlanName)).toBytes());

    // Reads the profile the command line treats as active, so the in-process fill judges against
    // the same limits.
    const Outcome<LimitProfile> profile = LimitProfile::Read(LimitFixtures::installedProfile());
    ASSERT_TRUE(profile);
    TStringAlignGrid expected;
    TextGrid planGrid(12, 1);
    ASSERT_TRUE(GridTextFile::load(plan, planGrid));
    // A separate copy because `FillProtocol` receives it by non-const reference and may change it.
    QString planLabel = plan;
    const TProtocolDesign design = *TProtocolDesign::fromBytes(folder.read(QStringLiteral("DesignProtokoll/Ergebnis.dpd")));
    // Fills `expected` in-process from the same design, files and plan as the command line call
    // below.
    ASSERT_TRUE(ProtocolFill::FillProtocol(design, f.files, folder.path(), expected, planGrid, planLabel,
                                           ProtocolFill::FixedPitchSize, &*profile));
    // Row 1 is the result cell that names the failing channel; row 2 judges another channel that
    // passes.
    EXPECT_EQ(expected.cell(1, 3), QStringLiteral("zu niedrig um 5 dB (55 dBµV)"));
    EXPECT_EQ(expected.cell(2, 3), QStringLiteral("OK"));
    TXLSfile xls;
    ASSERT_TRUE(WriteGridAsXls(expected.text(), folder.file(QStringLiteral("Messdaten/erwartet.xls")), xls));

    const QString out = folder.file(QStringLiteral("Messdaten/ergebnis"));
    // No `--grenzwerte` is passed, so the command must pick the installed profile by itself.
    // `--aus` is given without an extension.
    const CliRun r = cli(QStringList{"protokoll", "--design", designPath, "--plan", plan, "--aus", out} + f.files);
    ASSERT_EQ(r.exit, 0) << r.err.toStdString();
    // The output is read as `ergebnis.xls`, so the command adds the extension. The bytes must
    // match the XLS written from `expected`.
    EXPECT_EQ(folder.read(QStringLiteral("Messdaten/ergebnis.xls")), folder.read(QStringLiteral("Messdaten/erwartet.xls")));
}
