/*
 * Tests of ProtocolFill::FillProtocol against a TestFolder that holds a three-row channel plan and
 * measurement files written by the fixture's meas helper. Each test builds a design grid of fixed
 * texts and placeholders of the forms @I_running_field and @D_running_channel_carrier. It fills
 * that design from one or more files and checks the texts, column widths, row heights and cell
 * fonts left in the fixture's grid. grid, planGrid and planLabel are fixture members, so a second
 * filling in the same test meets what the first one left there. Sizes come from
 * ProtocolFill::FixedPitchSize, which makes a column width a plain count of characters times a
 * fixed pitch.
 */
#include "common/GermanFormat.h"
#include "common/TStringAlignGrid.h"
#include "common/TextGrid.h"
#include "orders/core/Unit_ErrnoShowMessage.h"
#include "orders/core/Unit_MakeFileForMMC.h"
#include "protocols/core/ProtocolFill.h"
#include "protocols/core/TProtocolDesign.h"
#include "orders/core/MeasCodes.h"
#include "support/EvalFixtures.h"
#include "support/FailureTexts.h"
#include "support/TestFolder.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Settings of one measurement file. The defaults give a single value at code 9425 with level 600,
// the plan Plan.dat, mode 1 and the whole code range 0..65535.
struct MeasSpec
{
    QString name = QStringLiteral("Punkt");
    QString town = QStringLiteral("Ort");
    QString plan = QStringLiteral("Plan.dat");
    int unit = 1;
    int mode = 1;
    int first = 0;
    int last = 65535;
    // Only scans (mode 2) read the raster; with raster 0 a scan finds nothing.
    int raster = 0;
    // frequency code, level, offset
    QVector<std::array<int, 3>> values = {{9425, 600, 0}};
};

// One design cell: its column, its row and the text design() puts there.
struct Cell
{
    int col;
    int row;
    const char *text;
};

// A 12-column plan line: name, kind, centre, picture, sound 1, sound 2, lower, upper.
QByteArray planLine(int row, const char *name, const char *kind, const char *centre, const char *picture,
                    const char *sound1, const char *sound2, const char *lower, const char *upper)
{
    // %1 is the row number, then name and kind. The norm is always PAL, the level offset 0 and the
    // program column empty, so each line has the 12 fields of the header written in SetUp.
    return QStringLiteral("%1*%2*%3*PAL*%4*%5*%6*%7*%8*%9*0*\r\n")
        .arg(row)
        .arg(QLatin1String(name), QLatin1String(kind), QLatin1String(centre), QLatin1String(picture),
             QLatin1String(sound1), QLatin1String(sound2), QLatin1String(lower), QLatin1String(upper))
        .toLatin1();
}

struct Fill : ::testing::Test
{
    TestFolder folder;
    // Any free-space query gets 2^40 bytes, so the files written in meas() are never held back for
    // lack of room.
    const MFFM::ScopedFreeSpaceSource roomEnough{[](const QString &) { return qint64(1) << 40; }};
    // Starts as 2 × 2; each filling reshapes it after the design it is given.
    TStringAlignGrid grid{2, 2};
    TextGrid planGrid;
    // Handed to FillProtocol, which writes back the full path of the plan it used last. When it is
    // cleared, every channel value becomes "-".
    QString planLabel = QStringLiteral("Plan.dat");

    void SetUp() override
    {
        // K1 is analog with every carrier. K2 is digital with no picture, sound fields 1,125 and
        // 1,375 and the upper limit "kein". K3 is analog with only centre and limits. @D channel
        // indices count from 0, so index 1 is K2.
        QByteArray plan = "Nr*Kanal*Art*Norm*Mitte*Bild*Ton1*Ton2*Unten*Oben*Pegel*Programm\r\n";
        plan += planLine(1, "K1", "A", "474,00", "471,25", "476,75", "477,00", "470,00", "478,00");
        plan += planLine(2, "K2", "D", "482,00", "", "1,125", "1,375", "478,00", "kein");
        plan += planLine(3, "K3", "A", "490,00", "", "", "", "486,00", "494,00");
        folder.write(QStringLiteral("Kanaleinteilung/Plan.dat"), plan);
    }

    // Writes one file under Messdaten from s and returns its path. The date is always 01.02.2026,
    // which field 8 shows.
    QString meas(const QString &file, const MeasSpec &s)
    {
        TMeasHeader h = MFFM::ResetMeasHeader();
        h.setText(TMeasHeader::Text::Name, s.name);
        h.setText(TMeasHeader::Text::Town, s.town);
        h.setText(TMeasHeader::Text::PlanName, s.plan);
        h.setText(TMeasHeader::Text::Date, QStringLiteral("01.02.2026"));
        h.setStoredLevelUnit(std::uint8_t(s.unit));
        h.setMode(std::uint8_t(s.mode));
        h.setFirstFrequency(std::uint16_t(s.first));
        h.setLastFrequency(std::uint16_t(s.last));
        h.setRaster(std::uint16_t(s.raster));
        QVector<TMeasValue> values;
        for (const auto &v : s.values) {
            TMeasValue m;
            m.frequency = std::uint16_t(v[0]);
            m.level = std::uint16_t(v[1]);
            m.levelOffset = std::int16_t(v[2]);
            values.append(m);
        }
        // The announced count matches the values written. The cut-short test shrinks the file
        // afterwards, so the header then announces more values than the file holds.
        h.setValueCount(std::uint32_t(values.size()));
        const QString path = folder.file(QStringLiteral("Messdaten/") + file);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_TRUE(MFFM::WriteCardMeasFile(path, h, values).ok());
        return path;
    }

    // A design of cols × rows cells (grid font 8 points) holding `cells`.
    static TProtocolDesign design(int cols, int rows, std::initializer_list<Cell> cells)
    {
        TStringAlignGrid g(cols, rows);
        // 50 and 15 are the sizes a column or row returns to once a later filling no longer uses
        // it.
        g.setDefaultColWidth(50);
        g.setDefaultRowHeight(15);
        TFontRecord f;
        f.setSize(8);
        g.setGridFont(f);
        for (const Cell &c : cells) {
            g.setCell(c.col, c.row, QString::fromUtf8(c.text));
        }
        // Every design built here is bound to the plan label Plan.dat.
        return TProtocolDesign::fromGrid(g, QStringLiteral("Plan.dat"));
    }

    Outcome<ProtocolFill::Filled> fill(const TProtocolDesign &d, const QStringList &paths)
    {
        // The grid, plan grid and plan label are the fixture's own, so the tests read results
        // straight from them afterwards.
        return ProtocolFill::FillProtocol(d, paths, folder.path(), grid, planGrid, planLabel,
                                          &ProtocolFill::FixedPitchSize);
    }

    // The value of a single channel variable over one file.
    QString single(const char *variable, const MeasSpec &s)
    {
        // Every call rewrites the same file one.mwd, so the cases of a loop never see each other's
        // files.
        const Outcome<ProtocolFill::Filled> filled = fill(design(3, 3, {{1, 1, variable}}), {meas(QStringLiteral("one.mwd"), s)});
        EXPECT_TRUE(filled);
        // Nothing to tell besides.
        EXPECT_EQ(filled ? filled->note : QStringLiteral("failed"), QString());
        // The only variable cell of the 3 × 3 design.
        return grid.cell(1, 1);
    }
};

// A default spec with only the measuring point name changed.
MeasSpec named(const char *name)
{
    MeasSpec s;
    s.name = QString::fromUtf8(name);
    return s;
}

} // namespace

TEST_F(Fill, RunningRightFillsOneColumnPerFileWithFullWidthNames)
{
    const QStringList paths = {meas("a.mwd", named("Erster")), meas("c.mwd", named("Dritter Punkt")),
                               meas("d.mwd", named("Vierter"))};
    int textChanges = 0;
    int layoutChanges = 0;
    // Both counters are connected before filling, so they count only what the filling itself
    // emits.
    QObject::connect(&grid.text(), &TextGrid::changed, [&] { ++textChanges; });
    QObject::connect(&grid, &TStringAlignGrid::layoutChanged, [&] { ++layoutChanges; });
    // @I_1_0 runs right from column 1: one column per file, each holding field 0, the name. Column
    // 0 keeps its fixed text.
    const Outcome<ProtocolFill::Filled> filled = fill(design(4, 3, {{1, 1, "@I_1_0"}, {0, 1, "Name"}}), paths);
    ASSERT_TRUE(filled);
    EXPECT_EQ(filled->files, paths.size());
    EXPECT_EQ(filled->note, QString());
    EXPECT_EQ(textChanges, 1) << "one repaint per filling";
    EXPECT_EQ(layoutChanges, 1);
    // Names are padded with blanks to 20 characters: "Erster" has 6 letters, followed by 14
    // blanks.
    EXPECT_EQ(grid.cell(1, 1), QStringLiteral("Erster              "));
    EXPECT_EQ(grid.cell(2, 1), QStringLiteral("Dritter Punkt       "));
    EXPECT_EQ(grid.cell(3, 1), QStringLiteral("Vierter             "));
    EXPECT_EQ(grid.cell(0, 1), QStringLiteral("Name"));
    EXPECT_EQ(grid.colCount(), 4);
    // Fixed pitch: 20 characters of 8 pixels; rows 11 pixels high + 5.
    for (int c = 1; c <= 3; ++c) {
        // 20 characters × 8 pixels = 160.
        EXPECT_EQ(grid.colWidth(c), 160) << c;
        EXPECT_EQ(grid.shownFont(c, 1).size, 8);
        EXPECT_TRUE(grid.hasCellFont(c, 1));
    }
    // Row 1 holds the filled cells, so its height is 11 + 5 = 16. Row 2 holds none and keeps the
    // design's 15.
    EXPECT_EQ(grid.rowHeight(1), 16);
    EXPECT_EQ(grid.rowHeight(2), 15);
    EXPECT_EQ(grid.colWidth(0), 50) << "columns of fixed texts keep their width";
}

TEST_F(Fill, FixedShowsTheLastFileAndRunningDownGrowsTheGrid)
{
    MeasSpec a = named("A");
    a.town = QStringLiteral("Erstort");
    MeasSpec b = named("B");
    b.town = QStringLiteral("Zweitort");
    const QStringList four = {meas("a.mwd", a), meas("b.mwd", b), meas("c.mwd", named("C")),
                              meas("d.mwd", named("D"))};
    // @I_0_5 stays in its cell and shows field 5, the town, of the last file. @I_2_0 runs down
    // from row 4, so two files use rows 4 and 5 and the grid grows to 6 rows.
    ASSERT_TRUE(fill(design(3, 5, {{1, 1, "@I_0_5"}, {2, 4, "@I_2_0"}}), four.mid(0, 2)));
    // The town is padded to 30 characters: 8 letters and 22 blanks.
    EXPECT_EQ(grid.cell(1, 1), QStringLiteral("Zweitort") + QString(22, QLatin1Char(' ')));
    EXPECT_EQ(grid.rowCount(), 6);

    ASSERT_TRUE(fill(design(3, 5, {{1, 1, "@I_0_5"}, {2, 4, "@I_2_0"}}), four));
    // Four files need rows 4..7, which makes 8 rows.
    EXPECT_EQ(grid.rowCount(), 8);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(grid.cell(2, 4 + k).trimmed(), QString(QChar('A' + k))) << k;
        EXPECT_EQ(grid.rowHeight(4 + k), 16);
    }
}

TEST_F(Fill, ThreeThenTwoFilesLeaveNoStaleColumn)
{
    const TProtocolDesign d = design(10, 3, {{1, 1, "@I_1_0"}, {1, 2, "@D_1_0_2"}});
    const QStringList paths = {meas("a.mwd", named("A")), meas("b.mwd", named("B")), meas("c.mwd", named("C"))};
    // @D_1_0_2 sits under the names and shows K1's picture carrier for each file: level 600
    // becomes "60".
    ASSERT_TRUE(fill(d, paths));
    EXPECT_EQ(grid.cell(3, 1).trimmed(), QStringLiteral("C"));
    EXPECT_EQ(grid.cell(3, 2), QStringLiteral("60"));
    // Now only two files: column 3, filled before, must lose its text, its cell font and its
    // width.
    ASSERT_TRUE(fill(d, paths.mid(0, 2)));
    EXPECT_EQ(grid.cell(3, 1), QString());
    EXPECT_EQ(grid.cell(3, 2), QString());
    EXPECT_FALSE(grid.hasCellFont(3, 1));
    EXPECT_EQ(grid.colWidth(3), 50);
}

TEST_F(Fill, PointFieldsAndOddPlaceholders)
{
    MeasSpec s = named("Nord");
    s.unit = 2;
    const QString path = meas("a.mwd", s);
    // Field 9 is the unit, field 8 the date, and field 15 lies beyond the fields. Running 3, a
    // leading zero, a bare name and channel 1000 are left as typed, while carrier 9 (above 4)
    // gives "-".
    ASSERT_TRUE(fill(design(9, 2, {{1, 1, "@I_0_9"}, {2, 1, "@I_0_8"}, {3, 1, "@I_0_15"}, {4, 1, "@I_3_0"},
                                   {5, 1, "@I_0_01"}, {6, 1, "@Text"}, {7, 1, "@D_0_1000_0"}, {8, 1, "@D_0_7_9"}}),
                     {path}));
    EXPECT_EQ(grid.cell(1, 1), QStringLiteral("dbµV/m"));
    EXPECT_EQ(grid.cell(2, 1), QStringLiteral("01.02.2026"));
    EXPECT_EQ(grid.cell(3, 1), QString()) << "a field outside the table";
    EXPECT_EQ(grid.cell(4, 1), QStringLiteral("@I_3_0")) << "not of the two forms: stays";
    EXPECT_EQ(grid.cell(5, 1), QStringLiteral("@I_0_01"));
    EXPECT_EQ(grid.cell(6, 1), QStringLiteral("@Text"));
    EXPECT_EQ(grid.cell(7, 1), QStringLiteral("@D_0_1000_0"));
    EXPECT_EQ(grid.cell(8, 1), QStringLiteral("-")) << "q above 4";

    MeasSpec odd;
    odd.unit = 40;
    // Unit code 40 has no text, so the cell stays empty.
    EXPECT_EQ(single("@I_0_9", odd), QString()) << "unit code outside the table";
}

TEST_F(Fill, ChannelValues)
{
    auto singleValues = [](QVector<std::array<int, 3>> values) {
        MeasSpec s;
        s.values = std::move(values);
        return s;
    };
    // A scan of n values starting at code 10 with the given raster: value i sits at 10 + 5i with
    // level 100·(i + 1).
    auto scan = [](int raster, int n) {
        MeasSpec s;
        s.mode = 2;
        s.first = 10;
        s.last = 100;
        s.raster = raster;
        s.values.clear();
        for (int i = 0; i < n; ++i) {
            s.values.push_back({10 + i * 5, 100 * (i + 1), 0});
        }
        return s;
    };
    MeasSpec noPlan = singleValues({{9425, 600, 0}});
    // The plan name begins with blanks.
    noPlan.plan = QStringLiteral("     x.dat");
    MeasSpec range = singleValues({{9425, 600, 0}});
    // The header's first code lies above the value's 9425.
    range.first = 9426;
    MeasSpec mode3 = singleValues({{9425, 600, 0}});
    mode3.mode = 3;

    struct Case
    {
        const char *what;
        const char *variable;
        MeasSpec spec;
        const char *expected;
    };
    // Levels are shown in tenths rounded half up: 655 → 66, 654 → 65. The value's own offset is
    // added first, so 700 − 30 → 67. A single value is looked up by its code, and the first of
    // equal codes wins. For a scan the code becomes an index from first and raster: (22,5 − 10) /
    // 5 = 2,5 gives 2, and (27,5 − 10) / 5 = 3,5 gives 4, as these two cases pin.
    const Case cases[] = {
        {"471,25 → 9425, the first of two equal codes", "@D_0_0_2", singleValues({{9000, 1, 0}, {9425, 600, 0}, {9425, 700, 0}}), "60"},
        {"655 rounds up", "@D_0_0_2", singleValues({{9425, 655, 0}}), "66"},
        {"654 rounds down", "@D_0_0_2", singleValues({{9425, 654, 0}}), "65"},
        {"offset −30", "@D_0_0_2", singleValues({{9425, 700, -30}}), "67"},
        {"no value at the code", "@D_0_0_2", singleValues({{9420, 700, 0}}), "-"},
        {"digital row: centre frequency 482,00", "@D_0_1_2", singleValues({{9640, 555, 0}}), "56"},
        {"lower limit", "@D_0_0_0", singleValues({{9400, 410, 0}}), "41"},
        {"upper limit no number", "@D_0_1_1", singleValues({{9400, 410, 0}}), "-"},
        {"empty plan cell", "@D_0_2_2", singleValues({{0, 1, 0}}), "-"},
        {"channel outside the plan", "@D_0_5_0", singleValues({{9400, 410, 0}}), "-"},
        {"plan name starts with blanks", "@D_0_0_2", noPlan, "-"},
        {"single values beyond the header's first..last are found", "@D_0_0_2", range, "60"},
        {"mode 3", "@D_0_0_2", mode3, "-"},
        {"scan 22,5 → index 2", "@D_0_1_3", scan(5, 19), "30"},
        {"scan 27,5 → index 4", "@D_0_1_4", scan(5, 19), "50"},
        {"scan raster 0", "@D_0_1_3", scan(0, 19), "-"},
        {"scan shorter than its range", "@D_0_1_4", scan(5, 3), "-"},
        {"scan code below its first frequency", "@D_0_1_2", scan(5, 19), "-"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(single(c.variable, c.spec), QString::fromUtf8(c.expected)) << c.what;
    }

    // Without a plan label no plan is known, so even a measured channel gives "-".
    planLabel.clear();
    EXPECT_EQ(single("@D_0_0_2", singleValues({{9425, 600, 0}})), QStringLiteral("-")) << "no plan label";
}

TEST_F(Fill, EachFileUsesItsPlanOrTheOneBefore)
{
    // A second plan whose only row, X1, is digital with centre 500,00.
    QByteArray other = "Nr*Kanal*Art*Norm*Mitte*Bild*Ton1*Ton2*Unten*Oben*Pegel*Programm\r\n";
    other += planLine(1, "X1", "D", "500,00", "", "", "", "496,00", "504,00");
    folder.write(QStringLiteral("Kanaleinteilung/Anders.dat"), other);

    MeasSpec first;
    // 9425 is K1's picture carrier in Plan.dat. 10000 with level 700 is the value found at X1's
    // centre in Anders.dat.
    first.values = {{9425, 600, 0}, {10000, 700, 0}};
    MeasSpec second = first;
    second.plan = QStringLiteral("Anders.dat");
    MeasSpec third = first;
    third.plan = QStringLiteral("Fehlt.dat");
    const QStringList paths = {meas("a.mwd", first), meas("b.mwd", second), meas("c.mwd", third)};
    // @D_1_0_2 reads channel row 0 of whichever plan each file names.
    ASSERT_TRUE(fill(design(5, 2, {{1, 1, "@D_1_0_2"}}), paths));
    EXPECT_EQ(grid.cell(1, 1), QStringLiteral("60"));
    EXPECT_EQ(grid.cell(2, 1), QStringLiteral("70"));
    EXPECT_EQ(grid.cell(3, 1), QStringLiteral("70")) << "a missing plan: the plan of the file before";
    // The label and planGrid end with the last plan that was found, not with the missing one.
    EXPECT_EQ(planLabel, folder.file(QStringLiteral("Kanaleinteilung/Anders.dat")));
    // planGrid holds the plan's cells with the header in row 0, so (1, 1) is the first channel
    // name.
    EXPECT_EQ(planGrid.cell(1, 1), QStringLiteral("X1"));
}

TEST_F(Fill, UnreadableFileStopsTheFillingAndKeepsWhatWasFilled)
{
    const QString bad = folder.file(QStringLiteral("Messdaten/kaputt.mwd"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 100 bytes of 'x', which do not form a measurement file.
    f.write(QByteArray(100, 'x'));
    f.close();
    const QStringList paths = {meas("a.mwd", named("A")), meas("b.mwd", named("B")), bad, meas("d.mwd", named("D"))};
    const Outcome<ProtocolFill::Filled> stopped = fill(design(3, 2, {{1, 1, "@I_1_0"}}), paths);
    ASSERT_FALSE(stopped);
    // The failure carries both texts and the path of the bad file. The columns for A and B stay
    // filled, and d.mwd is never reached.
    EXPECT_EQ(failureTexts(stopped), QStringList({ESM::FileErrorText(1, bad), QStringLiteral("Fehler --> Abbruch")}));
    EXPECT_EQ(stopped.failure().path, bad);
    EXPECT_EQ(grid.cell(1, 1).trimmed(), QStringLiteral("A"));
    EXPECT_EQ(grid.cell(2, 1).trimmed(), QStringLiteral("B"));
    // The design's 3 columns: the stopped filling did not widen the grid.
    EXPECT_EQ(grid.colCount(), 3);
}

TEST_F(Fill, WithoutDesignNothingIsFilledButATwoByTwoDesignFills)
{
    grid.setCell(1, 1, QStringLiteral("vorher"));
    // A default TProtocolDesign counts as no design loaded, and the filling is refused before the
    // grid is touched.
    const Outcome<ProtocolFill::Filled> refused = fill(TProtocolDesign(), {meas("a.mwd", named("A"))});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().kind, Failure::Kind::Refused);
    EXPECT_EQ(failureTexts(refused), QStringList({QStringLiteral("Fehler: Es wurde keine Protokoll Design Datei geladen!!")}));
    EXPECT_EQ(grid.cell(1, 1), QStringLiteral("vorher"));

    // A 2 × 2 design leaves one cell besides the fixed row and column, and that is enough to fill.
    const Outcome<ProtocolFill::Filled> small = fill(design(2, 2, {{1, 1, "@I_0_0"}}), {meas("a.mwd", named("Klein"))});
    ASSERT_TRUE(small);
    EXPECT_EQ(grid.cell(1, 1).trimmed(), QStringLiteral("Klein"));
    EXPECT_EQ(small->note, QString());
}

// An order of every channel of the installed plan lists its values in plan
// order, so the header's first and last frequency are those of E2 and DAB 12D:
// the UHF channels in between are filled all the same.
TEST_F(Fill, EveryChannelOfAnOrderOfTheWholeInstalledPlanIsFilled)
{
    folder.installDefaultPlan();
    const QVector<QStringList> plan = EvalFixtures::installedPlan();
    OrderSnapshot order = EvalFixtures::orderFor(plan);
    order.page = OrderSnapshot::FrequencyPage::Channels;
    order.channelChecked.fill(true);
    order.pictureOrCentre = true;
    QTemporaryDir card;
    // Every measured code gets level 530, so a filled cell reads 53 plus the plan row's offset.
    const QStringList files =
        EvalFixtures::orderAndMeasure(card.path(), order, [](std::uint16_t) { return std::uint16_t(530); });
    ASSERT_EQ(files.size(), 1);
    TMeasFile measured;
    ASSERT_EQ(MFFM::ReadWholeMeasFile(files[0], measured), MFFM::ReadResult::Ok);
    // The codes the card actually holds; channels whose carrier code is not among them are skipped
    // below.
    QSet<std::uint16_t> codes;
    for (const TMeasValue &v : std::as_const(measured.values)) {
        codes.insert(v.frequency);
    }

    // One picture/centre variable per plan row, one row each.
    const int channels = int(plan.size()) - 1;
    TStringAlignGrid g(2, channels + 1);
    for (int c = 0; c < channels; ++c) {
        g.setCell(1, c + 1, QStringLiteral("@D_0_%1_2").arg(c));
    }
    // The plan label must name the installed plan for the @D variables to find it.
    planLabel = QStringLiteral("LVXRS232_Kanaele.dat");
    ASSERT_TRUE(ProtocolFill::FillProtocol(TProtocolDesign::fromGrid(g, planLabel), {files[0]}, folder.path(), grid,
                                           planGrid, planLabel, &ProtocolFill::FixedPitchSize));
    int filled = 0;
    for (int c = 0; c < channels; ++c) {
        const QStringList &row = plan[c + 1];
        // Analog rows use column 5, the picture carrier; all other rows use column 4, the centre.
        const QString carrier = row.value(row.value(2) == QLatin1String("A") ? 5 : 4);
        double mhz = 0;
        if (!GermanFormat::toDouble(carrier, &mhz) || !codes.contains(std::uint16_t(MeasCodes::frequencyCode(mhz)))) {
            continue;
        }
        int offset = 0;
        // Column 10 of the plan row, the level offset, is added to the shown level.
        GermanFormat::toInt(row.value(10), &offset);
        EXPECT_EQ(grid.cell(1, c + 1), QString::number(53 + offset)) << row.value(1).toStdString();
        ++filled;
    }
    // Most rows of the plan must be checked this way, not only a few.
    EXPECT_GT(filled, 150);
    for (int c = 0; c < channels; ++c) {
        if (plan[c + 1].value(1) == QLatin1String("E21")) {
            EXPECT_EQ(grid.cell(1, c + 1), QStringLiteral("53")) << "471,25 MHz in UHF";
        }
    }
}

// A file cut short: filled with what it holds, and named once.
TEST_F(Fill, FilesHoldingFewerValuesThanAnnouncedAreFilledAndNamedOnce)
{
    MeasSpec s;
    s.values = {{9425, 600, 0}, {9640, 555, 0}, {9800, 400, 0}, {9900, 410, 0}};
    const QString cut = meas("kurz.mwd", s);
    const QString alsoCut = meas("auch.mwd", s);
    const QString whole = meas("ganz.mwd", s);
    for (const QString &path : {cut, alsoCut}) {
        QFile f(path);
        // Header plus two whole values plus 3 stray bytes: a third value is begun but not
        // complete, so 2 of the 4 announced values remain.
        ASSERT_TRUE(f.resize(TMeasHeader::Size + 2 * TMeasValue::Size + 3));
    }
    const TProtocolDesign d = design(5, 3, {{1, 1, "@D_1_0_2"}, {1, 2, "@D_1_1_2"}});
    // cut shows its two remaining values and whole all four; only cut is named in the note.
    const Outcome<ProtocolFill::Filled> one = fill(d, {cut, whole});
    ASSERT_TRUE(one);
    EXPECT_EQ(grid.cell(1, 1), QStringLiteral("60"));
    EXPECT_EQ(grid.cell(1, 2), QStringLiteral("56")) << "the second value is still there";
    EXPECT_EQ(grid.cell(2, 1), QStringLiteral("60"));
    EXPECT_EQ(one->note, ESM::FewerValuesText(cut, 2, 4));
    EXPECT_TRUE(one->note.contains(QStringLiteral("nur 2 von 4")));

    const Outcome<ProtocolFill::Filled> two = fill(d, {cut, whole, alsoCut});
    ASSERT_TRUE(two);
    // Each cut file gets one line, in file order, and the lines are joined by a newline.
    EXPECT_EQ(two->note, ESM::FewerValuesText(cut, 2, 4) + QLatin1Char('\n') + ESM::FewerValuesText(alsoCut, 2, 4));
    const Outcome<ProtocolFill::Filled> none = fill(d, {whole});
    ASSERT_TRUE(none);
    EXPECT_EQ(none->note, QString());
}
