// The acceptance report's content over a technician's day: the cover's
// fields, the profile's windows, a line per point and the installation's
// verdict; a section per point with its graph, check table and notes; the
// closing. And the window's state: fields that follow the first point until
// they are typed into.
#include "report/core/AcceptanceReport.h"
#include "report/core/ReportSession.h"

#include "common/GermanFormat.h"
#include "limits/core/LimitReport.h"
#include "orders/core/MeasCodes.h"
#include "support/LimitFixtures.h"
#include "support/TestFolder.h"

#include <QDate>

#include <gtest/gtest.h>

#include <type_traits>

namespace {

// The profile and plan paths are relative to the fixture's program folder.
const QString kProfile = QStringLiteral("Grenzwerte/EN 60728-1 Anschlussdose.grw");
const QString kPlans = QStringLiteral("Kanaleinteilung/");

// The day: three points passing (1, 2, 5), one failing (3), one not
// measured (4), and a cable scan.
LimitFixtures::Folder day(const TestFolder &folder)
{
    // It builds the same six-file day as the window tests, in the same order of building calls.
    LimitFixtures::Folder f = LimitFixtures::threePoints(folder.path());
    LimitFixtures::addPoint(f, 5, 650);
    LimitFixtures::addUnmeasuredPointAndCableScan(f);
    return f;
}

ReportInput inputOf(const LimitFixtures::Folder &f)
{
    ReportInput in;
    // A profile that fails to read is recorded as a failure, and the test goes on with whatever
    // the Outcome holds.
    Outcome<LimitProfile> profile = LimitProfile::Read(f.programFolder + kProfile);
    EXPECT_TRUE(profile);
    in.profile = *profile;
    in.profileName = QStringLiteral("EN 60728-1 Anschlussdose");
    for (const QString &path : f.files) {
        // Every file is read against the same profile and channel plan folder; a file that fails
        // is recorded and left out of the points.
        Outcome<ReportPoint> p = AcceptanceReport::ReadPoint(path, in.profile, f.programFolder + kPlans);
        EXPECT_TRUE(p) << path.toStdString();
        if (p) {
            // Moving out of the Outcome avoids copying the measurement.
            in.points.append(std::move(p).value());
        }
    }
    // The fields are proposed from the first point's header with a fixed date of 3 Feb 2024, so
    // the place and date line can be checked. value(0) yields a default point when the list is
    // empty.
    in.fields = ReportFields::Proposed(in.points.value(0).measurement.header, QDate(2024, 2, 3));
    return in;
}

// get_if picks from the block variants only those holding T. The pointers refer into doc and are
// valid only while doc lives.
template <typename T>
QVector<const T *> blocksOf(const ReportDocument &doc)
{
    QVector<const T *> out;
    for (const ReportBlock &b : doc.blocks) {
        if (const T *t = std::get_if<T>(&b)) {
            out.append(t);
        }
    }
    return out;
}

// Returns the first paragraph whose text matches exactly, or nullptr when there is none.
const ReportParagraph *paragraph(const ReportDocument &doc, const QString &text)
{
    for (const ReportParagraph *p : blocksOf<ReportParagraph>(doc)) {
        if (p->text == text) {
            return p;
        }
    }
    return nullptr;
}

// Sets only the name, verdict and measured flag, which is all that the verdict functions are given
// here; measured defaults to true.
LimitCheckFile checked(const char *name, LimitVerdict verdict, bool measured = true)
{
    LimitCheckFile f;
    f.pointName = QString::fromUtf8(name);
    f.verdict = verdict;
    f.measured = measured;
    return f;
}

} // namespace

TEST(AcceptanceReport, TheInstallationPassesOnlyWhenEveryPointPassed)
{
    using V = LimitVerdict;
    // Each case has the points, the expected verdict text and the expected reason; an empty reason
    // means that everything passed.
    struct Case { const char *what; QVector<LimitCheckFile> points; const char *text; const char *reason; };
    const Case cases[] = {
        {"all passed", {checked("A", V::Passed), checked("B", V::Passed)}, "Anlage bestanden", ""},
        {"one failed", {checked("A", V::Passed), checked("B", V::Failed)}, "Anlage nicht bestanden",
         "Grenzwerte nicht eingehalten: B."},
        {"one failed, one not measured", {checked("A", V::Failed), checked("B", V::NotJudged, false)},
         "Anlage nicht bestanden", "Grenzwerte nicht eingehalten: A. Nicht bewertet: B (nicht gemessen)."},
        {"one not measured", {checked("A", V::Passed), checked("B", V::NotJudged, false)},
         "Anlage nicht vollständig bewertet", "Nicht bewertet: B (nicht gemessen)."},
        {"nothing judged at one", {checked("A", V::NotJudged), checked("B", V::Passed)},
         "Anlage nicht vollständig bewertet", "Nicht bewertet: A (kein Wert bewertbar)."},
        {"no point", {}, "Anlage nicht vollständig bewertet", "Es wurde kein Messpunkt gewählt."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const InstallationVerdict v = AcceptanceReport::Verdict(c.points);
        EXPECT_EQ(AcceptanceReport::VerdictText(v), QString::fromUtf8(c.text));
        EXPECT_EQ(AcceptanceReport::VerdictReason(c.points), QString::fromUtf8(c.reason));
    }
    EXPECT_EQ(AcceptanceReport::VerdictColour(InstallationVerdict::Failed), LimitReport::kFailColour);
    EXPECT_EQ(AcceptanceReport::VerdictColour(InstallationVerdict::Passed), LimitReport::kOkColour);
}

TEST(AcceptanceReport, MeasuredDatesSpanTheDaysOfTheMeasuredPoints)
{
    // A point is measured exactly when its status carries MeasCodes::kMeasuredBit; only the date
    // text and that bit are set.
    const auto point = [](const char *date, bool measured) {
        ReportPoint p;
        p.measurement.header.setText(TMeasHeader::Text::Date, QString::fromUtf8(date));
        p.measurement.header.setStatusBits(measured ? MeasCodes::kMeasuredBit : 0);
        return p;
    };
    struct Case { QVector<ReportPoint> points; const char *dates; };
    // Equal days collapse into one, several days give their earliest and latest joined by "bis",
    // unmeasured dates are ignored as long as a measured one exists, an all-unmeasured day uses
    // its dates, and a text that is not a date is listed as it stands, after a comma.
    const Case cases[] = {
        {{point("01.02.2024", true), point("01.02.2024", true)}, "01.02.2024"},
        {{point("03.02.2024", true), point("01.02.2024", true), point("02.02.2024", true)},
         "01.02.2024 bis 03.02.2024"},
        {{point("01.02.2024", true), point("28.01.2024", false)}, "01.02.2024"},
        {{point("28.01.2024", false)}, "28.01.2024"},
        {{point("01.02.2024", true), point("gestern", true)}, "01.02.2024, gestern"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AcceptanceReport::MeasuredDates(c.points), QString::fromUtf8(c.dates));
    }

    TMeasHeader h;
    using T = TMeasHeader::Text;
    h.setText(T::Street, QStringLiteral("Hauptstraße"));
    h.setText(T::HouseNo, QStringLiteral("12"));
    h.setText(T::FlatNo, QStringLiteral("3"));
    h.setText(T::PostCode, QStringLiteral("12345"));
    h.setText(T::Town, QStringLiteral("Musterstadt"));
    h.setText(T::FirstName, QStringLiteral("Max"));
    h.setText(T::LastName, QStringLiteral("Muster"));
    // The installation is street plus house number, the address adds post code and town, and the
    // place and date line is the town with the given date. The client stays empty.
    const ReportFields f = ReportFields::Proposed(h, QDate(2024, 2, 3));
    EXPECT_EQ(f.installation, QStringLiteral("Hauptstraße 12"));
    EXPECT_EQ(f.address, QStringLiteral("Hauptstraße 12, 12345 Musterstadt"));
    EXPECT_EQ(f.technician, QStringLiteral("Max Muster"));
    EXPECT_EQ(f.placeDate, QStringLiteral("Musterstadt, 03.02.2024"));
    EXPECT_TRUE(f.client.isEmpty());
    // AddressOf adds the flat as "Whg. 3", unlike the proposed address; an empty header gives an
    // empty string.
    EXPECT_EQ(ReportFields::AddressOf(h), QStringLiteral("Hauptstraße 12, Whg. 3, 12345 Musterstadt"));
    EXPECT_EQ(ReportFields::AddressOf(TMeasHeader()), QString());
}

TEST(AcceptanceReport, ADayMakesACoverASectionPerPointAndTheClosing)
{
    TestFolder folder;
    const LimitFixtures::Folder f = day(folder);
    ASSERT_EQ(f.files.size(), 6);
    ReportInput in = inputOf(f);
    ASSERT_EQ(in.points.size(), 6);
    // The client is set after proposing, since Proposed leaves it empty.
    in.fields.client = QStringLiteral("Wohnbau GmbH");
    const ReportDocument doc = AcceptanceReport::Build(in);
    EXPECT_EQ(doc.title, QStringLiteral("Abnahmebericht"));
    // The footer carries the installation proposed from the first point.
    EXPECT_EQ(doc.footer, QStringLiteral("Abnahmebericht – Weg 1"));

    const QVector<const ReportTable *> tables = blocksOf<ReportTable>(doc);
    // The cover: the installation's fields, the profile's windows, the points.
    ASSERT_GE(tables.size(), 3);
    const ReportTable &cover = *tables[0];
    QStringList labels;
    for (const ReportRow &r : cover.rows) {
        // Each cover row reads as "label=value" from its first two cells.
        labels << r.cells.value(0) + QLatin1Char('=') + r.cells.value(1);
    }
    EXPECT_EQ(labels, (QStringList{"Auftraggeber=Wohnbau GmbH", "Anlage / Objekt=Weg 1", "Anschrift=Weg 1, 99999 Ort",
                                   "Bearbeiter=Max Muster", "Messdatum=01.02.2024", "Messgerät=LVX 22 MMC",
                                   "Grenzwerte=EN 60728-1 Anschlussdose", "Messpunkte=6"}));
    // The second table lists the profile's windows, one row per profile row in the profile's
    // order.
    EXPECT_EQ(tables[1]->rows.size(), in.profile.rows.size());
    EXPECT_EQ(tables[1]->rows[0].cells.value(0), in.profile.rows[0].norm);
    const ReportTable &summary = *tables[2];
    ASSERT_EQ(summary.rows.size(), 6);
    // Cell 7 holds the result text. Unmeasured points have no fill, while passed and failed ones
    // are filled with the colours of the check window.
    struct Line { int row; const char *name; const char *result; std::optional<std::uint32_t> fill; };
    const Line lines[] = {
        {0, "Punkt 1", "bestanden", LimitReport::kOkColour},
        {2, "Punkt 3", "nicht bestanden", LimitReport::kFailColour},
        {4, "Punkt 4", "nicht bewertet (nicht gemessen)", std::nullopt},
        {5, "Kabel-Scan", "bestanden", LimitReport::kOkColour},
    };
    for (const Line &l : lines) {
        SCOPED_TRACE(l.name);
        const ReportRow &r = summary.rows[l.row];
        EXPECT_EQ(r.cells.value(0), QString::fromUtf8(l.name));
        EXPECT_EQ(r.cells.value(7), QString::fromUtf8(l.result));
        EXPECT_EQ(r.fill, l.fill);
    }
    // Punkt 3's four count cells, 3 to 6, are the same "3 1 0 2" found on the rendered cover.
    EXPECT_EQ(summary.rows[2].cells.mid(3, 4), (QStringList{"3", "1", "0", "2"}));
    const ReportParagraph *verdict = paragraph(doc, QStringLiteral("Anlage nicht bestanden"));
    ASSERT_NE(verdict, nullptr);
    EXPECT_EQ(verdict->fill, LimitReport::kFailColour);
    EXPECT_NE(paragraph(doc, QStringLiteral("Grenzwerte nicht eingehalten: Punkt 3. Nicht bewertet: Punkt 4 "
                                            "(nicht gemessen).")),
              nullptr);

    // A section per point on a page of its own: a graph and the check's
    // table for each measured point, the check's rows in their colours.
    const QVector<const ReportGraph *> graphs = blocksOf<ReportGraph>(doc);
    // Five graphs for six points, because the unmeasured point gets none.
    EXPECT_EQ(graphs.size(), 5) << "no graph of the point not measured";
    QVector<const ReportTable *> checkTables;
    for (const ReportTable *t : tables) {
        // Check tables are told apart from the cover tables by their column count and their first
        // column, "Kanal".
        if (t->columns.size() == LimitReport::kColumns && t->columns[0].title == QStringLiteral("Kanal")) {
            checkTables.append(t);
        }
    }
    ASSERT_EQ(checkTables.size(), 5);
    // `section` indexes the graphs and check tables together and moves on only at measured points,
    // so it stays aligned with both lists.
    int section = 0;
    for (const ReportPoint &p : in.points) {
        SCOPED_TRACE(p.check.pointName.toStdString());
        const ReportParagraph *heading = paragraph(doc, QStringLiteral("Messpunkt ") + p.check.pointName);
        ASSERT_NE(heading, nullptr);
        EXPECT_TRUE(heading->newPage);
        EXPECT_NE(paragraph(doc, p.check.summaryText()), nullptr);
        // An unmeasured point gets the note instead of a table and a graph, so `section` is not
        // advanced.
        if (!p.check.measured) {
            EXPECT_NE(paragraph(doc, LimitCheck::NotMeasuredNote()), nullptr);
            continue;
        }
        const ReportTable &checkTable = *checkTables[section];
        ASSERT_EQ(checkTable.rows.size(), p.check.rows.size());
        for (qsizetype r = 0; r < p.check.rows.size(); ++r) {
            EXPECT_EQ(checkTable.rows[r].cells, LimitReport::ValueCells(p.check, p.check.rows[r]));
        }
        // Every judged value with limits drawn as two marks, its line in the
        // colour of its result.
        const ReportSpectrum &s = graphs[section]->spectrum;
        int judged = 0;
        int failed = 0;
        for (const LimitCheckRow &row : p.check.rows) {
            // The bools add as 0 or 1: a mark is drawn only for a row that has limits and is
            // judged.
            judged += row.hasLimits && row.state != LimitState::NotJudged;
            failed += row.failed();
        }
        EXPECT_EQ(s.marks.x.size(), judged);
        EXPECT_EQ(s.marks.failX.size(), failed);
        // Every measured value lands in exactly one of the analogue and digital series.
        EXPECT_EQ(s.anaX.size() + s.digiX.size(), p.measurement.values.size());
        for (const double high : s.marks.high) {
            EXPECT_LT(high, s.levelMax) << "the level axis shows every mark";
        }
        ++section;
    }
    // Punkt 3, at section 2, has a single failing mark, at x = 471.25.
    EXPECT_EQ(graphs[2]->spectrum.marks.failX, QVector<double>{471.25});

    // The closing.
    const QVector<const ReportSignatures *> signatures = blocksOf<ReportSignatures>(doc);
    ASSERT_EQ(signatures.size(), 1);
    // The fixture's town is "Ort", which is why the line reads "Ort, 03.02.2024".
    EXPECT_EQ(signatures[0]->placeDate, QStringLiteral("Ort, 03.02.2024"));
    EXPECT_EQ(signatures[0]->signers, (QStringList{"Unterschrift Bearbeiter (Max Muster)",
                                                    "Unterschrift Auftraggeber (Wohnbau GmbH)"}));
    // With no remark, blank lines to write on are drawn instead; a remark replaces them with its
    // paragraph.
    EXPECT_EQ(blocksOf<ReportRules>(doc).size(), 1) << "lines to write remarks on";
    in.fields.remarks = QStringLiteral("Verstärker nachgeregelt.");
    const ReportDocument withRemarks = AcceptanceReport::Build(in);
    EXPECT_TRUE(blocksOf<ReportRules>(withRemarks).isEmpty());
    EXPECT_NE(paragraph(withRemarks, QStringLiteral("Verstärker nachgeregelt.")), nullptr);
}

TEST(AcceptanceReport, GraphTicksAreRoundNumbersWithTheDecimalComma)
{
    struct Case { double min, max; int most; QVector<double> ticks; };
    // The step grows until at most `most` ticks fit, and ticks lie on its multiples inside [min,
    // max]. With 10..82 and most 16 the step is 5, giving 15 ticks. For -70..20 with at most 4
    // ticks, only -50 and 0 remain. An empty range gives no ticks.
    const Case cases[] = {
        {10, 82, 16, {10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80}},
        {93.3, 651.9, 13, {100, 150, 200, 250, 300, 350, 400, 450, 500, 550, 600, 650}},
        {97.5, 99.5, 5, {97.5, 98, 98.5, 99, 99.5}},
        {-70, 20, 4, {-50, 0}},
        {5, 5, 4, {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ReportSpectrum::Ticks(c.min, c.max, c.most), c.ticks) << c.min << ".." << c.max;
    }
    // A decimal comma is used, trailing zeros are dropped, and -0.001 rounds to "0" without a
    // sign.
    EXPECT_EQ(GermanFormat::upToTwoDecimals(97.5), QStringLiteral("97,5"));
    EXPECT_EQ(GermanFormat::upToTwoDecimals(100), QStringLiteral("100"));
    EXPECT_EQ(GermanFormat::upToTwoDecimals(-0.001), QStringLiteral("0"));
    EXPECT_EQ(GermanFormat::upToTwoDecimals(2.25), QStringLiteral("2,25"));
}

TEST(ReportSession, FieldsFollowTheFirstPointUntilTypedInto)
{
    TestFolder folder;
    LimitFixtures::Folder f = LimitFixtures::threePoints(folder.path());
    // The session takes the program folder, the profile's path and the date used for proposals.
    ReportSession s(f.programFolder, f.programFolder + kProfile, QDate(2024, 2, 3));
    EXPECT_FALSE(s.hasPoints());
    EXPECT_TRUE(s.fields().installation.isEmpty());
    // Opening files returns a SessionUpdate whose messages stay empty when every file reads.
    EXPECT_TRUE(s.openFiles(f.files).messages.isEmpty());
    ASSERT_TRUE(s.hasPoints());
    EXPECT_EQ(s.fields().installation, QStringLiteral("Weg 1"));
    EXPECT_EQ(s.verdictLine(), QStringLiteral("Anlage nicht bestanden: Grenzwerte nicht eingehalten: Punkt 3."));
    // The proposed file name is "Abnahmebericht " followed by the installation.
    EXPECT_EQ(s.proposedName(), QStringLiteral("Abnahmebericht Weg 1"));

    // The technician names the installation; the first point goes, the
    // address follows the next one, the typed name stays.
    s.setField(ReportSession::Field::Installation, QStringLiteral("Haus A/B: Nord"));
    EXPECT_TRUE(s.edited(ReportSession::Field::Installation));
    // Removing the first point would move proposals to Punkt 2, but the edited installation is
    // kept.
    s.removeFile(0);
    ASSERT_EQ(s.check().files().size(), 2);
    EXPECT_EQ(s.check().files()[0].pointName, QStringLiteral("Punkt 2"));
    EXPECT_EQ(s.fields().installation, QStringLiteral("Haus A/B: Nord"));
    // '/' and ':' become '_', so "Haus A/B: Nord" gives "Haus A_B_ Nord".
    EXPECT_EQ(s.proposedName(), QStringLiteral("Abnahmebericht Haus A_B_ Nord"));

    // The report is made of what the window shows.
    const ReportInput in = s.input();
    ASSERT_EQ(in.points.size(), 2);
    EXPECT_EQ(in.points[1].check.pointName, QStringLiteral("Punkt 3"));
    EXPECT_EQ(in.points[1].measurement.path, f.files[2]);
    EXPECT_EQ(in.fields.installation, QStringLiteral("Haus A/B: Nord"));
    EXPECT_EQ(in.profileName, QStringLiteral("EN 60728-1 Anschlussdose"));

    // A profile named by its path; one that is not there is said.
    EXPECT_TRUE(s.chooseProfile(f.programFolder + kProfile).messages.isEmpty());
    // A profile path that does not exist gives exactly one message naming the file.
    const SessionUpdate missing = s.chooseProfile(folder.file(QStringLiteral("fehlt.grw")));
    ASSERT_EQ(missing.messages.size(), 1);
    EXPECT_TRUE(missing.messages[0].contains(QStringLiteral("fehlt.grw")));
}
