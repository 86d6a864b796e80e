#include "measurement/core/MeasRows.h"
#include "measurement/core/Measurement.h"
#include "measurement/core/PlanCache.h"

#include "limits/core/LimitCheck.h"
#include "limits/core/LimitProfile.h"
#include "orders/core/MeasCodes.h"
#include "protocols/core/ProtocolFill.h"
#include "support/EvalFixtures.h"
#include "support/QtPrinters.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using EvalFixtures::Value;

std::uint16_t code(double mhz)
{
    return std::uint16_t(MeasCodes::frequencyCode(mhz));
}

LimitProfile installedProfile()
{
    const Outcome<LimitProfile> p =
        LimitProfile::Read(QStringLiteral(LVX_SOURCE_DIR "/data/Grenzwerte/EN 60728-1 Anschlussdose.grw"));
    EXPECT_TRUE(p);
    return p ? *p : LimitProfile();
}

// A measurement as the reader leaves it, its values classified with `plan`
// (empty: the file names a plan that is not found).
Measurement measured(const QVector<QStringList> &plan, const QVector<Value> &vals, int mode = 1, int unit = 1,
                     bool measuredBit = true)
{
    EvalFixtures::Head h;
    h.plan = QStringLiteral("LVXRS232_Kanaele.dat");
    h.mode = mode;
    h.stored = h.ordered = unit;
    Measurement m;
    m.path = QStringLiteral("/karte/skmw0001.mwd");
    m.values = EvalFixtures::values(vals);
    m.header = EvalFixtures::header(h, std::uint32_t(m.values.size()));
    if (!measuredBit) {
        m.header.setStatusBits(0);
    }
    m.valueCount = m.recordsInFile = m.values.size();
    m.planName = MeasReader::planNameOf(m.header);
    m.attachPlan(plan.isEmpty() ? nullptr : MeasPlan::Shared(plan));
    return m;
}

// A scan of the installed plan from `from` to `to` MHz: noise at 30 dB, the
// picture carriers of the channels in `occupied` at 70 dB.
Measurement scan(double from, double to, const QHash<std::uint16_t, double> &peaks)
{
    const QVector<QStringList> plan = EvalFixtures::installedPlan();
    const auto planRows = MeasPlan::Prepare(plan);
    QVector<Value> vals;
    for (std::uint16_t c = code(from); c <= code(to); ++c) {
        // The order builder gives a scan value the first plan row whose band
        // holds it: the analog rows come first.
        int row = 0;
        for (int r = 1; r < planRows.bands.size(); ++r) {
            const auto &b = planRows.bands[r];
            if (b.lower && b.upper && c >= *b.lower && c < *b.upper) {
                row = r;
                break;
            }
        }
        vals << Value{c / 20.0, peaks.value(c, 30), 0, row};
    }
    return measured(plan, vals, 2);
}

struct Expect
{
    const char *channel;
    double mhz;
    LimitState state;
    const char *text;
};

void expectRows(const LimitCheckFile &f, const QVector<Expect> &expected)
{
    ASSERT_EQ(f.rows.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const Expect &e = expected[i];
        SCOPED_TRACE(std::string(e.channel) + " row " + std::to_string(i));
        EXPECT_EQ(f.channelName(f.rows[i]), QString::fromUtf8(e.channel));
        EXPECT_EQ(f.rows[i].frequency, code(e.mhz));
        EXPECT_EQ(f.rows[i].state, e.state);
        EXPECT_EQ(f.resultText(f.rows[i]), QString::fromUtf8(e.text));
    }
}

// ---- the one reader --------------------------------------------------------

TEST(MeasReader, ReadsRegularFilesOnlyAndNeverMoreThanAnnounced)
{
    TestFolder folder;
    const QString good = folder.file(QStringLiteral("gut.mwd"));
    EvalFixtures::write(good, EvalFixtures::Head{}, {{471.25, 60, 0, 1}, {474.00, 61, 0, 2}});
    const QByteArray bytes = folder.read(QStringLiteral("gut.mwd"));

    // Announced 2, five records and a stray byte present: two values read.
    QByteArray longer = bytes + bytes.mid(512, 8) + bytes.mid(512, 8) + bytes.mid(512, 8) + "x";
    folder.write(QStringLiteral("lang.mwd"), longer);
    // Announcing four billion values, holding two: what it holds.
    QByteArray huge = bytes;
    huge[476] = huge[477] = huge[478] = huge[479] = char(0xff);
    folder.write(QStringLiteral("riesig.mwd"), huge);
    ASSERT_EQ(::symlink(good.toLocal8Bit().constData(), folder.file(QStringLiteral("link.mwd")).toLocal8Bit().constData()), 0);

    struct Case { const char *name; qsizetype values; qint64 records; bool fewer; };
    const Case cases[] = {
        {"gut.mwd", 2, 2, false}, {"lang.mwd", 2, 5, false}, {"riesig.mwd", 2, 2, true}, {"link.mwd", 2, 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.file(QString::fromUtf8(c.name));
        const Outcome<Measurement> m = MeasReader::read(path);
        ASSERT_TRUE(m) << m.failure().text.toStdString();
        EXPECT_EQ(m->values.size(), c.values);
        EXPECT_EQ(m->valueCount, c.values);
        EXPECT_EQ(m->recordsInFile, c.records);
        EXPECT_EQ(m->holdsFewerValues(), c.fewer);
        EXPECT_TRUE(m->measured());
        // The header alone: the same counts, no values.
        const Outcome<Measurement> head = MeasReader::read(path, MeasReader::Scope::Header);
        ASSERT_TRUE(head);
        EXPECT_TRUE(head->values.isEmpty());
        EXPECT_EQ(head->valueCount, c.values);
    }
    EXPECT_TRUE(MeasReader::read(folder.file(QStringLiteral("riesig.mwd")))->fewerValuesText().contains(
        QStringLiteral("enthält nur 2 von 4294967295")));
}

TEST(MeasReader, AFileOfMoreValuesThanAnyMeterWritesIsUsedUpToTheMostAndSaysSo)
{
    TestFolder folder;
    const qint64 n = MeasReader::kMostValues + 3;
    TMeasHeader header = EvalFixtures::header(EvalFixtures::Head{}, std::uint32_t(n));
    QByteArray bytes = header.bytes();
    bytes.append(QByteArray(qsizetype(n) * TMeasValue::Size, '\0'));
    folder.write(QStringLiteral("viel.mwd"), bytes);
    const QString path = folder.file(QStringLiteral("viel.mwd"));
    const Outcome<Measurement> m = MeasReader::read(path);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->values.size(), MeasReader::kMostValues);
    EXPECT_EQ(m->recordsInFile, n);
    EXPECT_TRUE(m->cutAtMost);
    EXPECT_TRUE(m->holdsFewerValues());
    EXPECT_EQ(m->fewerValuesText(), QStringLiteral("Hinweis: Die Messwertdatei ") + path
                                        + QStringLiteral(" enthält 1048579 Messwerte, mehr als ein Messgerät schreibt; "
                                                         "verwendet werden die ersten 1048576."));
}

TEST(MeasReader, EveryFailureHasOneKindAndTheProgramsText)
{
    TestFolder folder;
    const QString good = folder.file(QStringLiteral("gut.mwd"));
    EvalFixtures::write(good, EvalFixtures::Head{}, {{471.25, 60, 0, 1}});
    QByteArray v2 = folder.read(QStringLiteral("gut.mwd"));
    v2[0] = 2;
    folder.write(QStringLiteral("v2.mwd"), v2);
    folder.write(QStringLiteral("kurz.mwd"), v2.left(519));
    QDir().mkpath(folder.file(QStringLiteral("ordner.mwd")));
    const QString fifo = folder.file(QStringLiteral("rohr.mwd"));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString zero = folder.file(QStringLiteral("null.mwd"));
    ASSERT_EQ(::symlink("/dev/zero", zero.toLocal8Bit().constData()), 0);

    const QString cannotOpen = QStringLiteral("Die Messwertdatei konnte nicht geöffnet werden");
    using K = Failure::Kind;
    struct Case { QString name; K kind; QString text; };
    const Case cases[] = {
        {QStringLiteral("fehlt.mwd"), K::Missing, cannotOpen},
        {QStringLiteral("kurz.mwd"), K::Malformed, cannotOpen},
        {QStringLiteral("v2.mwd"), K::Malformed,
         QStringLiteral("Fehler: Diese Fileversion kann nicht mit diesem Programm ausgewertet werden!! --> Abbruch")},
        // Neither a folder, a pipe (which would block an open) nor a device
        // (which would never end) is read.
        {QStringLiteral("ordner.mwd"), K::Unreadable, cannotOpen},
        {QStringLiteral("rohr.mwd"), K::Unreadable, cannotOpen},
        {QStringLiteral("null.mwd"), K::Unreadable, cannotOpen},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = folder.file(c.name);
        for (const auto scope : {MeasReader::Scope::Values, MeasReader::Scope::Header}) {
            const Outcome<Measurement> m = MeasReader::read(path, scope);
            ASSERT_FALSE(m);
            EXPECT_EQ(m.failure().kind, c.kind);
            EXPECT_EQ(m.failure().text, c.text);
            EXPECT_EQ(m.failure().path, path);
        }
        // Among many files the text names the file.
        EXPECT_EQ(MeasReader::namedText(MeasReader::read(path).failure()), c.text + QStringLiteral(": ") + path);
    }
}

// ---- the model and the verdicts ---------------------------------------------

// The plan a header names: its field up to and with the last ".dat" (the
// blanks after it cut), the whole field without one, nothing for an empty
// field or one that starts with a blank; a zero byte ends the field, and
// Windows-1252 letters stay what they are.
TEST(MeasReader, ThePlanAHeaderNames)
{
    struct Case
    {
        QByteArray field;
        QString name;
    };
    const Case cases[] = {
        {"LVXRS232_Kanaele.dat", QStringLiteral("LVXRS232_Kanaele.dat")},
        {"a.dat.dat   x", QStringLiteral("a.dat.dat")},
        {"Kan\xe4le \x80.dat", QStringLiteral("Kanäle €.dat")},
        {QByteArray("plan.dat\0rest", 13), QStringLiteral("plan.dat")},
        {"ohne Endung", QStringLiteral("ohne Endung").leftJustified(TMeasHeader::WidthPlanName)},
        {" LVX.dat", QString()},
        {QByteArray("\0LVX.dat", 8), QString()},
        {"", QString()},
    };
    for (const Case &c : cases) {
        QByteArray bytes = TMeasHeader().bytes();
        const QByteArray field = c.field.leftJustified(TMeasHeader::WidthPlanName, ' ', true);
        bytes.replace(TMeasHeader::OffPlanName, TMeasHeader::WidthPlanName, field);
        const std::optional<TMeasHeader> header = TMeasHeader::fromBytes(bytes);
        ASSERT_TRUE(header);
        EXPECT_EQ(MeasReader::planNameOf(*header), c.name) << c.field.toStdString();
    }
}

TEST(MeasModel, ValuesOfSingleValueFilesAndTheirVerdicts)
{
    const QVector<QStringList> plan = EvalFixtures::smallPlan();
    const LimitProfile profile = installedProfile();
    // E21: its picture carrier (offset -3 dB) twice, both sound carriers and
    // a value off its carriers; DVB-T K21 at its centre; E22 at its picture
    // carrier; a value of no channel.
    const Measurement m = measured(plan, {{471.25, 80.0, -3, 1},
                                          {471.25, 62.7, -3, 1},
                                          {476.75, 50, 0, 1},
                                          {477.00, 50, 0, 1},
                                          {473.00, 50, 0, 1},
                                          {474.00, 74.1, 0, 2},
                                          {479.25, 59.9, 0, 3},
                                          {500.00, 40, 0, 255}});
    struct Kind { qsizetype value; ValueKind kind; int row; };
    const Kind kinds[] = {
        {0, ValueKind::PictureCarrier, 1}, {2, ValueKind::SoundCarrier1, 1}, {3, ValueKind::SoundCarrier2, 1},
        {4, ValueKind::OffCarrier, 1},     {5, ValueKind::CentreFrequency, 2}, {7, ValueKind::NoChannel, 0},
    };
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.value);
        EXPECT_EQ(m.kind(k.value), k.kind);
        EXPECT_EQ(m.planRow(k.value), k.row);
    }
    EXPECT_EQ(m.levelTenths(0), 770);

    const LimitCheckFile f = LimitCheck::Judge(m, profile);
    expectRows(f, {
                      {"E21", 471.25, LimitState::Ok, "OK"},
                      {"E21", 471.25, LimitState::TooLow, "zu niedrig um 0,3 dB"},
                      {"E21", 476.75, LimitState::NotJudged, "nicht bewertet: Tonträger"},
                      {"E21", 477.00, LimitState::NotJudged, "nicht bewertet: Tonträger"},
                      {"E21", 473.00, LimitState::NotJudged, "nicht bewertet: nicht auf dem Bildträger"},
                      {"DVB-T K21", 474.00, LimitState::TooHigh, "zu hoch um 0,1 dB"},
                      {"E22", 479.25, LimitState::TooLow, "zu niedrig um 0,1 dB"},
                  });
    // Beside a whole-dB level a failure names its level: "60" and
    // "zu niedrig" never seem to disagree.
    EXPECT_EQ(f.resultWithLevel(f.rows[6]), QStringLiteral("zu niedrig um 0,1 dB (59,9 dBµV)"));
    EXPECT_EQ(f.resultWithLevel(f.rows[0]), QStringLiteral("OK"));
    // The protocol's "@G_" of a carrier measured twice is the worse one.
    EXPECT_EQ(ProtocolFill::ResultText(f, 1, code(471.25), true), QStringLiteral("zu niedrig um 0,3 dB (59,7 dBµV)"));
    EXPECT_EQ(ProtocolFill::ResultText(f, 1, code(476.75), false), QStringLiteral("nicht bewertet: Tonträger"));
    EXPECT_EQ(f.verdict, LimitVerdict::Failed);
}

TEST(MeasModel, APointNotMeasuredIsNotJudged)
{
    const Measurement m = measured(EvalFixtures::smallPlan(), {{471.25, 0, -3, 1}, {474.00, 0, 0, 2}}, 1, 1, false);
    EXPECT_FALSE(m.measured());
    EXPECT_TRUE(MeasRows::build(m, 100).isEmpty());
    const LimitCheckFile f = LimitCheck::Judge(m, installedProfile());
    EXPECT_TRUE(f.rows.isEmpty());
    EXPECT_FALSE(f.measured);
    EXPECT_EQ(f.verdict, LimitVerdict::NotJudged);
    EXPECT_EQ(f.notes, QStringList{LimitCheck::NotMeasuredNote()});
    EXPECT_EQ(f.summaryText(), QStringLiteral("Messpunkt 1: nicht bewertet (nicht gemessen)"));
    EXPECT_EQ(ProtocolFill::ResultText(f, 1, code(471.25), true), QStringLiteral("nicht gemessen"));
}

TEST(MeasModel, LevelsInEveryUnit)
{
    const LimitProfile profile = installedProfile();
    struct Case { int unit; std::int32_t stored; std::optional<std::int32_t> outlet; LimitState state; bool note; };
    // DVB-T K21 at 50 dB stored: dbµV as it is, dbmV 60 dB more (too high);
    // field strengths, power densities and unknown units are not judged.
    const Case cases[] = {
        {1, 500, 500, LimitState::Ok, false},
        {3, 500, 1100, LimitState::TooHigh, false},
        {2, 500, std::nullopt, LimitState::NotJudged, true},
        {4, 500, std::nullopt, LimitState::NotJudged, true},
        {9, 500, std::nullopt, LimitState::NotJudged, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.unit);
        const Measurement m = measured(EvalFixtures::smallPlan(), {{474.00, 50, 0, 2}}, 1, c.unit);
        EXPECT_EQ(m.levelTenths(0), c.stored);
        EXPECT_EQ(m.outletTenths(0), c.outlet);
        const LimitCheckFile f = LimitCheck::Judge(m, profile);
        ASSERT_EQ(f.rows.size(), 1);
        EXPECT_EQ(f.rows[0].state, c.state);
        EXPECT_EQ(f.rows[0].levelTenths, c.outlet.value_or(c.stored));
        EXPECT_EQ(f.notes.size(), c.note ? 1 : 0);
    }
}

// A cable scan over the installed plan: S21..S41 and E21..E69 are both
// analog and QAM / DVB-T rows there; a scan's value belongs to the analog
// row, whose peak may be a digital signal.
TEST(MeasModel, ScansJudgeOnlyChannelsThatCarryASignal)
{
    const LimitProfile profile = installedProfile();
    // S6 and S10 occupied (S10 too weak), S8 empty; S21's band carries a
    // signal, but the plan also holds it as QAM S21.
    const Measurement m = scan(139.00, 310.00,
                               {{code(140.25), 70}, {code(168.25), 45}, {code(303.25), 70}, {code(306.00), 65}});
    const LimitCheckFile f = LimitCheck::Judge(m, profile);
    const auto rowOf = [&](const QString &name) -> const LimitCheckRow * {
        for (const LimitCheckRow &r : f.rows) {
            if (f.channelName(r) == name) {
                return &r;
            }
        }
        return nullptr;
    };
    struct Case { const char *channel; LimitState state; const char *text; };
    const Case cases[] = {
        {"S6", LimitState::Ok, "OK"},
        {"S8", LimitState::NotJudged, "nicht bewertet: kein Signal"},
        {"S10", LimitState::TooLow, "zu niedrig um 15 dB"},
        {"S21", LimitState::NotJudged, "nicht bewertet: auch als Digitalkanal geplant"},
        {"QAM S21", LimitState::NotJudged, "nicht bewertet: Scan"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.channel);
        const LimitCheckRow *r = rowOf(QString::fromUtf8(c.channel));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->state, c.state);
        EXPECT_EQ(f.resultText(*r), QString::fromUtf8(c.text));
    }
    // Two judged, the rest listed: the one real fault is not lost among empty channels.
    EXPECT_EQ(f.okCount, 1);
    EXPECT_EQ(f.tooLowCount, 1);
    EXPECT_EQ(f.notJudgedCount, int(f.rows.size()) - 2);
    // The margin is the profile's.
    LimitProfile wide = profile;
    wide.margin = 0;
    const LimitCheckFile all = LimitCheck::Judge(m, wide);
    EXPECT_EQ(rowOf(QStringLiteral("S8")) != nullptr, true);
    int judged = 0;
    for (const LimitCheckRow &r : all.rows) {
        judged += r.state != LimitState::NotJudged ? 1 : 0;
    }
    EXPECT_GT(judged, 10);
}

TEST(MeasModel, FmBandJudgesEveryStation)
{
    const QVector<QStringList> plan = EvalFixtures::smallPlan();
    const LimitProfile profile = installedProfile();
    // The FM band swept in 50 kHz steps: noise at 20 dB, a station at 88,00
    // (with its shoulders), a weak one at 95,50 and a strong one at 101,30.
    QVector<Value> band;
    const QHash<std::uint16_t, double> stations{{code(87.95), 50}, {code(88.00), 60}, {code(88.05), 55},
                                                {code(95.50), 44},  {code(101.30), 65}};
    for (std::uint16_t c = code(87.5); c <= code(108.0); ++c) {
        band << Value{c / 20.0, stations.value(c, 20), 0, 5};
    }
    const Measurement m = measured(plan, band);
    const LimitCheckFile f = LimitCheck::Judge(m, profile);
    expectRows(f, {
                      {"UKW", 88.00, LimitState::Ok, "OK"},
                      {"UKW", 95.50, LimitState::TooLow, "zu niedrig um 6 dB"},
                      {"UKW", 101.30, LimitState::Ok, "OK"},
                  });
    // The channel's result is its worst station.
    EXPECT_EQ(f.channelResult(5), &f.rows[1]);
    EXPECT_EQ(ProtocolFill::ResultText(f, 5, code(97.80), true), QStringLiteral("zu niedrig um 6 dB (44 dBµV)"));

    // A band without a station is no failure.
    QVector<Value> quiet = band;
    for (Value &v : quiet) {
        v.dB = 20;
    }
    const LimitCheckFile none = LimitCheck::Judge(measured(plan, quiet), profile);
    expectRows(none, {{"UKW", 87.5, LimitState::NotJudged, "nicht bewertet: kein Signal"}});
    // A station tuned to alone is judged, however weak.
    const LimitCheckFile tuned = LimitCheck::Judge(measured(plan, {{97.80, 30, 0, 5}}), profile);
    expectRows(tuned, {{"UKW", 97.80, LimitState::TooLow, "zu niedrig um 20 dB"}});
}

// A plan is read once for many files: within a run as it was when the run
// first asked for it, between runs again only when its file changed; plans
// of other names, or of none there, do not mix with it.
TEST(PlanCacheTest, APlanIsReadOnceAndAgainOnlyWhenItChanged)
{
    TestFolder folder;
    const QString plans = folder.file(QStringLiteral("Kanaleinteilung/"));
    QVector<QStringList> rows = EvalFixtures::smallPlan();
    EvalFixtures::writePlan(plans + QStringLiteral("Tag.dat"), rows);
    const long long before = PlanCache::preparedCount();
    std::shared_ptr<const MeasPlan> first;
    {
        const PlanCache::Run run;
        first = PlanCache::find(QStringLiteral("Tag.dat"), plans);
        ASSERT_TRUE(first);
        EXPECT_EQ(PlanCache::find(QStringLiteral("Fehlt.dat"), plans), nullptr);
        EXPECT_EQ(PlanCache::find(QStringLiteral("Tag.dat"), plans), first) << "back to the first name";
        EXPECT_EQ(PlanCache::find(QStringLiteral("Tag.dat"), folder.file(QStringLiteral("anderswo/"))), nullptr)
            << "the same name in another folder is another plan";

        // Changed while the run lasts: the run keeps what it found.
        rows.append(rows.last());
        rows.last()[0] = QString::number(rows.size() - 1);
        EvalFixtures::writePlan(plans + QStringLiteral("Tag.dat"), rows);
        EXPECT_EQ(PlanCache::find(QStringLiteral("Tag.dat"), plans), first);
    }
    EXPECT_EQ(PlanCache::preparedCount() - before, 1);

    // The next run sees the changed file (its size differs) and reads it once.
    const PlanCache::Run next;
    const std::shared_ptr<const MeasPlan> changed = PlanCache::find(QStringLiteral("Tag.dat"), plans);
    ASSERT_TRUE(changed);
    EXPECT_NE(changed, first);
    EXPECT_EQ(changed->rows.size(), first->rows.size() + 1);
    EXPECT_EQ(PlanCache::find(QStringLiteral("Tag.dat"), plans), changed);
    EXPECT_EQ(PlanCache::preparedCount() - before, 2);
}

} // namespace
