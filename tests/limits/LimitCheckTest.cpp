#include "limits/core/LimitCheck.h"

#include "limits/core/LimitProfile.h"
#include "orders/core/MeasCodes.h"
#include "orders/core/Unit_MakeFileForMMC.h"
#include "support/EvalFixtures.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Plan = QVector<QStringList>;

QStringList planRow(const char *no, const char *name, const char *kind, const char *norm, const char *centre,
                    const char *picture, const char *sound1, const char *sound2, const char *lower, const char *upper,
                    const char *offset)
{
    return {QString::fromUtf8(no),     QString::fromUtf8(name),   QString::fromUtf8(kind),
            QString::fromUtf8(norm),   QString::fromUtf8(centre), QString::fromUtf8(picture),
            QString::fromUtf8(sound1), QString::fromUtf8(sound2), QString::fromUtf8(lower),
            QString::fromUtf8(upper),  QString::fromUtf8(offset), QString()};
}

// One channel of every type, an FM station on its own carrier, the FM band as
// a whole ("UKW": the order sweeps it) and a norm no profile knows.
Plan checkPlan()
{
    return {
        EvalFixtures::smallPlan().first(),
        planRow("1", "E21", "A", "PAL", "", "471,25", "476,75", "477,00", "470,00", "478,00", "-3"),
        planRow("2", "L23", "A", "SECAM (L-Norm)", "", "487,25", "493,75", "", "486,00", "494,00", "0"),
        planRow("3", "S30", "D", "QAM", "386,00", "", "", "", "382,00", "390,00", "2"),
        planRow("4", "K40", "D", "DVB-T", "626,00", "", "", "", "622,00", "630,00", "0"),
        planRow("5", "12C", "D", "DAB", "227,35", "", "", "", "226,50", "228,00", "0"),
        planRow("6", "Sender", "A", "FM", "", "98,50", "", "", "98,40", "98,60", "0"),
        planRow("7", "UKW", "A", "FM", "97,80", "", "", "", "87,50", "108,00", "0"),
        planRow("8", "X", "A", "NTSC", "", "500,00", "", "", "498,00", "502,00", "0"),
    };
}

std::uint16_t code(double mhz)
{
    return std::uint16_t(MeasCodes::frequencyCode(mhz));
}

// Builds an order for `plan` (every channel, picture/centre and both sound
// carriers) on a card folder and measures it: the one measurement file.
QString orderFile(const QString &card, const Plan &plan, const std::function<std::uint16_t(std::uint16_t)> &levelOf,
                  bool wholeChannels = false)
{
    QDir().mkpath(card);
    OrderSnapshot order = EvalFixtures::orderFor(plan);
    order.channelChecked.fill(true);
    order.pictureOrCentre = order.sound1 = order.sound2 = true;
    order.wholeChannels = wholeChannels;
    const QStringList files = EvalFixtures::orderAndMeasure(card, order, levelOf);
    EXPECT_EQ(files.size(), 1);
    return files.value(0);
}

// Rewrites what the meter left: the stored unit.
void setStoredUnit(const QString &path, int unit)
{
    TMeasFile file;
    ASSERT_EQ(MFFM::ReadWholeMeasFile(path, file), MFFM::ReadResult::Ok);
    file.header.setStoredLevelUnit(std::uint8_t(unit));
    ASSERT_TRUE(MFFM::WriteCardMeasFile(path, file.header, file.values).ok());
}

LimitProfile installedProfile()
{
    const Outcome<LimitProfile> p =
        LimitProfile::Read(QStringLiteral(LVX_SOURCE_DIR "/data/Grenzwerte/EN 60728-1 Anschlussdose.grw"));
    EXPECT_TRUE(p);
    return p ? *p : LimitProfile();
}

LimitCheckFile check(const QString &path, const LimitProfile &profile, const QString &planFolder)
{
    const Outcome<LimitCheckFile> checked = LimitCheck::CheckFile(path, profile, planFolder);
    EXPECT_TRUE(checked) << (checked ? std::string() : checked.failure().text.toStdString());
    return checked ? *checked : LimitCheckFile();
}

const LimitCheckRow *rowAt(const LimitCheckFile &f, double mhz)
{
    for (const LimitCheckRow &r : f.rows) {
        if (r.frequency == code(mhz)) {
            return &r;
        }
    }
    return nullptr;
}

const LimitCheckRow *rowOf(const LimitCheckFile &f, const QString &channel)
{
    for (const LimitCheckRow &r : f.rows) {
        if (f.channelName(r) == channel) {
            return &r;
        }
    }
    return nullptr;
}

struct Judged { double mhz; const char *channel; int planRow; const char *norm; int min; int max; };
// The judged carriers of checkPlan's order: E21's picture carrier (offset
// -3 dB), L23's picture carrier, the centres of S30 (offset +2 dB), K40 and
// 12C, the FM station's carrier and the peak of the swept FM band (which
// holds the station too: at equal levels the first, the station's).
const Judged kJudged[] = {
    {471.25, "E21", 1, "PAL", 600, 770},   {487.25, "L23", 2, "SECAM (L-Norm)", 600, 770},
    {386.00, "S30", 3, "QAM", 470, 670},   {626.00, "K40", 4, "DVB-T", 450, 740},
    {227.35, "12C", 5, "DAB", 280, 940},   {98.50, "Sender", 6, "FM", 500, 700},
    {99.00, "UKW", 7, "FM", 500, 700},
};

struct Boundary { const char *what; bool atMin; int delta; LimitState state; const char *text; };
const Boundary kBoundaries[] = {
    {"min - 0,1", true, -1, LimitState::TooLow, "zu niedrig um 0,1 dB"},
    {"min", true, 0, LimitState::Ok, "OK"},
    {"max", false, 0, LimitState::Ok, "OK"},
    {"max + 0,1", false, 1, LimitState::TooHigh, "zu hoch um 0,1 dB"},
};

// The measured level (tenths) that makes each judged carrier sit at the
// boundary, its plan offset taken off; every other value at 10 dB.
std::function<std::uint16_t(std::uint16_t)> levelsAt(const Boundary &b)
{
    QHash<std::uint16_t, int> target;
    const QHash<QString, int> offsets{{"E21", -30}, {"S30", 20}};
    for (const Judged &j : kJudged) {
        const int level = (b.atMin ? j.min : j.max) + b.delta;
        target.insert(code(j.mhz), level - offsets.value(QString::fromUtf8(j.channel)));
    }
    return [target](std::uint16_t c) { return std::uint16_t(target.value(c, 100)); };
}

// Each type at min - 0,1, min, max and max + 0,1, judged with the plan and
// without it (types then from the norm codes: FM told from PAL by its band).
TEST(LimitCheck, EachTypeAtItsBoundariesWithAndWithoutThePlan)
{
    TestFolder folder;
    EvalFixtures::writePlan(folder.file(QStringLiteral("Kanaleinteilung/LVXRS232_Kanaele.dat")), checkPlan());
    const QString noPlans = folder.file(QStringLiteral("leer/"));
    QDir().mkpath(noPlans);
    const LimitProfile profile = installedProfile();

    for (const Boundary &b : kBoundaries) {
        SCOPED_TRACE(b.what);
        const QString path = orderFile(folder.file(QStringLiteral("Karte ") + QString::fromUtf8(b.what)), checkPlan(),
                                       levelsAt(b));
        for (const bool withPlan : {true, false}) {
            SCOPED_TRACE(withPlan ? "with plan" : "plan not found");
            const LimitCheckFile f = check(path, profile, withPlan ? folder.file(QStringLiteral("Kanaleinteilung/")) : noPlans);
            EXPECT_EQ(f.planName, QStringLiteral("LVXRS232_Kanaele.dat"));
            EXPECT_EQ(f.planFound, withPlan);
            EXPECT_EQ(f.notes.size(), withPlan ? 0 : 1);
            EXPECT_EQ(f.levelUnit, QStringLiteral("dbµV"));
            for (const Judged &j : kJudged) {
                SCOPED_TRACE(j.channel);
                const LimitCheckRow *r = rowOf(f, withPlan ? QString::fromUtf8(j.channel)
                                                           : QStringLiteral("Planzeile ") + QString::number(j.planRow));
                ASSERT_NE(r, nullptr);
                EXPECT_EQ(r->frequency, code(j.planRow == 7 ? 98.50 : j.mhz));
                EXPECT_EQ(f.norm(*r), QString::fromUtf8(j.norm));
                EXPECT_EQ(r->state, b.state);
                EXPECT_EQ(f.resultText(*r), QString::fromUtf8(b.text));
                EXPECT_EQ(r->levelTenths, (b.atMin ? j.min : j.max) + b.delta);
                EXPECT_TRUE(r->hasLimits);
                EXPECT_EQ(r->minTenths, j.min);
                EXPECT_EQ(r->maxTenths, j.max);
            }
            // Sound carriers are listed, never judged (their 10 dB would fail).
            for (const double sound : {476.75, 477.00, 493.75}) {
                const LimitCheckRow *r = rowAt(f, sound);
                ASSERT_NE(r, nullptr);
                EXPECT_EQ(r->state, LimitState::NotJudged);
                EXPECT_EQ(f.resultText(*r), QStringLiteral("nicht bewertet: Tonträger"));
            }
            // The swept FM band gives a row per station above its floor (the
            // tuned station's frequency and UKW's own, 10 dB everywhere else);
            // nothing else of it.
            int bandRows = 0;
            for (const LimitCheckRow &r : f.rows) {
                bandRows += r.frequency >= code(87.5) && r.frequency <= code(108) ? 1 : 0;
            }
            EXPECT_EQ(bandRows, 3) << "the tuned station and the band's two stations";
            // A norm no profile holds: from the plan it is named; from its
            // code (1, outside the FM band) it is PAL.
            const LimitCheckRow *x = rowAt(f, 500.00);
            ASSERT_NE(x, nullptr);
            if (withPlan) {
                EXPECT_EQ(x->state, LimitState::NotJudged);
                EXPECT_EQ(f.resultText(*x), QStringLiteral("nicht bewertet: Norm „NTSC“ unbekannt"));
            } else {
                EXPECT_EQ(f.norm(*x), QStringLiteral("PAL"));
                EXPECT_EQ(x->state, LimitState::TooLow);
            }
        }
    }
}

// Without the plan, norm code 1 is FM inside 87,5 to 108 MHz, PAL outside.
TEST(LimitCheck, WithoutThePlanFmIsToldFromPalByTheBand)
{
    TestFolder folder;
    const Plan plan = {
        EvalFixtures::smallPlan().first(),
        planRow("1", "P1", "A", "PAL", "", "87,45", "", "", "87,00", "87,45", "0"),
        planRow("2", "F1", "A", "FM", "", "87,50", "", "", "87,50", "87,50", "0"),
        planRow("3", "F2", "A", "FM", "", "108,00", "", "", "108,00", "108,00", "0"),
        planRow("4", "P2", "A", "PAL", "", "108,05", "", "", "108,05", "110,00", "0"),
    };
    const QString path = orderFile(folder.file(QStringLiteral("Karte")), plan, [](std::uint16_t) { return 550; });
    const LimitCheckFile f = check(path, installedProfile(), folder.file(QStringLiteral("Kanaleinteilung/")));
    ASSERT_FALSE(f.planFound);
    struct Case { double mhz; const char *norm; LimitState state; };
    const Case cases[] = {
        {87.45, "PAL", LimitState::TooLow}, {87.50, "FM", LimitState::Ok},
        {108.00, "FM", LimitState::Ok},     {108.05, "PAL", LimitState::TooLow},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mhz);
        const LimitCheckRow *r = rowAt(f, c.mhz);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(f.norm(*r), QString::fromUtf8(c.norm));
        EXPECT_EQ(r->state, c.state);
    }
}

// dbµV as stored, dbmV + 60, and no judging of field strengths or power
// densities: said once for the file, no value judged, the point not passed.
TEST(LimitCheck, LevelUnits)
{
    TestFolder folder;
    EvalFixtures::writePlan(folder.file(QStringLiteral("Kanaleinteilung/LVXRS232_Kanaele.dat")), checkPlan());
    const QString plans = folder.file(QStringLiteral("Kanaleinteilung/"));
    const LimitProfile profile = installedProfile();
    // The DVB-T centre at 74 dBµV (its max), the PAL carrier 0,1 dB above
    // 77 dBµV (E21's offset of -3 dB taken off), the rest at 70 dBµV.
    const auto levelOf = [](int shift) {
        return [shift](std::uint16_t c) {
            const int dBuV = c == code(626.00) ? 740 : c == code(471.25) ? 771 + 30 : 700;
            return std::uint16_t(dBuV + shift);
        };
    };
    struct Case { const char *what; int unit; int shift; LimitState dvbt; LimitState pal; QString levelUnit; bool note; LimitVerdict verdict; };
    const Case cases[] = {
        {"dbµV", 1, 0, LimitState::Ok, LimitState::TooHigh, "dbµV", false, LimitVerdict::Failed},
        {"dbmV: 60 dB less stored", 3, -600, LimitState::Ok, LimitState::TooHigh, "dbµV", false, LimitVerdict::Failed},
        {"dbµV/m", 2, 0, LimitState::NotJudged, LimitState::NotJudged, "dbµV/m", true, LimitVerdict::NotJudged},
        {"µW/m^2", 4, 0, LimitState::NotJudged, LimitState::NotJudged, "µW/m^2", true, LimitVerdict::NotJudged},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = orderFile(folder.file(QStringLiteral("Karte ") + QString::number(c.unit)), checkPlan(),
                                       levelOf(c.shift));
        setStoredUnit(path, c.unit);
        const LimitCheckFile f = check(path, profile, plans);
        EXPECT_EQ(rowAt(f, 626.00)->state, c.dvbt);
        EXPECT_EQ(rowAt(f, 471.25)->state, c.pal);
        EXPECT_EQ(f.levelUnit, c.levelUnit);
        EXPECT_EQ(f.verdict, c.verdict);
        if (c.note) {
            ASSERT_EQ(f.notes.size(), 1);
            EXPECT_TRUE(f.notes.first().contains(QStringLiteral("keine Pegel an der Anschlussdose")));
            EXPECT_EQ(f.judgedCount(), 0);
            EXPECT_EQ(f.resultText(*rowAt(f, 626.00)), QStringLiteral("nicht bewertet"));
            EXPECT_EQ(rowAt(f, 626.00)->levelTenths, 740) << "shown in the file's own unit";
        } else {
            EXPECT_TRUE(f.notes.isEmpty());
            EXPECT_EQ(rowAt(f, 626.00)->levelTenths, 740) << "in dBµV";
            EXPECT_EQ(f.resultText(*rowAt(f, 471.25)), QStringLiteral("zu hoch um 0,1 dB"));
        }
    }
}

// Scans: an analog channel by its highest level inside the channel's limits
// (of the plan found now), a digital one not at all.
TEST(LimitCheck, ScansJudgeAnalogChannelsByTheirPeak)
{
    TestFolder folder;
    const Plan plan = {
        EvalFixtures::smallPlan().first(),
        planRow("1", "E21", "A", "PAL", "", "471,25", "476,75", "", "470,00", "478,00", "0"),
        planRow("2", "K22", "D", "DVB-T", "482,00", "", "", "", "478,00", "486,00", "0"),
        planRow("3", "L23", "A", "SECAM (L-Norm)", "", "487,25", "493,75", "", "486,00", "494,00", "0"),
    };
    EvalFixtures::writePlan(folder.file(QStringLiteral("Kanaleinteilung/LVXRS232_Kanaele.dat")), plan);
    // Noise at 30 dB; E21 peaks with 65 dB on its picture carrier and 62 dB
    // on its sound carrier, K22 at 90 dB, L23 at 80 dB.
    const QHash<std::uint16_t, std::uint16_t> peaks{
        {code(471.25), 650}, {code(476.75), 620}, {code(482.00), 900}, {code(487.25), 800}};
    const QString path = orderFile(folder.file(QStringLiteral("Karte")), plan,
                                   [&](std::uint16_t c) { return peaks.value(c, 300); }, true);
    const LimitProfile profile = installedProfile();
    const LimitCheckFile f = check(path, profile, folder.file(QStringLiteral("Kanaleinteilung/")));
    ASSERT_EQ(f.rows.size(), 3);
    struct Row { const char *channel; double mhz; LimitState state; const char *text; };
    const Row expected[] = {
        {"E21", 471.25, LimitState::Ok, "OK"},
        {"K22", 482.00, LimitState::NotJudged, "nicht bewertet: Scan"},
        {"L23", 487.25, LimitState::TooHigh, "zu hoch um 3 dB"},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].channel);
        EXPECT_EQ(f.channelName(f.rows[i]), QString::fromUtf8(expected[i].channel));
        EXPECT_EQ(f.rows[i].frequency, code(expected[i].mhz));
        EXPECT_EQ(f.rows[i].state, expected[i].state);
        EXPECT_EQ(f.resultText(f.rows[i]), QString::fromUtf8(expected[i].text));
    }
    EXPECT_EQ(f.verdict, LimitVerdict::Failed);

    // The plan edited since the order: E21 now ends below its picture
    // carrier, so its peak is the highest level left inside it (30 dB).
    Plan narrowed = plan;
    narrowed[1][9] = QStringLiteral("471,00");
    Outcome<Measurement> file = MeasReader::read(path);
    ASSERT_TRUE(file);
    file->attachPlan(MeasPlan::Shared(narrowed));
    const LimitCheckFile n = LimitCheck::Judge(*file, profile);
    EXPECT_EQ(n.rows[0].state, LimitState::NotJudged) << "noise is no signal";
    EXPECT_EQ(n.rows[0].levelTenths, 300);
    EXPECT_EQ(n.resultText(n.rows[0]), QStringLiteral("nicht bewertet: kein Signal"));
    // Its limits now hold no value of the scan at all.
    narrowed[1][8] = QStringLiteral("100,00");
    narrowed[1][9] = QStringLiteral("101,00");
    file->attachPlan(MeasPlan::Shared(narrowed));
    const LimitCheckFile empty = LimitCheck::Judge(*file, profile);
    EXPECT_EQ(empty.resultText(empty.rows[0]),
              QStringLiteral("nicht bewertet: kein Wert im Kanal"));
}

TEST(LimitCheck, VerdictAndSummaryOfAPoint)
{
    TestFolder folder;
    EvalFixtures::writePlan(folder.file(QStringLiteral("Kanaleinteilung/LVXRS232_Kanaele.dat")), checkPlan());
    const QString plans = folder.file(QStringLiteral("Kanaleinteilung/"));
    LimitProfile profile = installedProfile();

    const QString passing = orderFile(folder.file(QStringLiteral("Karte 1")), checkPlan(), levelsAt(kBoundaries[1]));
    const LimitCheckFile ok = check(passing, profile, plans);
    EXPECT_EQ(ok.verdict, LimitVerdict::Passed);
    EXPECT_EQ(ok.pointName, QStringLiteral("Handpunkt"));
    // 6 judged carriers and the band's two stations; 3 sound carriers, the NTSC channel.
    EXPECT_EQ(ok.summaryText(), QStringLiteral("Handpunkt: bestanden (8 OK, 0 zu niedrig, 0 zu hoch, 4 nicht bewertet)"));

    const QString failing = orderFile(folder.file(QStringLiteral("Karte 2")), checkPlan(), levelsAt(kBoundaries[3]));
    EXPECT_EQ(check(failing, profile, plans).verdictText(), QStringLiteral("nicht bestanden"));

    // A profile without limits for a type leaves its values unjudged.
    profile.rows.removeIf([](const LimitRow &r) { return r.norm == QLatin1String("DAB"); });
    const LimitCheckFile noDab = check(passing, profile, plans);
    EXPECT_EQ(noDab.resultText(*rowAt(noDab, 227.35)), QStringLiteral("nicht bewertet: keine Grenzwerte für DAB"));
    EXPECT_EQ(noDab.okCount, 7);

    // Nothing judged is no pass.
    Measurement nothing;
    nothing.header.setStatusBits(MeasCodes::kMeasuredBit);
    const LimitCheckFile none = LimitCheck::Judge(nothing, profile);
    EXPECT_EQ(none.verdict, LimitVerdict::NotJudged);
    EXPECT_EQ(none.verdictText(), QStringLiteral("nicht bewertet"));
    EXPECT_TRUE(none.notes.contains(LimitCheck::NothingToJudgeNote(false)));

    // An order of frequencies has values but no channel: it says why nothing is judged.
    const QString frequencies = folder.file(QStringLiteral("frequenzen.mwd"));
    EvalFixtures::write(frequencies, EvalFixtures::Head{}, {{471.25, 60, 0, 0}, {626.00, 55, 0, 0}});
    const LimitCheckFile unplaced = check(frequencies, profile, plans);
    EXPECT_EQ(unplaced.verdict, LimitVerdict::NotJudged);
    EXPECT_TRUE(unplaced.rows.isEmpty());
    ASSERT_EQ(unplaced.notes.size(), 1);
    EXPECT_TRUE(unplaced.notes.first().startsWith(QStringLiteral("Keiner der Messwerte gehört zu einem Kanal")));
}

TEST(LimitCheck, FilesThatCannotBeJudgedAreRefusedNamingThem)
{
    TestFolder folder;
    const QString good = folder.file(QStringLiteral("gut.mwd"));
    EvalFixtures::write(good, EvalFixtures::Head{}, {{471.25, 60, 0, 1}});
    const QByteArray bytes = folder.read(QStringLiteral("gut.mwd"));
    const auto variant = [&](const char *name, const std::function<void(QByteArray &)> &change) {
        QByteArray b = bytes;
        change(b);
        folder.write(QString::fromUtf8(name), b);
        return folder.file(QString::fromUtf8(name));
    };
    struct Case { QString path; Failure::Kind kind; QString text; };
    const Case cases[] = {
        {folder.file(QStringLiteral("fehlt.mwd")), Failure::Kind::Missing,
         QStringLiteral("Die Messwertdatei konnte nicht geöffnet werden: ") + folder.file(QStringLiteral("fehlt.mwd"))},
        {variant("kurz.mwd", [](QByteArray &b) { b.truncate(519); }), Failure::Kind::Malformed,
         QStringLiteral("Die Messwertdatei konnte nicht geöffnet werden: ") + folder.file(QStringLiteral("kurz.mwd"))},
        {variant("version.mwd", [](QByteArray &b) { b[0] = 2; }), Failure::Kind::Malformed,
         QStringLiteral("Fehler: Diese Fileversion kann nicht mit diesem Programm ausgewertet werden!! --> Abbruch: ")
             + folder.file(QStringLiteral("version.mwd"))},
        {variant("qdr.mwd", [](QByteArray &b) { b[461] = 2; }), Failure::Kind::Malformed,
         QStringLiteral("Abbruch: Diese Messwertdatei ist nicht für das LVX 22 gedacht!!: ") + folder.file(QStringLiteral("qdr.mwd"))},
        {variant("modus.mwd", [](QByteArray &b) { b[468] = 3; }), Failure::Kind::Malformed,
         QStringLiteral("Abbruch: Diese Messwertdatei wird nicht unterstützt!!: ") + folder.file(QStringLiteral("modus.mwd"))},
    };
    // A folder where a file is expected cannot be read.
    QDir().mkpath(folder.file(QStringLiteral("ordner.mwd")));
    const QString dir = folder.file(QStringLiteral("ordner.mwd"));
    const Case unreadable{dir, Failure::Kind::Unreadable,
                          QStringLiteral("Die Messwertdatei konnte nicht geöffnet werden: ") + dir};
    const QString plans = folder.file(QStringLiteral("Kanaleinteilung/"));
    for (const Case &c : {cases[0], cases[1], cases[2], cases[3], cases[4], unreadable}) {
        SCOPED_TRACE(c.path.toStdString());
        const Outcome<LimitCheckFile> checked = LimitCheck::CheckFile(c.path, installedProfile(), plans);
        ASSERT_FALSE(checked);
        EXPECT_EQ(checked.failure().kind, c.kind);
        EXPECT_EQ(checked.failure().path, c.path);
        EXPECT_EQ(checked.failure().text, c.text);
    }
    EXPECT_TRUE(LimitCheck::CheckFile(good, installedProfile(), plans));
}

} // namespace
