/*
 * Runs RFPValueImport::importValues on in-memory snapshots of a read RFP table and compares the
 * .mwd files it leaves in a temporary folder byte for byte. The snapshot helper lays out the grid
 * the way the page's reader fills it. The fixture replaces file naming, the overwrite question and
 * progress with hooks that record what they receive, so a test can script answers and inspect the
 * calls afterwards. The checks cover header and value encoding, plan and point-list matching,
 * refusals raised before any file exists, skipped points with the final report, and half-to-even
 * rounding of decimal text.
 */
#include "common/DiskSync.h"
#include "common/GermanFormat.h"
#include "evaluation/core/Unit_GrapAuswertung.h"
#include "orders/core/TMeasHeader.h"
#include "orders/core/TMeasValue.h"
#include "orders/core/Unit_MakeFileForMMC.h"
#include "rfpimport/core/RFPFileNames.h"
#include "rfpimport/core/RFPValueImport.h"
#include "support/FailureTexts.h"
#include "support/ScriptedPrompter.h"
#include "support/TmpfsCard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Rows 0 to 5 as the reader fills them, then one row per point.
RFPImportSnapshot snapshot(const QStringList &mhz, const QVector<QStringList> &points, const QString &unit)
{
    // Grid columns are the index, the row label, then one per frequency, so three frequencies give
    // gridCols 5 and the first frequency text sits at grid[1][2].
    RFPImportSnapshot s;
    s.gridCols = 2 + int(mhz.size());
    s.grid.resize(6);
    s.grid[0] << QString() << QStringLiteral("Kanalname");
    s.grid[1] << QString() << QStringLiteral("Frequenz in MHz") << mhz;
    s.grid[2] << QString() << QStringLiteral("Typ");
    s.grid[3] << QString() << QStringLiteral("Reduktion");
    s.grid[4] << QString() << QStringLiteral("Einheit");
    s.grid[5] << QStringLiteral("Index") << QStringLiteral("Messpunktname");
    for (int c = 0; c < mhz.size(); ++c) {
        s.grid[0] << QStringLiteral("K%1").arg(c);
        s.grid[2] << QStringLiteral("PAL BG ");
        s.grid[3] << QStringLiteral("12,5");
        s.grid[4] << unit;
    }
    // Point rows start at grid row 6, and points and frequencies hold 0-based offsets from row 6
    // and column 2, so point p's level at frequency c is grid[6 + p][2 + c].
    for (int p = 0; p < points.size(); ++p) {
        s.grid << (QStringList{QString::number(p + 1)} + points[p]);
        s.points << p;
    }
    for (int c = 0; c < mhz.size(); ++c) {
        s.frequencies << c;
    }
    // Items 0 and 1 of the eight file-name items are ticked, and the import day is fixed so every
    // header date and name ends in 09.12.2024.
    s.tableOpen = true;
    s.nameItems[0] = true;
    s.nameItems[1] = true;
    s.today = QDate(2024, 12, 9);
    return s;
}

// Name and date items only: what the tests tick.
QString testName(const QString &folder, const TMeasHeader &h, const std::array<bool, 8> &)
{
    // The ticked items are ignored and the header name is trimmed, so point "MP 7" gives
    // <folder>/RFP_MP 7_09.12.2024.mwd.
    return folder + QStringLiteral("/RFP_") + h.text(TMeasHeader::Text::Name).trimmed() + QLatin1Char('_') +
           h.text(TMeasHeader::Text::Date) + QStringLiteral(".mwd");
}

class ImportRFPValues : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets its own empty temporary folder, removed with the fixture.
        folder = dir.path();
        hooks.fileName = testName;
        // Records every path asked about and answers from the scripted queue, saying yes once the
        // queue is empty, so a test that queues nothing always replaces.
        hooks.askOverwrite = [this](const QString &path) {
            asked << path;
            return answers.isEmpty() ? true : answers.takeFirst();
        };
        // Progress is kept as "done/total" strings in call order.
        hooks.progress = [this](int done, int total) { progress << QStringLiteral("%1/%2").arg(done).arg(total); };
    }

    Outcome<RFPValueImport::Result> run(RFPImportSnapshot s)
    {
        // The folder is set here rather than in snapshot(), so a test that moves folder to another
        // volume still writes where fileBytes() reads.
        s.folder = folder;
        return RFPValueImport::importValues(s, hooks);
    }
    // What the user is told at the end of a completed import.
    static QString report(const Outcome<RFPValueImport::Result> &r)
    {
        // Success and failure both become one string for a single comparison; an empty string
        // means every point was written and every value parsed.
        return r ? RFPValueImport::EndReport(*r) : QStringLiteral("failed: ") + r.failure().text;
    }
    QByteArray fileBytes(const QString &name)
    {
        QFile f(folder + QLatin1Char('/') + name);
        // A missing or unreadable file yields empty bytes, which then fails any size or content
        // check.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList files() { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir dir;
    QString folder;
    RFPImportHooks hooks;
    QStringList asked;
    QList<bool> answers;
    QStringList progress;
    // Nobody is asked but through the hooks.
    ScriptedPrompter prompter;
};

TEST_F(ImportRFPValues, WritesOneFileOfHeaderAndRecordsPerPoint)
{
    // Frequencies are stored in 1/20 MHz: 471,25 gives 9425, 474 gives 9480, 900 gives 18000.
    // Levels are in tenths: 65,25 is 652.5 and rounds to even 652, 65,75 gives 658.
    RFPImportSnapshot s = snapshot({QStringLiteral("471,25"), QStringLiteral("474"), QStringLiteral("900")},
                                   {{QStringLiteral("MP 7"), QStringLiteral("65,25"), QStringLiteral("65,75"), QStringLiteral("-3,5")},
                                    {QStringLiteral("MP 8"), QStringLiteral("0"), QStringLiteral("#FEHLER"), QStringLiteral("100")}},
                                   QStringLiteral("dbµV/m"));
    // With matching on, a frequency inside a plan row's from/to span (columns 8 and 9) takes that
    // row's number and norm; 471,25 and 474 both lie in row 3 (470 to 478), 900 in none.
    s.matchChannels = true;
    s.planLoaded = true;
    s.planLabel = QStringLiteral("Kabel.dat");
    s.plan = {{QStringLiteral("Nr")},
              {QStringLiteral("1"), QStringLiteral("K2"), QStringLiteral("A"), QStringLiteral("PAL"), {}, {}, {}, {}, QStringLiteral("47"), QStringLiteral("54")},
              {QStringLiteral("2"), QStringLiteral("K3"), QStringLiteral("A"), QStringLiteral("PAL"), {}, {}, {}, {}, QStringLiteral("54"), QStringLiteral("61")},
              {QStringLiteral("3"), QStringLiteral("K21"), QStringLiteral("D"), QStringLiteral("DVB-T"), {}, {}, {}, {}, QStringLiteral("470"), QStringLiteral("478")}};
    // Point-list rows carry address and operator after the name, and the name is compared exactly,
    // so "mp 8" does not match point "MP 8".
    s.matchPoints = true;
    s.pointListLoaded = true;
    s.pointList = {{QStringLiteral("Index"), QStringLiteral("Messpunkt - Name")},
                   {QStringLiteral("1"), QStringLiteral("MP 7"), QStringLiteral("Hauptstraße"), QStringLiteral("12a"),
                    QStringLiteral("3"), QStringLiteral("50667"), QStringLiteral("Köln"), QStringLiteral("Keller"),
                    QStringLiteral("Erika"), QStringLiteral("Mustermann")},
                   {QStringLiteral("2"), QStringLiteral("mp 8")}}; // case differs: not found

    const Outcome<RFPValueImport::Result> r = run(s);
    ASSERT_TRUE(r) << r.failure().text.toStdString();
    EXPECT_EQ(files(), (QStringList{QStringLiteral("RFP_MP 7_09.12.2024.mwd"), QStringLiteral("RFP_MP 8_09.12.2024.mwd")}));
    EXPECT_EQ(r->written.size(), 2);
    EXPECT_EQ(r->notNumbers, 1);
    EXPECT_EQ(report(r), QStringLiteral("Hinweis: 1 Wert war keine Zahl und wurde als 0 gespeichert."));
    EXPECT_TRUE(prompter.texts().isEmpty());
    EXPECT_EQ(RFPValueImport::NotNumbersMessage(3),
              QStringLiteral("Hinweis: 3 Werte waren keine Zahlen und wurden als 0 gespeichert."));
    // Progress is reported once before the first point and once after each, so two points give
    // three calls.
    EXPECT_EQ(progress, (QStringList{QStringLiteral("0/2"), QStringLiteral("1/2"), QStringLiteral("2/2")}));

    // The expected header: texts from the matched point-list row and the plan label, the frequency
    // range and count from the three columns, and unit codes 2 for dbµV/m.
    TMeasHeader h = MFFM::ResetMeasHeader();
    h.setText(TMeasHeader::Text::Name, QStringLiteral("MP 7"));
    h.setText(TMeasHeader::Text::Street, QStringLiteral("Hauptstraße"));
    h.setText(TMeasHeader::Text::HouseNo, QStringLiteral("12a"));
    h.setText(TMeasHeader::Text::FlatNo, QStringLiteral("3"));
    h.setText(TMeasHeader::Text::PostCode, QStringLiteral("50667"));
    h.setText(TMeasHeader::Text::Town, QStringLiteral("Köln"));
    h.setText(TMeasHeader::Text::Remarks, QStringLiteral("Keller"));
    h.setText(TMeasHeader::Text::FirstName, QStringLiteral("Erika"));
    h.setText(TMeasHeader::Text::LastName, QStringLiteral("Mustermann"));
    h.setText(TMeasHeader::Text::PlanName, QStringLiteral("Kabel.dat"));
    h.setText(TMeasHeader::Text::Date, QStringLiteral("09.12.2024"));
    h.setDeviceCode(1);
    h.setFrequencyUnit(13);
    h.setFrequencyUnit2(13);
    h.setStoredLevelUnit(2);
    h.setOrderedLevelUnit(2);
    h.setMode(1);
    h.setFirstFrequency(9425);
    h.setLastFrequency(18000);
    h.setValueCount(3);
    const int dvbt = MFFM::NormCode(QLatin1Char('D'), QStringLiteral("DVB-T"));
    QByteArray expected = h.bytes();
    // The fourth member is the norm code and the fifth the plan row; 900 MHz matches no row, so it
    // stores row 255 with norm code 1, and its level -35 goes into the third member with the
    // second left 0.
    expected += TMeasValue{9425, 652, 0, std::uint8_t(dvbt), 3}.toBytes();
    expected += TMeasValue{9480, 658, 0, std::uint8_t(dvbt), 3}.toBytes();
    expected += TMeasValue{18000, 0, -35, 1, 255}.toBytes();
    const QByteArray first = fileBytes(QStringLiteral("RFP_MP 7_09.12.2024.mwd"));
    // 512 header bytes plus 8 per value: 512 + 3 * 8 = 536.
    EXPECT_EQ(first.size(), 536);
    EXPECT_EQ(first, expected);

    // A negative computed level reads back as itself.
    const TMeasValue low = TMeasValue::decode(first, 512 + 16);
    // Offset 512 + 16 is the third record, the -3,5 at 900 MHz.
    EXPECT_DOUBLE_EQ(TGA::ConvertLevel(QStringLiteral("dbµV/m"), QStringLiteral("dbµV/m"), low), -3.5);

    // Not in the list: blank address and operator, still written.
    const QByteArray second = fileBytes(QStringLiteral("RFP_MP 8_09.12.2024.mwd"));
    ASSERT_EQ(second.size(), 536);
    // The second point matched no list row, so its 30-character text fields are all blanks.
    const TMeasHeader h2 = *TMeasHeader::fromBytes(second.left(512));
    EXPECT_EQ(h2.text(TMeasHeader::Text::Street), QString(30, QLatin1Char(' ')));
    EXPECT_EQ(h2.text(TMeasHeader::Text::LastName), QString(30, QLatin1Char(' ')));
    // The unparsable cell is stored as level 0 and counted once in notNumbers; 100 becomes 1000
    // tenths.
    EXPECT_EQ(TMeasValue::decode(second, 512 + 8).level, 0);     // "#FEHLER"
    EXPECT_EQ(TMeasValue::decode(second, 512 + 16).level, 1000);
}

// Many points: every file is written beside its target and all of them are
// synced together, then renamed, and the folder synced once; a point that
// comes again under the same name asks before it replaces the earlier one.
TEST_F(ImportRFPValues, ManyFilesAreSyncedTogetherNotOneByOne)
{
    // Sixty distinct points, then MP 7 again, whose file name equals the seventh point's.
    QVector<QStringList> points;
    for (int p = 1; p <= 60; ++p) {
        points << QStringList{QStringLiteral("MP %1").arg(p), QStringLiteral("50")};
    }
    points << QStringList{QStringLiteral("MP 7"), QStringLiteral("70")};
    // One scripted yes for the single overwrite question the repeat raises.
    answers << true;
    // syncs() counts only syncs made while this object lives; 2 means one for all files together
    // and one for the folder, not one per file.
    const DiskSync::ScopedCount count;
    const Outcome<RFPValueImport::Result> r = run(snapshot({QStringLiteral("474")}, points, QString()));
    ASSERT_TRUE(r);
    EXPECT_EQ(count.syncs(), 2);
    EXPECT_EQ(asked, QStringList{folder + QStringLiteral("/RFP_MP 7_09.12.2024.mwd")});
    EXPECT_TRUE(r->notWritten.isEmpty());
    // Hidden files are listed too, so a temporary left beside a target would raise the count above
    // 60.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 60) << "no temporary file left";
    // Level 700 is the repeat's 70, so the later row replaced the earlier file.
    EXPECT_EQ(TMeasValue::decode(fileBytes(QStringLiteral("RFP_MP 7_09.12.2024.mwd")), 512).level, 700);
}

TEST_F(ImportRFPValues, UnitTextsGiveTheUnitCodes)
{
    // The unit text decides the header's stored and ordered codes, and case matters: "dBµV/m"
    // gives 1 and 1 where "dbµV/m" gives 2 and 2.
    const struct
    {
        const char *unit;
        int stored;
        int ordered;
    } cases[] = {{"dbµV/m", 2, 2}, {"dbmV", 1, 3}, {"dBµV/m", 1, 1}, {"dbµV", 1, 1}};
    for (const auto &c : cases) {
        // Every case writes the same file name, so the folder is emptied first to keep the
        // overwrite question out.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        ASSERT_TRUE(run(snapshot({QStringLiteral("100")}, {{QStringLiteral("P"), QStringLiteral("1")}}, QString::fromUtf8(c.unit))));
        const QByteArray bytes = fileBytes(QStringLiteral("RFP_P_09.12.2024.mwd"));
        // One point at one frequency: 512 + 8 bytes.
        ASSERT_EQ(bytes.size(), 520) << c.unit;
        const TMeasHeader h = *TMeasHeader::fromBytes(bytes.left(512));
        EXPECT_EQ(h.storedLevelUnit(), c.stored) << c.unit;
        EXPECT_EQ(h.orderedLevelUnit(), c.ordered) << c.unit;
        // With no plan the 40-character plan name is blank and the value gets row 255 with norm
        // code 1.
        EXPECT_EQ(h.text(TMeasHeader::Text::PlanName), QString(40, QLatin1Char(' '))) << "no plan matched";
        const TMeasValue v = TMeasValue::decode(bytes, 512);
        EXPECT_EQ(v.channelRow, 255);
        EXPECT_EQ(v.normCode, 1);
    }
}

// A plan row above 254 cannot be told from "none" (255) in one byte: such a
// frequency is stored as not found, never under a wrong row.
TEST_F(ImportRFPValues, PlanRowsAbove254AreStoredAsNotFound)
{
    // Under the spans built below, 354,5, 355,5 and 356,5 MHz fall in plan rows 254, 255 and 256.
    RFPImportSnapshot s = snapshot({QStringLiteral("354,5"), QStringLiteral("355,5"), QStringLiteral("356,5")},
                                   {{QStringLiteral("P"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}},
                                   QString());
    s.matchChannels = true;
    s.planLoaded = true;
    s.planLabel = QStringLiteral("Gross.dat");
    s.plan = {{QStringLiteral("Nr")}};
    // Row r spans 100 + r to 101 + r MHz.
    for (int r = 1; r <= 260; ++r) {
        s.plan.append({QString::number(r), QStringLiteral("K%1").arg(r), QStringLiteral("D"), QStringLiteral("DVB-T"),
                       {}, {}, {}, {}, QString::number(100 + r), QString::number(101 + r)});
    }
    // All three values are written and parse, so the end report is empty.
    EXPECT_EQ(report(run(s)), QString());
    const QByteArray bytes = fileBytes(QStringLiteral("RFP_P_09.12.2024.mwd"));
    ASSERT_EQ(bytes.size(), 512 + 3 * 8);
    const int dvbt = MFFM::NormCode(QLatin1Char('D'), QStringLiteral("DVB-T"));
    const struct
    {
        int row, normCode;
    } expected[] = {{254, dvbt}, {255, 1}, {255, 1}};
    for (int k = 0; k < 3; ++k) {
        const TMeasValue v = TMeasValue::decode(bytes, 512 + 8 * k);
        EXPECT_EQ(v.channelRow, expected[k].row) << k;
        EXPECT_EQ(v.normCode, expected[k].normCode) << k;
    }
}

TEST_F(ImportRFPValues, ChecksStopBeforeAnythingIsWritten)
{
    // One point "P" with level 1 at 100 MHz; each case breaks this base.
    const RFPImportSnapshot base = snapshot({QStringLiteral("100")}, {{QStringLiteral("P"), QStringLiteral("1")}}, QString());
    const Failure::Kind malformed = Failure::Kind::Malformed;
    // The first five cases break two conditions and expect only the earlier message, so the list
    // fixes the order of checks: open table, point list, plan, file-name items, points,
    // frequencies, then frequency texts and levels.
    const struct
    {
        std::function<void(RFPImportSnapshot &)> change;
        const char *message;
        // Missing selections are Refused; bad numbers in the table are Malformed.
        Failure::Kind kind = Failure::Kind::Refused;
    } cases[] = {
        {[](RFPImportSnapshot &s) { s.tableOpen = false; s.matchPoints = true; }, "Fehler: Es wurde kein RFP - Excel - File geöffnet!!"},
        {[](RFPImportSnapshot &s) { s.matchPoints = true; s.matchChannels = true; }, "Fehler: Es wurde keine Messpunktverwaltungsdatei ausgewählt!!"},
        {[](RFPImportSnapshot &s) { s.matchChannels = true; s.nameItems = {}; }, "Fehler: Es wurde keine Kanaleinteilung ausgewählt!!"},
        {[](RFPImportSnapshot &s) { s.nameItems = {}; s.points.clear(); }, "Fehler: Es wurde NICHTS für die Dateinamen ausgewählt"},
        {[](RFPImportSnapshot &s) { s.points.clear(); s.frequencies.clear(); }, "Fehler: Es wurde kein Messpunktname ausgewählt"},
        {[](RFPImportSnapshot &s) { s.frequencies.clear(); }, "Fehler: Es wurde keine Frequenz ausgewählt"},
        {[](RFPImportSnapshot &s) { s.grid[1][2] = QStringLiteral("abc"); }, "Abbruch: Die Frequenzwerte im RFP - Excel - File weisen Fehler auf!!", malformed},
        {[](RFPImportSnapshot &s) { s.grid[1][2] = QStringLiteral("0"); }, "Abbruch: Die Frequenzwerte im RFP - Excel - File weisen Fehler auf!!", malformed},
        {[](RFPImportSnapshot &s) { s.grid[1][2] = QStringLiteral("3276,8"); }, "Abbruch: Die Frequenzwerte im RFP - Excel - File weisen Fehler auf!!", malformed},
        {[](RFPImportSnapshot &s) { s.grid[6][2] = QStringLiteral("6553,6"); }, "Abbruch: Der Wert 6553,6 bei P / 100 MHz kann nicht gespeichert werden!!", malformed},
        {[](RFPImportSnapshot &s) { s.grid[6][2] = QStringLiteral("-3276,9"); }, "Abbruch: Der Wert -3276,9 bei P / 100 MHz kann nicht gespeichert werden!!", malformed},
    };
    // Each failure carries exactly one text, and the folder stays empty because the checks run
    // before any file is created.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        RFPImportSnapshot s = base;
        c.change(s);
        const Outcome<RFPValueImport::Result> r = run(s);
        ASSERT_FALSE(r);
        EXPECT_EQ(failureTexts(r), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(r.failure().kind, c.kind);
        EXPECT_TRUE(files().isEmpty());
    }
    // The limits themselves are stored.
    RFPImportSnapshot s = base;
    // 3276,75 × 20 and 6553,5 × 10 both give 65535, the largest value kept; 3276,8 and 6553,6 give
    // 65536 and are refused, as is -3276,9, which gives -32769, and a frequency of 0.
    s.grid[1][2] = QStringLiteral("3276,75");
    s.grid[6][2] = QStringLiteral("6553,5");
    EXPECT_EQ(report(run(s)), QString());
    const QByteArray bytes = fileBytes(QStringLiteral("RFP_P_09.12.2024.mwd"));
    ASSERT_EQ(bytes.size(), 520);
    EXPECT_EQ(TMeasValue::decode(bytes, 512).frequency, 65535);
    EXPECT_EQ(TMeasValue::decode(bytes, 512).level, 65535);
}

TEST_F(ImportRFPValues, SkipsPointsItCannotOrMayNotWrite)
{
    // A collides with an existing file, "MP 1/2" holds a slash and its name is refused, B is
    // plain, and ".." is turned by the naming hook below into the folder's parent entry.
    RFPImportSnapshot s = snapshot({QStringLiteral("100")},
                                   {{QStringLiteral("A"), QStringLiteral("1")}, {QStringLiteral("MP 1/2"), QStringLiteral("2")},
                                    {QStringLiteral("B"), QStringLiteral("3")}, {QStringLiteral(".."), QStringLiteral("4")}},
                                   QString());
    // A three-byte file under A's name makes the import ask before replacing it.
    QFile old(folder + QStringLiteral("/RFP_A_09.12.2024.mwd"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("alt");
    old.close();
    answers << false; // "Nein" for A
    // Only ".." becomes <folder>/..; other points keep testName.
    hooks.fileName = [](const QString &f, const TMeasHeader &h, const std::array<bool, 8> &items) {
        const QString name = h.text(TMeasHeader::Text::Name).trimmed();
        return name == QLatin1String("..") ? f + QStringLiteral("/..") : testName(f, h, items);
    };
    const Outcome<RFPValueImport::Result> r = run(s);
    ASSERT_TRUE(r);
    // Only A is asked about; the two refused names are rejected without a question.
    EXPECT_EQ(asked, QStringList{folder + QStringLiteral("/RFP_A_09.12.2024.mwd")});
    EXPECT_EQ(fileBytes(QStringLiteral("RFP_A_09.12.2024.mwd")), QByteArray("alt"));
    EXPECT_EQ(r->written, QStringList{folder + QStringLiteral("/RFP_B_09.12.2024.mwd")});
    // One report at the end names every point not written and why.
    EXPECT_EQ(report(r),
              QStringLiteral("Import beendet: 1 von 4 Messpunkten wurden gespeichert.\nNicht gespeichert:"
                             "\nA: die vorhandene Datei wurde nicht überschrieben"
                             "\nMP 1/2: der Dateiname ") +
                  folder + QStringLiteral("/RFP_MP 1/2_09.12.2024.mwd ist nicht zulässig\n..: der Dateiname ") +
                  folder + QStringLiteral("/.. ist nicht zulässig"));
    // Progress counts every point, written or not: 4 of 4.
    EXPECT_EQ(progress.last(), QStringLiteral("4/4"));

    // "Ja" replaces the file, and nothing is left to report.
    answers << true;
    // Only point 0, A, this time; the yes replaces "alt" with a full 520-byte file.
    s.points = {0};
    EXPECT_EQ(report(run(s)), QString());
    EXPECT_EQ(fileBytes(QStringLiteral("RFP_A_09.12.2024.mwd")).size(), 520);

    // A full folder writes nothing, and the end says so (with the values
    // that were no numbers in the same message).
    const MFFM::ScopedFreeSpaceSource full([](const QString &) { return qint64(512 + 8 + MFFM::kMeasFileReserve); });
    s.points = {2, 3};
    // grid[9][2] is point 3's level; it is counted as no number though its file is never written,
    // and the note follows the list after a blank line.
    s.grid[6 + 3][2] = QStringLiteral("keine Zahl");
    // Back to testName, so ".." now gets an ordinary name and fails for space rather than for its
    // name.
    hooks.fileName = testName;
    // B was written in the first run; removing it keeps an overwrite question out of this one.
    QFile::remove(folder + QStringLiteral("/RFP_B_09.12.2024.mwd"));
    const Outcome<RFPValueImport::Result> fullOutcome = run(s);
    ASSERT_TRUE(fullOutcome);
    const RFPValueImport::Result &fullRun = *fullOutcome;
    EXPECT_TRUE(fullRun.written.isEmpty());
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/RFP_B_09.12.2024.mwd")));
    ASSERT_EQ(fullRun.notWritten.size(), 2);
    for (const auto &n : fullRun.notWritten) {
        EXPECT_EQ(n.why.kind, Failure::Kind::NoSpace);
        EXPECT_TRUE(n.why.text.startsWith(MFFM::NotCreatedMessage(n.why.path) + QStringLiteral(": zu wenig freier Speicher")))
            << n.why.text.toStdString();
    }
    EXPECT_EQ(fullRun.notWritten[0].point, QStringLiteral("B"));
    EXPECT_EQ(fullRun.notWritten[1].point, QStringLiteral(".."));
    EXPECT_EQ(report(fullOutcome),
              QStringLiteral("Import beendet: 0 von 2 Messpunkten wurden gespeichert.\nNicht gespeichert:\nB: ") +
                  fullRun.notWritten[0].why.text + QStringLiteral("\n..: ") + fullRun.notWritten[1].why.text +
                  QStringLiteral("\n\n") + RFPValueImport::NotNumbersMessage(1));
    EXPECT_TRUE(prompter.texts().isEmpty());
}

// "Ja" to replacing a file that the new one cannot take the place of: the
// old file stays whole, nothing half-written is left, and the point is
// named with the reason. On a real full volume (a tmpfs).
TEST_F(ImportRFPValues, AReplacementThatCannotBeWrittenKeepsTheOldFile)
{
    TmpfsCard disk;
    QString why;
    // Without a mountable tmpfs the test is skipped with the mount's reason.
    if (!disk.mount("256k", &why)) {
        GTEST_SKIP() << why.toStdString();
    }
    folder = disk.path();
    const QString path = folder + QStringLiteral("/RFP_A_09.12.2024.mwd");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("alt");
    }
    // Full but for one page: below file and reserve.
    {
        QFile filler(folder + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray page(4096, 'f');
        // Whole pages are written unbuffered until the volume refuses one, then one page is given
        // back, so about 4096 bytes stay free.
        while (filler.write(page) == page.size()) {
        }
        filler.close();
        ASSERT_TRUE(filler.resize(filler.size() - 4096));
    }
    // The listing, hidden files included, is taken after setup so the end can show that no extra
    // entry appeared.
    const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);

    answers << true;
    // The yes lets the import try to replace A, but the free-space check refuses first and "alt"
    // is never touched.
    Outcome<RFPValueImport::Result> r = run(snapshot({QStringLiteral("100")}, {{QStringLiteral("A"), QStringLiteral("1")}}, QString()));
    ASSERT_TRUE(r);
    EXPECT_EQ(asked, QStringList{path});
    EXPECT_TRUE(r->written.isEmpty());
    ASSERT_EQ(r->notWritten.size(), 1);
    EXPECT_EQ(r->notWritten[0].point, QStringLiteral("A"));
    EXPECT_EQ(r->notWritten[0].why.kind, Failure::Kind::NoSpace);
    EXPECT_EQ(r->notWritten[0].why.path, path);
    EXPECT_TRUE(r->notWritten[0].why.text.startsWith(MFFM::NotCreatedMessage(path) + QStringLiteral(": zu wenig freier Speicher")))
        << r->notWritten[0].why.text.toStdString();
    // Named in the one report at the end.
    EXPECT_EQ(report(r), RFPValueImport::NotWrittenMessage(0, 1, r->notWritten));
    EXPECT_EQ(fileBytes(QStringLiteral("RFP_A_09.12.2024.mwd")), QByteArray("alt"));

    // The free-space test passes, the volume itself runs out: the report
    // says so (a full drive), and still the old file is as it was.
    const MFFM::ScopedFreeSpaceSource roomEnough([](const QString &) { return qint64(1) << 40; });
    QStringList mhz;
    for (int i = 0; i < 1000; ++i) {
        mhz << QString::number(100 + i);
    }
    QStringList levels{QStringLiteral("A")};
    levels << QStringList(1000, QStringLiteral("50"));
    answers << true;
    r = run(snapshot(mhz, {levels}, QString()));
    ASSERT_TRUE(r);
    ASSERT_EQ(r->notWritten.size(), 1);
    EXPECT_EQ(r->notWritten[0].why.kind, Failure::Kind::NoSpace);
    // A failed write gives a different reason from the early free-space refusal.
    EXPECT_EQ(r->notWritten[0].why.text, MFFM::NotCreatedMessage(path) + QStringLiteral(": das Laufwerk ist voll"));
    EXPECT_EQ(report(r), RFPValueImport::NotWrittenMessage(0, 1, r->notWritten));
    EXPECT_EQ(fileBytes(QStringLiteral("RFP_A_09.12.2024.mwd")), QByteArray("alt"));
    // The listing equals the one before both runs, so whatever the failed writes began is gone.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), before) << "no partial or temporary file";
}

// The program's own naming, with the date of the import day in the header.
TEST_F(ImportRFPValues, ProgramNamesFilesAfterPointAndImportDay)
{
    // The program's own naming replaces testName; with items 0 and 1 ticked it yields the same
    // name.
    hooks.fileName = RFPFileNames::hooks().fileName;
    RFPImportSnapshot s = snapshot({QStringLiteral("471,25")}, {{QStringLiteral("MP 7"), QStringLiteral("65,25")}}, QString());
    const Outcome<RFPValueImport::Result> r = run(s);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->written.size(), 1);
    // Compared as UTF-8 bytes, so the full path in written must match exactly.
    EXPECT_EQ(r->written.first().toUtf8(), folder.toUtf8() + QByteArray("/RFP_MP 7_09.12.2024.mwd"));
    EXPECT_EQ(files(), QStringList{QStringLiteral("RFP_MP 7_09.12.2024.mwd")});
    EXPECT_EQ(fileBytes(QStringLiteral("RFP_MP 7_09.12.2024.mwd")).size(), 512 + 8);

    // Only the point ticked: no date part.
    s.nameItems = {};
    s.nameItems[0] = true;
    ASSERT_TRUE(run(s));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/RFP_MP 7.mwd")));
}

// RoundDecimal multiplies the decimal text by factor and rounds halves to the even neighbour,
// working on the digits rather than a double: 65,35 × 10 is 653.5 and gives 654, 471,025 × 20 is
// 9420.5 and gives 9420, and 1234567890123456,5 keeps all 16 digits.
TEST(ImportRFPRounding, RoundsTheDecimalTextHalvesToEven)
{
    const struct
    {
        const char *text;
        int factor;
        qint64 value;
    } cases[] = {{"65,25", 10, 652}, {"65,75", 10, 658}, {"65,35", 10, 654}, {"-3,5", 10, -35}, {"-0,05", 10, 0},
                 {"471,25", 20, 9425}, {"471,025", 20, 9420}, {"471,075", 20, 9422}, {"100", 20, 2000}, {" 7,50 ", 10, 75},
                 {",5", 10, 5}, {"+7", 10, 70}, {"0,050", 10, 0}, {"0,150", 10, 2}, {"00012,5", 10, 125}, {"5,", 10, 50},
                 {"12,3400001", 10, 123}, {"1234567890123456,5", 1, 1234567890123456},
                 {"1790,185985000000000001", 10, 17902}};
    // Accepted: surrounding blanks, a leading + or -, leading zeros and a comma with no digits
    // before or after it; 1790,185985000000000001 × 10 is 17901.85985… and gives 17902.
    for (const auto &c : cases) {
        qint64 v = 0;
        ASSERT_TRUE(RFPValueImport::RoundDecimal(QString::fromLatin1(c.text), c.factor, &v)) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    // Refused: a point as separator, an exponent, a second comma, a sign or comma alone, a blank
    // after the sign and a trailing sign.
    for (const char *bad : {"abc", "", "#FEHLER", "1.5", "1e3", "1,2,3", "-", ",", " - 5", "5-"}) {
        qint64 v = 0;
        EXPECT_FALSE(RFPValueImport::RoundDecimal(QString::fromLatin1(bad), 10, &v)) << bad;
    }
}

} // namespace
