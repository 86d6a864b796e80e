// Loading measurement files for the evaluation: reading, checking, units,
// level conversion and the channel entries, on files written by the card
// file writer and on a real order.
#include "evaluation/core/Unit_GrapAuswertung.h"

#include "common/FileDialog.h"
#include "common/Prompter.h"
#include "common/GermanFormat.h"
#include "common/GridTextFile.h"
#include "common/IniSettings.h"
#include "common/TextGrid.h"
#include "orders/core/MeasCodes.h"
#include "orders/core/OrderBuilder.h"
#include "orders/core/Unit_Laufwerke.h"
#include "orders/core/Unit_MakeFileForMMC.h"
#include "evaluation/EvalFormParts.h"

#include "support/EvalFixtures.h"
#include "support/FailureTexts.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace EvalFixtures;

namespace {

// This is the reader's message for a missing or too short file, and the load passes it on
// unchanged.
const QString kCannotOpen = QStringLiteral("Die Messwertdatei konnte nicht geöffnet werden");
// This message comes when the first byte of the file is not the value this reader accepts.
const QString kWrongVersion = QStringLiteral(
    "Fehler: Diese Fileversion kann nicht mit diesem Programm ausgewertet werden!! --> Abbruch");

class EvalLoad : public ::testing::Test
{
protected:
    // Builds paths of measurement files in the test folder's Messdaten.
    QString mwd(const QString &name) const { return folder.file(QStringLiteral("Messdaten/") + name); }
    // The load itself, plans from the standard folder only.
    static Outcome<TEvalState> load(const QString &path) { return TGA::loadMeasFile(path, TGA::standardPlanLookup()); }
    // The windows' load: messages shown, a missing plan asked for.
    std::optional<TEvalState> loadAsking(const QString &path)
    {
        // This lookup asks through the file dialog when the plan is not in the standard folder, as
        // the windows do.
        Outcome<TEvalState> loaded = TGA::loadMeasFile(path, EvalFormParts::askingPlanLookup(dialog, settings));
        if (!loaded) {
            // The failure goes through the prompter as the windows show it, so tests read the
            // messages from prompter.texts().
            Prompter::instance().showFailure(loaded.failure());
            return std::nullopt;
        }
        return std::move(*loaded);
    }

    TestFolder folder;
    // Nobody is asked but where a test says so.
    ScriptedPrompter prompter;
    // The asking lookup opens this dialog, and the scripted prompter answers it.
    FileDialog dialog{FileDialog::Kind::Open};
    IniSettings settings;
};

} // namespace

TEST_F(EvalLoad, ReadMeasFileMessages)
{
    write(mwd("gut.mwd"), Head{}, {{470, 60}, {474, 62}});
    QByteArray bytes = folder.read(QStringLiteral("Messdaten/gut.mwd"));
    // Copies cut to the first 512 and 519 bytes of a good file are too short to read and give the
    // cannot-open message.
    folder.write(QStringLiteral("Messdaten/leer.mwd"), bytes.left(512));
    folder.write(QStringLiteral("Messdaten/kurz.mwd"), bytes.left(519));
    QByteArray v2 = bytes;
    // Only the first byte changes, so only the version check can fail.
    v2[0] = 2;
    folder.write(QStringLiteral("Messdaten/v2.mwd"), v2);

    const struct {
        const char *file;
        QString message;
        Failure::Kind kind;
    } cases[] = {
        {"leer.mwd", kCannotOpen, Failure::Kind::Malformed},
        {"kurz.mwd", kCannotOpen, Failure::Kind::Malformed},
        {"fehlt.mwd", kCannotOpen, Failure::Kind::Missing},
        {"v2.mwd", kWrongVersion, Failure::Kind::Malformed},
    };
    // The untouched file reads both values, showing that the copies fail only through their
    // changes.
    const Outcome<TMeasFile> good = TGA::readMeasFile(mwd("gut.mwd"));
    ASSERT_TRUE(good);
    ASSERT_EQ(good->values.size(), 2);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = mwd(QString::fromLatin1(c.file));
        const Outcome<TMeasFile> read = TGA::readMeasFile(path);
        ASSERT_FALSE(read);
        // Each failure carries one message and the path as given. Its kind is Missing for the
        // absent file and Malformed for the others.
        EXPECT_EQ(failureTexts(read), QStringList{c.message});
        EXPECT_EQ(read.failure().kind, c.kind);
        EXPECT_EQ(read.failure().path, path);
        // The load stops with the same single message.
        EXPECT_EQ(failureTexts(load(path)), QStringList{c.message});

    }
}

TEST(TGAConvertLevel, WholeTenthsAddedFirstAndOnlyDbMicroVoltToDbMilliVolt)
{
    const QString uV = QStringLiteral("dbµV"), uVm = QStringLiteral("dbµV/m"), mV = QStringLiteral("dbmV"),
                  uW = QStringLiteral("µW/m^2");
    const struct {
        int level, offset;
        QString from, to;
        double dB;
        const char *text;
    } cases[] = {
        {700, -30, uV, uV, 67.0, "67"},
        {700, -30, uV, mV, 7.0, "7"},
        {323, -48, uV, uV, 27.5, "28"},      // halves stay exact
        {323, -48, uV, mV, -32.5, "-33"},
        {605, 0, uV, uVm, 60.5, "61"},       // other pairs keep their number
        {605, 0, uVm, mV, 60.5, "61"},
        {605, 0, mV, uV, 60.5, "61"},
        {10, 5, uW, uW, 1.5, "2"},
        {0, -32768, uV, uV, -3276.8, "-3277"},
        {65535, 32767, uV, mV, 9770.2, "9770"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Level and offset are summed as tenths: 700 − 30 = 670 gives 67,0. Only dbµV to dbmV
        // subtracts 60, giving 7. At the extreme, 65535 + 32767 = 98302 gives 9830,2, then 9770,2;
        // other unit pairs keep the number.
        const double dB = TGA::ConvertLevel(c.from, c.to, c.level, c.offset);
        EXPECT_DOUBLE_EQ(dB, c.dB);
        // With no decimals, halves go away from zero: 27,5 shows as 28 and −32,5 as −33.
        EXPECT_EQ(GermanFormat::fixed(dB, 0), QLatin1String(c.text));
    }
    // The overload taking a value reads its level and its offset.
    TMeasValue v;
    v.level = 323;
    v.levelOffset = -48;
    EXPECT_EQ(TGA::ConvertLevel(uV, uV, v), 27.5);
}

TEST(TGAUnits, NamesAndTheItemsOfTheUnitGroup)
{
    EXPECT_EQ(TGA::LevelUnitName(TLevelUnit::DbMicroVolt), QStringLiteral("dbµV"));
    EXPECT_EQ(TGA::LevelUnitName(2), QStringLiteral("dbµV/m"));
    EXPECT_EQ(TGA::LevelUnitName(3), QStringLiteral("dbmV"));
    EXPECT_EQ(TGA::LevelUnitName(4), QStringLiteral("µW/m^2"));
    // Units are numbered 1..4; 0 and 5 have no name and give an empty string.
    EXPECT_EQ(TGA::LevelUnitName(0), QString());
    EXPECT_EQ(TGA::LevelUnitName(5), QString());

    const struct {
        int stored, ordered;
        QStringList items;
        int selected;
    } cases[] = {
        {2, 2, {"dbµV/m"}, 0},
        {1, 1, {"dbµV", "dbmV"}, 0},
        {1, 3, {"dbµV", "dbmV"}, 1},
        {1, 2, {"dbµV", "dbµV/m"}, 1},
        {2, 3, {"dbµV/m", "dbmV"}, 1},
        {1, 0, {"dbµV", "dbmV"}, 0},   // ordered unit outside 1..4 counts as the stored one
        {1, 9, {"dbµV", "dbmV"}, 0},
        {4, 200, {"µW/m^2"}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.stored << "/" << c.ordered);
        Head h;
        h.stored = c.stored;
        h.ordered = c.ordered;
        int selected = -1;
        // The stored unit comes first. A valid ordered unit other than it comes second and is
        // selected. Without one, a dbµV file still offers dbmV, while other stored units stand
        // alone at index 0.
        const auto items = TGA::UnitItems(header(h, 0), &selected);
        ASSERT_TRUE(items);
        EXPECT_EQ(*items, c.items);
        EXPECT_EQ(selected, c.selected);
    }
    for (int stored : {0, 5, 13, 255}) {
        Head h;
        h.stored = stored;
        // Stored units outside 1..4 give no list. A null pointer for the selection is accepted.
        EXPECT_FALSE(TGA::UnitItems(header(h, 0), nullptr)) << stored;
    }
}

TEST(TGAFindValueByFrequency, LowestIndexInsideTheRangeElseNPlus2)
{
    // Indexes 1 and 3 hold the same 471,25 MHz, so the search range decides which one is found.
    const QVector<TMeasValue> v = values({{470}, {471.25}, {474}, {471.25}, {476.75}});
    const struct {
        double mhz;
        qsizetype first, last, found;
    } cases[] = {
        {471.25, 0, 4, 1}, {471.25, 2, 4, 3}, {471.25, 2, 2, 7}, {476.75, 0, 4, 4},
        {478, 0, 4, 7},    {470, -5, 99, 0},  {476.75, 3, 9, 4}, {470, 3, 1, 7},
    };
    for (const auto &c : cases) {
        // Frequencies go in as codes of 50 kHz (MHz × 20, so 471,25 gives 9425). Not found gives
        // size + 2, here 7. The range is clamped to the vector, so −5..99 finds index 0, while
        // first after last finds nothing.
        EXPECT_EQ(TGA::FindValueByFrequency(v, std::uint16_t(c.mhz * 20), c.first, c.last), c.found)
            << c.mhz << " " << c.first << ".." << c.last;
    }
    // With no values, not found gives 0 + 2.
    EXPECT_EQ(TGA::FindValueByFrequency({}, 9400, 0, 0), 2);
}

TEST(TGABuildChannelEntries, RunsOfChannelRows)
{
    const QVector<QStringList> plan = smallPlan(); // 5 channels
    const auto names = [](const QVector<TEvalChannel> &e) {
        QStringList out;
        for (const TEvalChannel &c : e) {
            out << QStringLiteral("%1:%2-%3").arg(c.name).arg(c.firstValue).arg(c.lastValue);
        }
        return out;
    };
    // The values differ only in channel row; row 0 marks a value that belongs to no channel.
    const auto rows = [](std::initializer_list<int> r) {
        QVector<Value> out;
        for (int row : r) {
            out << Value{474, 60, 0, row};
        }
        return values(out);
    };
    const struct {
        const char *what;
        QVector<TMeasValue> values;
        QStringList entries;
    } cases[] = {
        {"5,5,7", rows({5, 5, 1}), {"UKW:0-1", "E21:2-2"}},
        {"5,0,5", rows({5, 0, 5}), {"UKW:0-0", "UKW:2-2"}},
        {"outside runs", rows({7, 7, 7, 1, 6, 0, 255}), {"NONE0:0-2", "E21:3-3", "NONE1:4-4", "NONE2:6-6"}},
        {"last value alone", rows({1, 1, 3}), {"E21:0-1", "E22:2-2"}},
        {"no rows", rows({0, 0}), {}},
        {"nothing", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Equal consecutive rows form one entry, and a row-0 value splits a run and is left out.
        // Rows beyond the plan become NONE entries, numbered from 0 in order of appearance.
        EXPECT_EQ(names(TGA::BuildChannelEntries(c.values, plan)), c.entries);
    }

    // Row 255 is outside even a plan of 300 channels.
    QVector<QStringList> big{plan.first()};
    for (int r = 1; r <= 300; ++r) {
        big << QStringList{QString::number(r), QStringLiteral("C%1").arg(r), "A"};
    }
    // Row 254 is a channel of the 300-row plan, while 255 still becomes NONE0.
    EXPECT_EQ(names(TGA::BuildChannelEntries(rows({254, 255}), big)), (QStringList{"C254:0-0", "NONE0:1-1"}));

    // Kinds and carriers.
    const QVector<TEvalChannel> e = TGA::BuildChannelEntries(rows({1, 2, 3, 4, 6}), plan);
    ASSERT_EQ(e.size(), 5);
    // The carrier cells of the plan row become codes (471,25 gives 9425 and 474 gives 9480). The
    // last two fields are the first and last value index of the run.
    EXPECT_EQ(e[0], (TEvalChannel{"E21", TEvalChannel::Analog, 9425, 9480, 9535, 9540, 0, 0}));
    EXPECT_EQ(e[1], (TEvalChannel{"DVB-T K21", TEvalChannel::Digital, 0, 9480, 0, 0, 1, 1}));
    EXPECT_EQ(e[2], (TEvalChannel{"E22", TEvalChannel::Analog, 9585, 9640, 9695, 0, 2, 2}));
    EXPECT_EQ(e[3], (TEvalChannel{"K23", TEvalChannel::Digital, 0, 0, 0, 0, 3, 3})); // empty centre
    // Row 6 is outside the 5-channel plan, so it becomes an analogue entry with no carriers.
    EXPECT_EQ(e[4], (TEvalChannel{"NONE0", TEvalChannel::Analog, 0, 0, 0, 0, 4, 4}));
    // The plan's rows read once give the same entries.
    EXPECT_EQ(TGA::BuildChannelEntries(rows({1, 2, 3, 4, 6}), TGA::PlanChannels(plan)), e);
    for (const auto &c : cases) {
        // For every earlier case, the prepared channel list and the raw plan rows give equal
        // entries.
        EXPECT_EQ(TGA::BuildChannelEntries(c.values, TGA::PlanChannels(plan)), TGA::BuildChannelEntries(c.values, plan))
            << c.what;
    }
}

TEST(TGACarrierCode, PlanCellsAsFrequencyCodes)
{
    const struct {
        const char *cell;
        unsigned code;
    } cases[] = {{"471,25", 9425}, {"474", 9480}, {"", 0}, {"  ", 0}, {"abc", 0},
                 {"3276,75", 65535}, {"3276,80", 0}, {"-1", 0}, {"0,025", 0}, {"0,075", 2}};
    for (const auto &c : cases) {
        // A cell is read with a decimal comma and times 20. 3276,75 gives 65535, the largest code,
        // while 3276,80 would be 65536 and gives 0, like blank, text and negative cells. 0,025
        // gives 0 and 0,075 gives 2.
        EXPECT_EQ(TGA::CarrierCode(QString::fromUtf8(c.cell)), c.code) << c.cell;
    }
}

TEST_F(EvalLoad, LoadsWithoutPlanByMode)
{
    // N = 0: one zero record, loads with an empty list.
    write(mwd("null.mwd"), Head{}, {});
    auto s = load(mwd("null.mwd"));
    ASSERT_TRUE(s);
    EXPECT_TRUE(prompter.texts().isEmpty());
    // With no plan and the default mode, the load opens the frequency page with no items.
    EXPECT_EQ(s->page, TEvalPage::Frequencies);
    EXPECT_EQ(s->valueCount(), 0);
    EXPECT_TRUE(s->frequencyItems.isEmpty());
    // fileName is the bare name, while path is the full path as passed.
    EXPECT_EQ(s->fileName, QStringLiteral("null.mwd"));
    EXPECT_EQ(s->path, mwd("null.mwd"));

    // Single values: one item per value in file order, repeats kept.
    write(mwd("einzel.mwd"), Head{}, {{474, 60}, {470.05, 55}, {474, 61}});
    s = load(mwd("einzel.mwd"));
    ASSERT_TRUE(s);
    // Each value is shown with two decimals and a comma, and the second 474,00 is kept.
    EXPECT_EQ(s->frequencyItems, (QStringList{"474,00", "470,05", "474,00"}));
    EXPECT_FALSE(s->hasPlan);
    EXPECT_EQ(s->unitItems, (QStringList{"dbµV", "dbmV"}));
    EXPECT_EQ(s->storedUnitName, QStringLiteral("dbµV"));

    // Scan: labels and spin limits.
    Head scan;
    scan.mode = 2;
    // Codes 9400 and 17200 give 470 and 860 MHz, and raster code 10 gives 0,5 MHz.
    scan.first = 9400;
    scan.last = 17200;
    scan.raster = 10;
    write(mwd("scan.mwd"), scan, {{470, 50}, {470.5, 50}});
    s = load(mwd("scan.mwd"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->page, TEvalPage::Scan);
    EXPECT_EQ(s->scan.minText, QStringLiteral("470,00"));
    EXPECT_EQ(s->scan.maxText, QStringLiteral("860,00"));
    EXPECT_EQ(s->scan.rasterText, QStringLiteral("0,50"));
    EXPECT_EQ(s->scan.min, 470.0);
    EXPECT_EQ(s->scan.max, 860.0);
    EXPECT_EQ(s->scan.raster, 0.5);
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(EvalLoad, StopsWithOneMessage)
{
    const QString notLvx = QStringLiteral("Abbruch: Diese Messwertdatei ist nicht für das LVX 22 gedacht!!");
    const QString unsupported = QStringLiteral("Abbruch: Diese Messwertdatei wird nicht unterstützt!!");
    const struct {
        const char *what;
        Head head;
        QString message;
    } cases[] = {
        {"QDR", [] { Head h; h.device = 2; return h; }(), notLvx},
        {"device 0", [] { Head h; h.device = 0; return h; }(), notLvx},
        {"mode 3", [] { Head h; h.mode = 3; return h; }(), unsupported},
        {"mode 0", [] { Head h; h.mode = 0; return h; }(), unsupported},
        {"scan raster 0", [] { Head h; h.mode = 2; h.first = 9400; h.last = 9500; return h; }(), unsupported},
        {"scan downwards", [] { Head h; h.mode = 2; h.first = 9500; h.last = 9400; h.raster = 5; return h; }(),
         unsupported},
        {"stored unit 0", [] { Head h; h.stored = 0; return h; }(), unsupported},
        {"stored unit 5", [] { Head h; h.stored = 5; return h; }(), unsupported},
        {"stored unit 5 with plan", [] { Head h; h.stored = 5; h.plan = "LVXRS232_Kanaele.dat"; return h; }(),
         unsupported},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The single value has channel row 1, so nothing but the header stands in the way of the
        // load.
        write(mwd("x.mwd"), c.head, {{470, 50, 0, 1}});
        const Outcome<TEvalState> s = load(mwd("x.mwd"));
        ASSERT_FALSE(s);
        EXPECT_EQ(failureTexts(s), QStringList{c.message});
        EXPECT_EQ(s.failure().kind, Failure::Kind::Malformed);
        // Stopped before any plan is looked for.
        prompter.clear();
        // The single message is shown and no dialog opens, so the header checks run before any
        // plan lookup.
        EXPECT_FALSE(loadAsking(mwd("x.mwd")));
        EXPECT_EQ(prompter.texts(), QStringList{c.message});
        EXPECT_TRUE(prompter.dialogs().isEmpty());
    }
}

TEST_F(EvalLoad, ValueCountAboveTheRecordsPresent)
{
    write(mwd("drei.mwd"), Head{}, {{470, 50}, {471, 51}, {472, 52}});
    QByteArray bytes = folder.read(QStringLiteral("Messdaten/drei.mwd"));
    // Byte 476 holds N, the value count, here.
    bytes[476] = char(200); // N = 200, three records present
    folder.write(QStringLiteral("Messdaten/drei.mwd"), bytes + QByteArray(5, '\0'));
    // Five zero bytes are appended. The load keeps the three records present instead of failing on
    // N.
    const auto s = load(mwd("drei.mwd"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->valueCount(), 3);
    EXPECT_EQ(s->frequencyItems, (QStringList{"470,00", "471,00", "472,00"}));
}

TEST_F(EvalLoad, PlanFromTheStandardFolderOrChosen)
{
    writePlan(folder.file(QStringLiteral("Kanaleinteilung/klein.dat")), smallPlan());
    Head h;
    h.plan = QStringLiteral("klein.dat");
    // Rows 1, 1, 2 and 9 give three entries: E21 from the row-1 run, DVB-T K21, and NONE0, since
    // row 9 is outside the 5-channel plan.
    write(mwd("k.mwd"), h, {{471.25, 60, -3, 1}, {476.75, 50, -3, 1}, {474, 40, 1, 2}, {600, 30, 0, 9}});

    auto s = load(mwd("k.mwd"));
    ASSERT_TRUE(s);
    EXPECT_TRUE(prompter.texts().isEmpty());
    EXPECT_EQ(s->page, TEvalPage::Channels);
    EXPECT_TRUE(s->hasPlan);
    EXPECT_EQ(s->planLabel, QStringLiteral("klein.dat"));
    EXPECT_EQ(s->planRows, smallPlan());
    ASSERT_EQ(s->channels.size(), 3);
    EXPECT_EQ(s->channels[0].name, QStringLiteral("E21"));
    EXPECT_EQ(s->channels[1].name, QStringLiteral("DVB-T K21"));
    EXPECT_EQ(s->channels[2].name, QStringLiteral("NONE0"));
    // Once a plan groups the values into channels, no frequency items are listed.
    EXPECT_TRUE(s->frequencyItems.isEmpty());

    // A name that is no plain file name is never looked up, not even when the
    // file it names exists: message, then the dialog.
    const QString standard = folder.path() + QStringLiteral("Kanaleinteilung/");
    const struct {
        const char *field;
        const char *shown;
    } missing[] = {
        {"fehlt.dat      ", "fehlt.dat"},
        {"ohne Endung", nullptr}, // used as it is, trailing blanks included
        {"../Kanaleinteilung/klein.dat", "../Kanaleinteilung/klein.dat"},
        {"..\\klein.dat", "..\\klein.dat"},
        {"..", nullptr},
        {"../klein.dat", "../klein.dat"},
    };
    for (const auto &m : missing) {
        SCOPED_TRACE(m.field);
        // The field becomes the plan name in the header, as written.
        h.plan = QString::fromLatin1(m.field);
        write(mwd("m.mwd"), h, {{471.25, 60, 0, 1}});

        // Looked up in the standard folder alone: the plan is missing.
        prompter.clear();
        const Outcome<TEvalState> alone = load(mwd("m.mwd"));
        // The standard lookup alone fails with the plan-missing message and never opens a dialog.
        EXPECT_EQ(failureTexts(alone), QStringList{TGA::PlanMissingMessage()});
        EXPECT_TRUE(prompter.dialogs().isEmpty());

        // The windows' load: cancelled dialog, the plan is missing.
        prompter.clear();
        prompter.cancelFileDialog();
        EXPECT_FALSE(loadAsking(mwd("m.mwd")));
        // The first message names the plan as shown: trailing blanks dropped, or the raw field
        // padded to 40 where shown is null. The plan-missing message follows.
        EXPECT_EQ(prompter.texts(),
                  (QStringList{QStringLiteral("Die Kanaleinteilung ") + standard + (m.shown ? QString::fromLatin1(m.shown) : QString::fromLatin1(m.field).leftJustified(40))
                                   + QStringLiteral(" existiert nicht im Standardpfad!"),
                               TGA::PlanMissingMessage()}));
        ASSERT_EQ(prompter.dialogs().size(), 1);
        // The dialog opens in the standard folder with a .dat filter.
        EXPECT_EQ(prompter.dialogs()[0].initialDir, folder.path() + QStringLiteral("Kanaleinteilung"));
        EXPECT_EQ(prompter.dialogs()[0].filter, QStringLiteral("Kanaleinteilung(*.dat)|*.dat"));
    }

    // Chosen in the dialog: the label shows its full path; the settings stay.
    prompter.clear();
    prompter.chooseFile(folder.file(QStringLiteral("Kanaleinteilung/klein.dat")));
    // m.mwd still names ../klein.dat from the last case; the dialog supplies the file instead.
    const std::optional<TEvalState> chosen = loadAsking(mwd("m.mwd"));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->planLabel, folder.file(QStringLiteral("Kanaleinteilung/klein.dat")));
    // A lookup passed in gives the plan the same way.
    s = TGA::loadMeasFile(mwd("m.mwd"), [&](const QString &name, TextGrid &plan, QString &label) {
        // The lookup gets the header's name as written and fills plan and label, and its result
        // decides the load.
        EXPECT_EQ(name, QStringLiteral("../klein.dat"));
        label = folder.file(QStringLiteral("Kanaleinteilung/klein.dat"));
        return GridTextFile::load(label, plan);
    });
    ASSERT_TRUE(s);
    EXPECT_EQ(s->planLabel, folder.file(QStringLiteral("Kanaleinteilung/klein.dat")));
    // Choosing a plan stores nothing: KanalDatei stays unset and reads as the default passed.
    EXPECT_EQ(settings.readString(QStringLiteral("Einstellung"), QStringLiteral("KanalDatei"), QStringLiteral("NULL")),
              QStringLiteral("NULL"));

    // A chosen file that does not exist.
    prompter.clear();
    prompter.chooseFile(folder.file(QStringLiteral("Kanaleinteilung/weg.dat")));
    EXPECT_FALSE(loadAsking(mwd("m.mwd")));
    // mid(1) skips the not-in-standard-path message that comes first.
    EXPECT_EQ(prompter.texts().mid(1),
              (QStringList{QStringLiteral("Fehler: Die Datei ") + folder.file(QStringLiteral("Kanaleinteilung/weg.dat"))
                               + QStringLiteral(" konnte nicht geladen werden!!"),
                           TGA::PlanMissingMessage()}));
}

// A total scan with plan matching, ordered on a card as the order page makes
// it, levels filled in as the meter does, grouped against the installed plan.
TEST_F(EvalLoad, TotalScanOfARealOrderGroupedAgainstTheInstalledPlan)
{
    folder.installDefaultPlan();
    const QVector<QStringList> plan = installedPlan();
    OrderSnapshot s = orderFor(plan);
    // The order lists one frequency and asks for one total scan, against the installed plan.
    s.page = OrderSnapshot::FrequencyPage::FrequencyList;
    s.frequencyList = QStringList{"474,00"};
    s.totalScans = 1;
    QTemporaryDir card;
    // Each measured level is 400 plus the frequency code modulo 300.
    const QStringList files = orderAndMeasure(card.path(), s, [](std::uint16_t code) {
        return std::uint16_t(400 + code % 300);
    });
    ASSERT_EQ(files.size(), 2);
    const QString scanPath = files[0];
    // The scan file comes first of the two files the order gives.
    ASSERT_TRUE(scanPath.endsWith(QLatin1String("scan0002.mwd")));

    prompter.clear();
    const auto state = load(scanPath);
    ASSERT_TRUE(state);
    EXPECT_TRUE(prompter.texts().isEmpty());
    EXPECT_EQ(state->page, TEvalPage::Channels);
    // There is one value per code from 80 up to 43000: 43000 − 80 + 1 = 42921. The first level is
    // 400 + 80 = 480.
    ASSERT_EQ(state->valueCount(), 42921);
    EXPECT_EQ(state->values[0].level, 400 + 80 % 300);

    // Every entry is a maximal run: consecutive entries never share a row, the
    // runs cover every value with a channel row, and names follow the plan.
    const int channels = plan.size() - 1;
    qsizetype covered = 0, withRow = 0, outside = 0;
    for (const TMeasValue &v : std::as_const(state->values)) {
        // This counts the values that have a channel row, to compare with what the entries cover.
        withRow += v.channelRow != 0;
    }
    for (qsizetype i = 0; i < state->channels.size(); ++i) {
        const TEvalChannel &e = state->channels[i];
        ASSERT_LE(e.firstValue, e.lastValue);
        const int row = state->values[e.firstValue].channelRow;
        for (qsizetype k = e.firstValue; k <= e.lastValue; ++k) {
            ASSERT_EQ(state->values[k].channelRow, row);
        }
        // A run must end where the row changes, so the value after it, if any, has another row.
        if (e.lastValue + 1 < state->valueCount()) {
            EXPECT_NE(state->values[e.lastValue + 1].channelRow, row);
        }
        covered += e.lastValue - e.firstValue + 1;
        // Rows inside the plan take the plan's name and its "D" column as digital. Every other run
        // is a NONE entry, numbered in order.
        if (row >= 1 && row <= channels && row != 255) {
            EXPECT_EQ(e.name, plan[row][1]);
            EXPECT_EQ(e.isDigital(), plan[row][2] == QLatin1String("D"));
        } else {
            EXPECT_EQ(e.name, QStringLiteral("NONE%1").arg(outside++));
        }
    }
    EXPECT_EQ(covered, withRow);
    EXPECT_GT(outside, 0);
    // 474,00 MHz lies in E21, the first plan row holding it.
    const auto e21 = std::find_if(state->channels.begin(), state->channels.end(),
                                  [](const TEvalChannel &e) { return e.name == QLatin1String("E21"); });
    ASSERT_NE(e21, state->channels.end());
    // Values go one per code from 80, so 474,00 MHz (code 9480) sits at index 9400.
    EXPECT_EQ(TGA::FindValueByFrequency(state->values, 9480, e21->firstValue, e21->lastValue), 9480 - 80);
    EXPECT_EQ(e21->pictureCarrier, 9425);
}
