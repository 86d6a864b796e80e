// The measurement archive on SQLite and on a real PostgreSQL server: adding
// files (once), searching by each field, a point's history, exporting the
// original bytes, a folder tree with progress and cancel, the step from the
// first table layout, and the failures a user meets.
#include "ArchiveTestSupport.h"

#include "archive/core/ArchiveHistoryView.h"
#include "archive/core/ArchiveSchema.h"
#include "archive/core/PendingArchive.h"
#include "evaluation/core/Unit_GrapAuswertung.h"
#include "limits/core/LimitCheck.h"
#include "limits/core/LimitProfile.h"
#include "orders/core/Unit_MakeFileForMMC.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

using namespace EvalFixtures;

namespace {

// Reads the whole file, or gives an empty array when it cannot be opened. A missing file therefore
// compares equal to an empty one, and the export checks rely on real content to tell files apart.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sets only the fields the searches and keys use and always names "Plan.dat". House number, flat
// and post code keep the defaults of Head, which is where the later "12", "3" and "12345" in point
// keys and addresses come from.
Head point(const QString &name, const QString &street, const QString &town, const QString &first,
           const QString &last, const QString &date)
{
    Head h;
    h.name = name;
    h.street = street;
    h.town = town;
    h.firstName = first;
    h.lastName = last;
    h.date = date;
    h.plan = QStringLiteral("Plan.dat");
    return h;
}

// Levels of the small plan's channels, `shift` dB higher: E21 picture carrier
// (offset −3 dB) and first sound carrier, the centre of "DVB-T K21" (offset
// +1 dB), E22 picture carrier, and 610 MHz in no channel.
QVector<Value> channels(double shift = 0)
{
    // Each value is {frequency in MHz, level, offset, last field}. With the default shift the
    // levels plus offsets are 57, 50, 46.5, 55 and 40 dB. With shift 2 they are 59, 52, 48.5, 57
    // and 42 dB.
    return {{471.25, 60 + shift, -3, 1},
            {476.75, 50 + shift, 0, 1},
            {474.00, 45.5 + shift, 1, 2},
            {479.25, 55 + shift, 0, 3},
            {610.00, 40 + shift, 0, 0}};
}

// Keeps the result order, so the expected lists below also check the sorting, not only which
// entries match.
QStringList names(const ArchiveSearchResult &r)
{
    QStringList list;
    for (const ArchiveEntry &e : r.entries) {
        list << e.pointName;
    }
    return list;
}

// Shares the three files of addThree so that search and export tests start from the same points,
// dates and channels.
class MeasArchiveTest : public ArchiveTestBase
{
protected:
    // Two points: Rathaus (two dates) and Schule.
    void addThree(MeasArchive &archive)
    {
        // Rathaus on 1 Feb 2023 with plain levels, then Rathaus on 15 Mar 2024 with levels 2 dB
        // higher. The two files differ in bytes, so each gets its own hash and entry.
        rathaus23 = write(QStringLiteral("Nord/Rathaus_2023.mwd"),
                          point("Rathaus", "Hauptstraße", "Musterstadt", "Max", "Muster", "01.02.2023"), channels());
        rathaus24 = write(QStringLiteral("Nord/Rathaus_2024.mwd"),
                          point("Rathaus", "Hauptstraße", "Musterstadt", "Max", "Muster", "15.03.2024"), channels(2));
        // Schule has one value at 97.8 MHz. That value makes it the only file found by the "UKW"
        // channel search, and it carries none of the small plan's E or DVB-T channels.
        schule = write(QStringLiteral("Süd/Schule.mwd"),
                       point("Schule", "Bahnhofweg", "Neustadt", "Erika", "Beispiel", "10.10.2023"),
                       {{97.8, 65, 0, 5}});
        // Each file must be new to the archive. If an earlier step had already added one of them,
        // `added` would be false and the counts in later tests would be off.
        for (const QString &p : {rathaus23, rathaus24, schule}) {
            const auto added = archive.addFile(p);
            ASSERT_TRUE(added) << added.failure().text.toStdString();
            EXPECT_TRUE(added->added);
        }
    }
    // Absolute paths as written, kept so tests can compare them with the entry's source path or
    // read the same bytes back.
    QString rathaus23, rathaus24, schule;
};

// Checks matching by substring, case-folded, with ß folded to ss and LIKE wildcards taken
// literally, plus date bounds and each sort order. Newest first is the default: Rathaus 2024,
// Schule Oct 2023, Rathaus Feb 2023.
TEST_P(MeasArchiveTest, FindsMeasurementsByEachFieldIgnoringCase)
{
    auto archive = open();
    ASSERT_TRUE(archive);
    addThree(*archive);

    // Builds dates for the from/to criteria inside the table without repeating QDate.
    const auto date = [](int y, int m, int d) { return QDate(y, m, d); };
    struct Case
    {
        const char *what;
        ArchiveQuery query;
        QStringList expected; // newest first
    };
    // Starts from a default query and lets the lambda set one or more fields. Any field left
    // untouched stays "no criterion".
    const auto q = [](auto set) {
        ArchiveQuery query;
        set(query);
        return query;
    };
    // Worked cases: "from 1 Jun 2023" drops only Rathaus Feb 2023. "to 10 Oct 2023" keeps Schule,
    // so the bound is inclusive. "e2" hits E21 and E22 but only in Rathaus files. "r" misses
    // Schule because "Schule" has no r. "t_au" and "%" find nothing, so the search does not treat
    // them as patterns.
    const Case cases[] = {
        {"no criterion: all", {}, {"Rathaus", "Schule", "Rathaus"}},
        {"point, 1 character", q([](ArchiveQuery &a) { a.point = "r"; }), {"Rathaus", "Rathaus"}},
        {"point, upper case", q([](ArchiveQuery &a) { a.point = "RATHAUS"; }), {"Rathaus", "Rathaus"}},
        {"point, inner part", q([](ArchiveQuery &a) { a.point = "thau"; }), {"Rathaus", "Rathaus"}},
        {"point, not there", q([](ArchiveQuery &a) { a.point = "Kirche"; }), {}},
        {"LIKE characters are plain", q([](ArchiveQuery &a) { a.point = "t_au"; }), {}},
        {"percent is plain", q([](ArchiveQuery &a) { a.point = "%"; }), {}},
        {"street, ß as ss", q([](ArchiveQuery &a) { a.street = "STRASSE"; }), {"Rathaus", "Rathaus"}},
        {"street", q([](ArchiveQuery &a) { a.street = "straße"; }), {"Rathaus", "Rathaus"}},
        {"street, end", q([](ArchiveQuery &a) { a.street = "weg"; }), {"Schule"}},
        {"town", q([](ArchiveQuery &a) { a.town = "stadt"; }), {"Rathaus", "Schule", "Rathaus"}},
        {"town, start", q([](ArchiveQuery &a) { a.town = "neu"; }), {"Schule"}},
        {"operator, last name", q([](ArchiveQuery &a) { a.operatorName = "muster"; }), {"Rathaus", "Rathaus"}},
        {"operator, whole name", q([](ArchiveQuery &a) { a.operatorName = " Erika  Beispiel "; }), {"Schule"}},
        {"channel", q([](ArchiveQuery &a) { a.channel = "k21"; }), {"Rathaus", "Rathaus"}},
        {"channel, part of two", q([](ArchiveQuery &a) { a.channel = "e2"; }), {"Rathaus", "Rathaus"}},
        {"channel", q([](ArchiveQuery &a) { a.channel = "UKW"; }), {"Schule"}},
        {"channel not measured", q([](ArchiveQuery &a) { a.channel = "K23"; }), {}},
        {"from", q([&](ArchiveQuery &a) { a.from = date(2023, 6, 1); }), {"Rathaus", "Schule"}},
        {"to, inclusive", q([&](ArchiveQuery &a) { a.to = date(2023, 10, 10); }), {"Schule", "Rathaus"}},
        {"from and to", q([&](ArchiveQuery &a) {
             a.from = date(2023, 1, 1);
             a.to = date(2023, 12, 31);
         }),
         {"Schule", "Rathaus"}},
        {"several fields", q([](ArchiveQuery &a) {
             a.town = "stadt";
             a.operatorName = "max";
             a.channel = "dvb";
         }),
         {"Rathaus", "Rathaus"}},
        {"oldest first", q([](ArchiveQuery &a) { a.order = ArchiveQuery::Order::OldestFirst; }),
         {"Rathaus", "Schule", "Rathaus"}},
        {"by point", q([](ArchiveQuery &a) { a.order = ArchiveQuery::Order::PointName; }),
         {"Rathaus", "Rathaus", "Schule"}},
        {"by town", q([](ArchiveQuery &a) { a.order = ArchiveQuery::Order::Town; }),
         {"Rathaus", "Rathaus", "Schule"}},
    };
    // SCOPED_TRACE names the failing case. The ASSERT ends this test at the first search error
    // instead of comparing names of a failed result.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto found = archive->search(c.query);
        ASSERT_TRUE(found) << found.failure().text.toStdString();
        EXPECT_EQ(names(*found), c.expected);
        // None of these searches sets a limit, so none may report a cut-off result.
        EXPECT_FALSE(found->truncated);
    }

    // What a result shows.
    ArchiveQuery one;
    // The point search is case-insensitive, so "schule" finds exactly the one Schule entry whose
    // shown fields are checked next.
    one.point = "schule";
    const auto found = archive->search(one);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->entries.size(), 1);
    const ArchiveEntry &e = found->entries.first();
    // The house number 12 and post code 12345 are not set by point(). They come from the Head
    // defaults and are joined as street, number, comma, post code and town.
    EXPECT_EQ(e.address(), "Bahnhofweg 12, 12345 Neustadt");
    EXPECT_EQ(e.dateText, "10.10.2023");
    EXPECT_EQ(e.date, QDate(2023, 10, 10));
    // The unit text is compared exactly as the program spells it, including the lower-case b in
    // "dbµV".
    EXPECT_EQ(e.unitName(), "dbµV");
    EXPECT_EQ(e.valueCount, 1);
    EXPECT_EQ(e.planName, "Plan.dat");
    // The stored source path is absolute, so it is compared with QFileInfo of the written path
    // rather than with the path string itself.
    EXPECT_EQ(e.sourcePath, QFileInfo(schule).absoluteFilePath());
    EXPECT_TRUE(e.measured);
    // addedAt is the UTC time of adding. A 60 second window allows for a slow run or a database
    // server clock slightly apart from this machine.
    EXPECT_LE(qAbs(e.addedAt.secsTo(QDateTime::currentDateTimeUtc())), 60);

    // A limit says that there is more.
    ArchiveQuery limited;
    // With a limit of 2 and three stored entries, only two come back and `truncated` tells the
    // caller there were more.
    limited.limit = 2;
    const auto two = archive->search(limited);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->entries.size(), 2);
    EXPECT_TRUE(two->truncated);
}

// Duplicates are found by content hash, not by path. The copy under another name counts as the
// same measurement.
TEST_P(MeasArchiveTest, AddingTheSameFileTwiceChangesNothingAndSaysSo)
{
    auto archive = open();
    ASSERT_TRUE(archive);
    const QString path = write("a.mwd", Head{}, channels());
    const auto first = archive->addFile(path);
    ASSERT_TRUE(first) << first.failure().text.toStdString();
    EXPECT_TRUE(first->added);
    // The message names the absolute path. The second pass checks that each refusal names the path
    // that was actually given, not the path stored first.
    EXPECT_EQ(first->message, "Die Messwertdatei " + QFileInfo(path).absoluteFilePath() + " wurde ins Messarchiv aufgenommen.");

    // The same bytes again, also under another name.
    const QString copy = folder.file("Messdaten/Kopie.mwd");
    // QFile::copy refuses to overwrite, so the assert also guards against a Kopie.mwd left over in
    // the folder.
    ASSERT_TRUE(QFile::copy(path, copy));
    for (const QString &p : {path, copy}) {
        const auto again = archive->addFile(p);
        ASSERT_TRUE(again) << again.failure().text.toStdString();
        EXPECT_FALSE(again->added);
        // Both refusals report the hash of the stored row, which shows that the lookup went by
        // content.
        EXPECT_EQ(again->sha256, first->sha256);
        EXPECT_EQ(again->message, "Die Messwertdatei " + QFileInfo(p).absoluteFilePath() + " ist schon im Messarchiv.");
    }
    // After three add calls on identical bytes, only one row exists.
    EXPECT_EQ(*archive->count(), 1);
}

// Refused files return a Failure carrying the kind, the given path and the reader's own text, and
// they leave the archive empty.
TEST_P(MeasArchiveTest, FilesThatAreNoMeasurementsAreRefusedWithTheReadersMessages)
{
    auto archive = open();
    ASSERT_TRUE(archive);
    const QString good = write("gut.mwd", Head{}, channels());
    // A good file is the base for broken variants, so only the changed part can be the reason they
    // are refused.
    QByteArray wrongVersion = bytesOf(good);
    // Overwriting the first byte with 2 makes the reader reject the file version. The expected
    // text below is the reader's version message, not a generic open error.
    wrongVersion[0] = 2;
    folder.write("Messdaten/version.mwd", wrongVersion);
    // The file is cut short. The reader reports the same text as for a missing file, but the kind
    // tells Malformed apart from Missing.
    folder.write("Messdaten/kurz.mwd", bytesOf(good).left(515));
    struct Case
    {
        QString path;
        Failure::Kind kind;
        QString text;
    } cases[] = {
        {folder.file("Messdaten/fehlt.mwd"), Failure::Kind::Missing, "Die Messwertdatei konnte nicht geöffnet werden"},
        {folder.file("Messdaten/kurz.mwd"), Failure::Kind::Malformed, "Die Messwertdatei konnte nicht geöffnet werden"},
        {folder.file("Messdaten/version.mwd"), Failure::Kind::Malformed,
         "Fehler: Diese Fileversion kann nicht mit diesem Programm ausgewertet werden!! --> Abbruch"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto added = archive->addFile(c.path);
        ASSERT_FALSE(added);
        EXPECT_EQ(added.failure().kind, c.kind);
        // The failure keeps the path as given, not an absolute form, so callers can show exactly
        // what was asked for.
        EXPECT_EQ(added.failure().path, c.path);
        EXPECT_EQ(added.failure().text, c.text);
    }
    // None of the three refusals may leave a row behind.
    EXPECT_EQ(*archive->count(), 0);
}

// History rows are ordered by date whatever the adding order. A point is identified by its key
// built from name and address, and levels are in tenths of dB (level plus offset).
TEST_P(MeasArchiveTest, HistoryOfAPointFollowsItsChannelsOverTheDates)
{
    auto archive = open();
    ASSERT_TRUE(archive);
    // Three dates, added out of order; the same name at another address is
    // another point; a scan of the point keeps each channel's highest level.
    const Head h24 = point("Rathaus", "Hauptstraße", "Musterstadt", "Max", "Muster", "15.03.2024");
    // Copies of h24 share the whole address and differ only in the fields set next. That keeps one
    // key for h22 and h23, and another for `elsewhere`.
    Head h22 = h24;
    h22.date = "20.01.2022";
    Head h23 = h24;
    h23.date = "01.02.2023";
    // Extra spaces and lower case must still give the same point key, so this file joins the
    // Rathaus history.
    h23.name = " rathaus "; // the same point, typed differently
    Head elsewhere = h24;
    elsewhere.street = "Nebenstraße";
    Head scanHead = h24;
    scanHead.date = "01.06.2024";
    // mode 2 is the setting this test uses for a scan. Its row shows up in the history with no
    // kept levels, as the expected table below shows.
    scanHead.mode = 2;
    for (const auto &[name, head, values] :
         std::initializer_list<std::tuple<const char *, Head, QVector<Value>>>{
             {"24.mwd", h24, channels(2)},
             {"22.mwd", h22, channels(0)},
             {"anders.mwd", elsewhere, channels(9)},
             {"23.mwd", h23, {{471.25, 58, -3, 1}, {479.25, 51, 0, 3}}},
             {"scan.mwd", scanHead, {{470.5, 40, 0, 1}, {471.25, 70, -3, 1}, {472.0, 41, 0, 1}, {474.0, 30, 0, 2},
                                     {474.5, 33, 0, 2}, {600.0, 99, 0, 0}}},
         }) {
        // Files are added 2024, 2022, other address, 2023, scan. The history below must still come
        // out ordered by date.
        const auto added = archive->addFile(write(name, head, values));
        ASSERT_TRUE(added) << added.failure().text.toStdString();
    }
    // The key is built from the fields as the Head defaults fill them, so it matches the Rathaus
    // files and not the Nebenstraße one.
    const QString key = ArchiveRecords::pointKey("Rathaus", "Hauptstraße", "12", "3", "12345", "Musterstadt");

    const auto keys = archive->channelsOfPoint(key);
    ASSERT_TRUE(keys);
    // Only channels that got a level are listed, in the plan's order. The 610 MHz value, in no
    // channel, is named by its frequency. The scan's 600 MHz value is not listed.
    EXPECT_EQ(*keys, (QStringList{"E21", "DVB-T K21", "E22", "610,00 MHz"}));

    // UKW is asked for although the point never had it. It still appears as a column, and each of
    // its cells is empty.
    const auto history = archive->history(key, {"E21", "DVB-T K21", "610,00 MHz", "UKW"});
    ASSERT_TRUE(history) << history.failure().text.toStdString();
    using L = QVector<std::int32_t>;
    struct Expected
    {
        const char *date;
        QVector<L> levels;
    } expected[] = {
        {"20.01.2022", {{570}, {465}, {400}, {}}},
        {"01.02.2023", {{550}, {}, {}, {}}},
        {"15.03.2024", {{590}, {485}, {420}, {}}},
        // A scan judges no channel the plan holds both as analog and as
        // digital (E21 and DVB-T K21), so it keeps no level of them.
        {"01.06.2024", {{}, {}, {}, {}}},
    };
    // `anders.mwd` belongs to another key, so only four rows remain for this point.
    ASSERT_EQ(history->rows.size(), std::size(expected));
    for (qsizetype i = 0; i < history->rows.size(); ++i) {
        SCOPED_TRACE(expected[i].date);
        EXPECT_EQ(history->rows[i].dateText, expected[i].date);
        EXPECT_EQ(history->rows[i].levels, expected[i].levels);
        // Every row here comes from a file with the default stored unit, so each reports stored
        // unit 1.
        EXPECT_EQ(history->rows[i].storedUnit, 1);
    }
    EXPECT_EQ(history->channels, (QStringList{"E21", "DVB-T K21", "610,00 MHz", "UKW"}));

    // A point nobody measured has no history.
    const auto none = archive->history("niemand", {"E21"});
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->rows.isEmpty());
}

// Export writes each stored file's bytes under "point_date.mwd" and adds "_2" when that name is
// taken by other content. It leaves existing files untouched and writes nothing if any hash is
// unknown.
TEST_P(MeasArchiveTest, ExportWritesTheOriginalBytesWithoutReplacingAnything)
{
    auto archive = open();
    ASSERT_TRUE(archive);
    addThree(*archive);
    // A second measurement of the Schule on the same date: the same file name.
    const QString sameDay = write("Schule2.mwd", point("Schule", "Bahnhofweg", "Neustadt", "Erika", "Beispiel", "10.10.2023"),
                                  {{97.8, 61, 0, 5}});
    // The same point and date but a different level gives another hash. It therefore becomes a
    // second entry whose export name clashes with Schule's.
    ASSERT_TRUE(archive->addFile(sameDay));
    const QStringList sources{rathaus23, schule, sameDay};
    QStringList shas;
    for (const QString &p : sources) {
        // readFile yields the record with its hash, so the export is asked for by hash. The
        // dereference assumes each of these files reads back.
        shas << archive->readFile(p)->sha256;
    }
    const QString target = folder.file("Export");
    QDir().mkpath(target);
    // A file of another content already has the first name.
    folder.write("Export/Rathaus_01.02.2023.mwd", "fremd");

    // The order of `written` follows the order of the hashes passed in.
    const auto exported = archive->exportFiles(shas, target);
    ASSERT_TRUE(exported) << exported.failure().text.toStdString();
    // Rathaus gets "_2" because "fremd" already sits under its plain name. The second Schule gets
    // "_2" because the first Schule export took the plain name within this same call.
    const QStringList expectedNames{"Rathaus_01.02.2023_2.mwd", "Schule_10.10.2023.mwd", "Schule_10.10.2023_2.mwd"};
    ASSERT_EQ(exported->written.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expectedNames[i].toStdString());
        EXPECT_EQ(QFileInfo(exported->written[i]).fileName(), expectedNames[i]);
        EXPECT_EQ(bytesOf(exported->written[i]), bytesOf(sources[i]));
        // fileBytes returns the stored content by hash, and it must equal the source file byte for
        // byte.
        const auto bytes = archive->fileBytes(shas[i]);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(*bytes, bytesOf(sources[i]));
    }
    // The foreign file keeps its content, so a name clash never overwrites.
    EXPECT_EQ(folder.read("Export/Rathaus_01.02.2023.mwd"), "fremd");

    // Exported again: the equal files are found, nothing is added.
    const auto again = archive->exportFiles(shas, target);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->written, exported->written);
    // The second export finds files with equal content already in place and reuses their names.
    // The folder holds only the three exports plus "fremd".
    EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden).size(), 4);

    // A measurement that is not in the archive: nothing is written.
    const QString empty = folder.file("Leer");
    // The first hash is valid but the second is not. The failure reports Missing and the target
    // stays empty, so no file of the request is written.
    const auto missing = archive->exportFiles({shas[0], QString(64, '0')}, empty);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.failure().kind, Failure::Kind::Missing);
    EXPECT_TRUE(QDir(empty).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// addFolder walks subfolders, takes .mwd files in either case, counts files already in, collects
// unreadable files with the reader's text, and calls progress before each file and once at the
// end.
TEST_P(MeasArchiveTest, AddsAFolderTreeWithProgressSkippingWhatIsInAndListingUnreadableFiles)
{
    auto archive = open();
    ASSERT_TRUE(archive);
    const QString in = write("Baum/schon.mwd", point("P0", "S", "T", "A", "B", "01.01.2024"), channels());
    ASSERT_TRUE(archive->addFile(in));
    // i % 2 spreads p1 and p3 into Ebene1 and p2 and p4 into Ebene0, so two nested folders are
    // walked. channels(i) keeps each file's bytes distinct.
    for (int i = 1; i <= 4; ++i) {
        write(QStringLiteral("Baum/Ebene%1/p%2.mwd").arg(i % 2).arg(i), point(QStringLiteral("P%1").arg(i), "S", "T", "A", "B", "01.01.2024"),
              channels(i));
    }
    // The upper-case name checks that the extension match ignores case. This file is counted and
    // added.
    write("Baum/GROSS.MWD", point("P5", "S", "T", "A", "B", "01.01.2024"), channels(5));
    folder.write("Messdaten/Baum/kaputt.mwd", "kein Messwert");
    // A .txt file is not a measurement file name, so it is neither counted nor listed as
    // unreadable.
    folder.write("Messdaten/Baum/notiz.txt", "keine Messwertdatei");

    QVector<std::pair<qint64, qint64>> calls;
    // The progress callback receives done, total and a path. Returning true continues the walk.
    const auto summary = archive->addFolder(folder.file("Messdaten/Baum"), [&](qint64 done, qint64 total, const QString &) {
        calls.append({done, total});
        return true;
    });
    ASSERT_TRUE(summary) << summary.failure().text.toStdString();
    // 7 files: schon, p1 to p4, GROSS.MWD and kaputt. Of these, 5 are added, 1 was already in and
    // 1 is unreadable.
    EXPECT_EQ(summary->files, 7);
    EXPECT_EQ(summary->added, 5);
    EXPECT_EQ(summary->alreadyIn, 1);
    ASSERT_EQ(summary->unreadable.size(), 1);
    EXPECT_EQ(summary->unreadable[0].path, folder.file("Messdaten/Baum/kaputt.mwd"));
    EXPECT_EQ(summary->unreadable[0].text, "Die Messwertdatei konnte nicht geöffnet werden");
    EXPECT_FALSE(summary->cancelled);
    ASSERT_EQ(calls.size(), 8); // before each file, and once at the end
    // total is known before the first file, and the final call reports done equal to total.
    EXPECT_EQ(calls.front(), std::make_pair(qint64(0), qint64(7)));
    EXPECT_EQ(calls.back(), std::make_pair(qint64(7), qint64(7)));
    // Five new files plus the one added earlier make six rows.
    EXPECT_EQ(*archive->count(), 6);

    // The same tree again: everything is in.
    const auto again = archive->addFolder(folder.file("Messdaten/Baum"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->added, 0);
    EXPECT_EQ(again->alreadyIn, 6);

    // A folder that is not there.
    const auto missing = archive->addFolder(folder.file("Messdaten/nicht"));
    ASSERT_FALSE(missing);
    // A missing folder is a failure with its own message, not an empty summary.
    EXPECT_EQ(missing.failure().text, "Der Ordner " + folder.file("Messdaten/nicht") + " existiert nicht.");
}

TEST_P(MeasArchiveTest, CancellingAFolderKeepsWhatWasAdded)
{
    auto archive = open();
    ASSERT_TRUE(archive);
    for (int i = 0; i < 6; ++i) {
        write(QStringLiteral("Baum/p%1.mwd").arg(i), point(QStringLiteral("P%1").arg(i), "S", "T", "A", "B", "01.01.2024"),
              channels(i));
    }
    // The callback runs before each file with done = 0, 1, 2. It returns false at done 2, so two
    // files are added and the walk stops.
    const auto summary = archive->addFolder(folder.file("Messdaten/Baum"),
                                            [](qint64 done, qint64, const QString &) { return done < 2; });
    ASSERT_TRUE(summary);
    EXPECT_TRUE(summary->cancelled);
    EXPECT_EQ(summary->added, 2);
    // Cancelling does not roll back: the two rows added before the stop remain.
    EXPECT_EQ(*archive->count(), 2);
}

// Version 1 of the tables, filled as the first program version filled it,
// is brought to the current version when it is opened: the search index is
// made from the stored rows.
TEST_P(MeasArchiveTest, OpensAnArchiveOfTheFirstLayoutAndIndexesItsRows)
{
    // The files are written before the plain connection is used, so fromFile below can read them
    // to fill the old rows.
    const QString a = write("a.mwd", point("Rathaus", "Hauptstraße", "Musterstadt", "Max", "Muster", "01.02.2023"), channels());
    const QString b = write("b.mwd", point("Schule", "Bahnhofweg", "Neustadt", "Erika", "Beispiel", "10.10.2023"),
                            {{97.8, 65, 0, 5}});
    // The tables are built and filled here without MeasArchive, so the later open meets an archive
    // it has not touched.
    withPlainConnection([&](QSqlDatabase &db) {
        QSqlQuery q(db);
        // Step 1 alone yields the first table layout, with nothing of later steps.
        for (const QString &sql : ArchiveSchema::stepStatements(1)) {
            ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        }
        PlanShelf plans(planFolder());
        for (const QString &path : {a, b}) {
            // fromFile reads a file against the plan folder and gives the values an old row needs,
            // including content and hash.
            const auto r = ArchiveRecords::fromFile(path, plans);
            ASSERT_TRUE(r);
            // There are 23 columns and 23 placeholders. The bind loop below must supply values in
            // exactly this column order.
            ASSERT_TRUE(q.prepare(
                "INSERT INTO measurement (sha256, point_name, street, house_no, flat_no, post_code, town, remarks, "
                "first_name, last_name, plan_name, date_text, day, stored_unit, ordered_unit, mode, value_count, "
                "measured, plan_found, point_key, levels, source_path, added_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            // The day is stored as a Julian day number, and measured and plan_found as 1. added_at
            // is a fixed text time.
            for (const QVariant &v :
                 {QVariant(r->sha256), QVariant(r->name), QVariant(r->street), QVariant(r->houseNo), QVariant(r->flatNo),
                  QVariant(r->postCode), QVariant(r->town), QVariant(r->remarks), QVariant(r->firstName),
                  QVariant(r->lastName), QVariant(r->planName), QVariant(r->dateText), QVariant(r->date.toJulianDay()),
                  QVariant(r->storedUnit), QVariant(r->orderedUnit), QVariant(r->mode), QVariant(r->valueCount),
                  QVariant(1), QVariant(1), QVariant(r->pointKey()), QVariant(ArchiveRecords::encodeLevels(r->levels)),
                  QVariant(path), QVariant("2023-01-01T00:00:00Z")}) {
                q.addBindValue(v);
            }
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
            // The bytes are kept in a table of their own, keyed by the same hash as the row.
            ASSERT_TRUE(q.prepare("INSERT INTO measurement_file (sha256, content) VALUES (?, ?)"));
            q.addBindValue(r->sha256);
            q.addBindValue(r->content);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
    });

    // Opening brings the layout up to the current version. The search index is then built from the
    // stored rows, which is why the channel and operator searches below find them.
    auto archive = open();
    ASSERT_TRUE(archive);
    ArchiveQuery byChannel;
    byChannel.channel = "ukw";
    EXPECT_EQ(names(*archive->search(byChannel)), QStringList{"Schule"});
    ArchiveQuery byOperator;
    byOperator.operatorName = "MUSTER";
    EXPECT_EQ(names(*archive->search(byOperator)), QStringList{"Rathaus"});
    // Re-adding a source of an old row is recognised as already in, so the stored hash matches the
    // file's hash.
    const auto added = archive->addFile(a);
    ASSERT_TRUE(added);
    EXPECT_FALSE(added->added);
    EXPECT_EQ(*archive->fileBytes(added->sha256), bytesOf(a));

    // Opening it again finds the current version and changes nothing.
    archive.reset();
    archive = open();
    ASSERT_TRUE(archive);
    // Reopening does not migrate again or add rows, so the two old rows stay two.
    EXPECT_EQ(*archive->count(), 2);
}

TEST_P(MeasArchiveTest, RefusesAnArchiveOfANewerProgramVersion)
{
    {
        auto archive = open();
        ASSERT_TRUE(archive);
    }
    withPlainConnection([](QSqlDatabase &db) {
        QSqlQuery q(db);
        // The version row is raised past what this program knows.
        ASSERT_TRUE(q.exec("UPDATE archive_info SET value = '99' WHERE name = 'schema_version'"));
    });
    // MeasArchive::open is called directly because open() in the base would also flag the expected
    // failure.
    const auto archive = MeasArchive::open(where, planFolder());
    ASSERT_FALSE(archive);
    // A newer layout is Refused, not treated as damaged, and the message names the location and
    // the version found.
    EXPECT_EQ(archive.failure().kind, Failure::Kind::Refused);
    EXPECT_EQ(archive.failure().text, "Das Messarchiv " + where.describe()
                                          + " wurde von einer neueren Programmversion angelegt (Version 99) und "
                                            "kann mit diesem Programm nicht benutzt werden.");
}

// A real order as the order page writes it onto the card, measured as the
// meter does: the archive names its values by the installed plan's channels.
TEST_P(MeasArchiveTest, AnOrderFromTheCardIsKeptWithThePlansChannels)
{
    // Installs the default plan into the plan folder so that ordering, measuring and adding all
    // use the same channels.
    folder.installDefaultPlan();
    const QVector<QStringList> plan = installedPlan();
    OrderSnapshot order = orderFor(plan);
    order.page = OrderSnapshot::FrequencyPage::Channels;
    order.pictureOrCentre = true;
    order.sound1 = true;
    // Items are 1-based. Index item−1 is ticked in the order, while plan rows are read with the
    // item itself below.
    const QList<int> checked{1, 2, 10};
    for (int item : checked) {
        order.channelChecked[item - 1] = true;
    }
    order.totalScans = 1;
    QTemporaryDir card;
    // The simulated meter gives each frequency code a level of 400 plus code mod 300, so levels
    // lie between 400 and 699 and are reproducible.
    const QStringList files = orderAndMeasure(card.path(), order, [](std::uint16_t code) {
        return std::uint16_t(400 + code % 300);
    });
    // The order gives two files: files[0] is the total scan and files[1] the point file.
    ASSERT_EQ(files.size(), 2);
    auto archive = open();
    ASSERT_TRUE(archive);
    for (const QString &f : files) {
        const auto added = archive->addFile(f);
        ASSERT_TRUE(added) << added.failure().text.toStdString();
    }

    // The point file: each checked channel at its picture carrier or centre.
    TMeasFile point;
    // The point file is read with the program's reader to learn the exact levels and header fields
    // the archive should have kept.
    ASSERT_EQ(MFFM::ReadWholeMeasFile(files[1], point), MFFM::ReadResult::Ok);
    using T = TMeasHeader::Text;
    const auto trimmed = [&](T field) { return point.header.text(field).trimmed(); };
    // The key is built from trimmed header fields, the same way the archive keys a point.
    const QString key = ArchiveRecords::pointKey(trimmed(T::Name), trimmed(T::Street), trimmed(T::HouseNo),
                                                 trimmed(T::FlatNo), trimmed(T::PostCode), trimmed(T::Town));
    QStringList names;
    QVector<QVector<std::int32_t>> expected;
    for (int row : checked) {
        names << plan[row][1];
        // A row whose third field is "D" takes its carrier from column 4, any other from column 5.
        // The archive must keep the value measured at that carrier.
        const std::uint16_t main = TGA::CarrierCode(plan[row][plan[row][2] == "D" ? 4 : 5]);
        const auto v = std::find_if(point.values.cbegin(), point.values.cend(),
                                    [&](const TMeasValue &v) { return v.frequency == main; });
        ASSERT_NE(v, point.values.cend()) << plan[row][1].toStdString();
        // The expected level is the value's level plus its offset, as the archive stores it.
        expected << QVector<std::int32_t>{std::int32_t(v->level + v->levelOffset)};
    }
    const auto history = archive->history(key, names);
    ASSERT_TRUE(history);
    ASSERT_EQ(history->rows.size(), 1);
    EXPECT_EQ(history->rows[0].levels, expected);
    ArchiveQuery byChannel;
    // Searching by a channel name from the plan and the point name must find exactly this
    // measurement.
    byChannel.channel = plan[10][1];
    byChannel.point = trimmed(T::Name);
    EXPECT_EQ(archive->search(byChannel)->entries.size(), 1);

    // The total scan keeps exactly what the check judges of it: the peaks
    // of the channels that carry a signal and the FM band's stations, none of
    // a channel the plan holds as analog and digital, nothing of a digital
    // channel.
    const auto scan = archive->readFile(files[0]);
    ASSERT_TRUE(scan);
    const Outcome<LimitProfile> profile = LimitProfile::Read(
        QStringLiteral(LVX_SOURCE_DIR "/data/Grenzwerte/EN 60728-1 Anschlussdose.grw"));
    ASSERT_TRUE(profile);
    // The limit check runs on the scan file with the same plan folder. Its judged rows define what
    // the archive must keep.
    const Outcome<LimitCheckFile> judgedScan = LimitCheck::CheckFile(files[0], *profile, planFolder());
    ASSERT_TRUE(judgedScan);
    QVector<ArchiveLevel> judged;
    for (const LimitCheckRow &r : judgedScan->rows) {
        // Rows the check does not judge are dropped. Each role other than FM station is kept as a
        // scan maximum.
        if (r.state != LimitState::NotJudged) {
            const auto role = r.role == MeasRole::FmStation ? ArchiveLevel::Role::FmStation : ArchiveLevel::Role::ScanMaximum;
            judged.append({judgedScan->channelName(r), r.frequency, role, r.levelTenths});
        }
    }
    // The bounds make sure the comparison is not empty and that some rows really were left out.
    EXPECT_GT(judged.size(), 5);
    EXPECT_LT(judged.size(), judgedScan->rows.size());
    EXPECT_EQ(scan->levels, judged);
}

LVX_ARCHIVE_ENGINES(MeasArchiveTest);

} // namespace

namespace {

// A fixture of its own, so these cases run on both engines through a separate instantiation.
class MeasArchiveVerdicts : public ArchiveTestBase
{
};

// What a history and a search take of a point: never an order not measured
// yet, one kind of level per history (dBmV as dBµV), channels in any case,
// frequencies of values in no channel, dates with two-digit years.
TEST_P(MeasArchiveVerdicts, HistoriesShowWhatTheCheckJudgesInOneUnit)
{
    // Five files of one point test units, dates with two-digit years, sound carriers, frequencies
    // in no channel and an unmeasured order.
    auto archive = open();
    ASSERT_TRUE(archive);
    // "01.02.24" has a two-digit year. The searches below expect it to be dated 1 Feb 2024.
    Head old = point("Rathaus", "Hauptstraße", "Musterstadt", "Max", "Muster", "01.02.24");
    Head mv = point("Rathaus", "Hauptstraße", "Musterstadt", "Max", "Muster", "01.03.2024");
    // The header comment and the expected views show that stored unit 3 is dBmV and unit 2 is
    // field strength.
    mv.stored = mv.ordered = 3;
    Head field = point("Rathaus", "Hauptstraße", "Musterstadt", "Max", "Muster", "01.04.2024");
    field.stored = field.ordered = 2;
    Head ordered = point("Rathaus", "Hauptstraße", "Musterstadt", "Max", "Muster", "01.05.2024");
    const QString unmeasured = write("bestellt.mwd", ordered, channels());
    {
        QFile f(unmeasured);
        // Zeroing the status byte at TMeasHeader::OffStatus turns the file into an order not yet
        // measured. The single expression asserts that open, seek and the one-byte write all
        // succeeded.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.seek(TMeasHeader::OffStatus) && f.write(QByteArray(1, '\0')) == 1);
    }
    // E21's sound carrier alone is no level of E21; 175,25 MHz lies in no channel.
    Head sound = old;
    // A second date, so that this file sorts after "alt" in the history.
    sound.date = "02.02.24";
    for (const QString &path : {write("alt.mwd", old, channels()), write("mv.mwd", mv, {{471.25, 5, -3, 1}}),
                                write("feld.mwd", field, {{471.25, 70, -3, 1}}), unmeasured,
                                write("ton.mwd", sound, {{476.75, 50, 0, 1}, {175.25, 44, 0, 0}})}) {
        const auto added = archive->addFile(path);
        ASSERT_TRUE(added) << added.failure().text.toStdString();
    }
    const QString key = ArchiveRecords::pointKey("Rathaus", "Hauptstraße", "12", "3", "12345", "Musterstadt");

    // Searches: a two-digit year is dated; a channel is found by its level,
    // not by a sound carrier; a frequency of no channel is found.
    ArchiveQuery q;
    // from and to on the same day find only "alt", which shows that "01.02.24" is dated 2024 and
    // that the bounds are inclusive.
    q.from = QDate(2024, 2, 1);
    q.to = QDate(2024, 2, 1);
    EXPECT_EQ(archive->search(q)->entries.size(), 1) << "01.02.24 is 1 February 2024";
    ArchiveQuery newest;
    // Default order is newest first: the unmeasured order of 1 May 2024 comes first and "01.02.24"
    // last.
    EXPECT_EQ(archive->search(newest)->entries.first().dateText, QStringLiteral("01.05.2024"));
    EXPECT_EQ(archive->search(newest)->entries.last().dateText, QStringLiteral("01.02.24")) << "the oldest last";
    q = ArchiveQuery();
    q.channel = QStringLiteral("e21");
    // E21 matches the files with a level at its picture carrier: alt, mv and feld. The ton file,
    // with only the sound carrier, does not match.
    EXPECT_EQ(archive->search(q)->entries.size(), 3) << "old, dBmV, field strength; not the sound carrier alone";
    q.channel = QStringLiteral("175,25 MHz");
    EXPECT_EQ(archive->search(q)->entries.size(), 1);
    q = ArchiveQuery();
    EXPECT_EQ(archive->search(q)->entries.size(), 5);
    // measuredOnly removes the unmeasured order, so 5 becomes 4.
    q.measuredOnly = true;
    EXPECT_EQ(archive->search(q)->entries.size(), 4);

    const auto keys = archive->channelsOfPoint(key);
    ASSERT_TRUE(keys);
    // A value in no channel is listed under its frequency text with a decimal comma.
    EXPECT_TRUE(keys->contains(QStringLiteral("175,25 MHz")));

    // The history of E21 in dBµV: the dBmV file 60 dB more, the field
    // strength left out and named, the unmeasured order left out.
    const auto history = archive->history(key, {QStringLiteral("e21")});
    ASSERT_TRUE(history);
    ArchiveEntry newestEntry = archive->search(newest)->entries.first();
    // build takes the history, the newest entry and the kind of level. It keeps only rows of that
    // kind and states what was left out.
    const ArchiveHistoryView outlet =
        ArchiveHistoryView::build(*history, newestEntry, nullptr, nullptr, QString(), LevelKind::Outlet);
    EXPECT_EQ(outlet.unit, QStringLiteral("dbµV"));
    ASSERT_EQ(outlet.tableRows.size(), 3) << "two old files and the dBmV one";
    // alt: 60 − 3 = 57 dBµV. mv: 5 − 3 = 2 dBmV, plus 60, gives 62 dBµV. ton has no E21 level and
    // shows "-".
    EXPECT_EQ(outlet.tableRows[0], (QStringList{"01.02.24", "57", "dbµV"}));
    EXPECT_EQ(outlet.tableRows[1], (QStringList{"02.02.24", "-", "dbµV"})) << "a sound carrier is no level";
    EXPECT_EQ(outlet.tableRows[2], (QStringList{"01.03.2024", "62", "dbµV"})) << "2 dBmV is 62 dBµV";
    // The note counts what is missing: the unmeasured order and the one field strength file.
    EXPECT_EQ(outlet.leftOutNote,
              QStringLiteral("Nicht gezeigt: 1 Messung nicht gemessen, 1 Messung in dbµV/m (eigener Verlauf)."));
    const ArchiveHistoryView fieldView =
        ArchiveHistoryView::build(*history, newestEntry, nullptr, nullptr, QString(), LevelKind::FieldStrength);
    EXPECT_EQ(fieldView.unit, QStringLiteral("dbµV/m"));
    ASSERT_EQ(fieldView.tableRows.size(), 1);
    // In the field strength view only feld remains: 70 − 3 = 67 dBµV/m.
    EXPECT_EQ(fieldView.tableRows[0], (QStringList{"01.04.2024", "67", "dbµV/m"}));

    // The newest measurement names no plan (an order of frequencies): the
    // limits come from the plan the older ones name.
    Head frequencies = point("Rathaus", "Hauptstraße", "Musterstadt", "Max", "Muster", "01.06.2024");
    // An empty plan name makes this the newest measurement with no plan, so the limits must come
    // from older files.
    frequencies.plan.clear();
    ASSERT_TRUE(archive->addFile(write("frequenzen.mwd", frequencies, {{471.25, 60, 0, 0}})));
    const QString profile = folder.file(QStringLiteral("Grenzwerte/Profil.grw"));
    QDir().mkpath(QFileInfo(profile).absolutePath());
    ASSERT_TRUE(QFile::copy(QStringLiteral(LVX_SOURCE_DIR "/data/Grenzwerte/EN 60728-1 Anschlussdose.grw"), profile));
    // load reads the history and limits itself. The limit note names the profile by its base file
    // name.
    const Outcome<ArchiveHistoryView> loaded = ArchiveHistoryView::load(
        *archive, key, QStringLiteral("Rathaus"), {QStringLiteral("E21")}, planFolder(), profile, LevelKind::Outlet);
    ASSERT_TRUE(loaded) << loaded.failure().text.toStdString();
    EXPECT_EQ(loaded->limitNote, QStringLiteral("Grenzwerte: Profil"));
    ASSERT_EQ(loaded->series.size(), 1);
    EXPECT_TRUE(loaded->series.first().window.has_value()) << "E21 is PAL in Plan.dat";
    // No measurement of the point names a plan: said so, with no empty name.
    ArchiveEntry planless = newestEntry;
    // With no plan name on the entry, no limit window can be placed, and the note says so instead
    // of showing an empty name.
    planless.planName.clear();
    const Outcome<LimitProfile> limits = LimitProfile::Read(profile);
    ASSERT_TRUE(limits);
    EXPECT_EQ(ArchiveHistoryView::build(*history, planless, nullptr, &*limits, QStringLiteral("Profil"), LevelKind::Outlet)
                  .limitNote,
              QStringLiteral("Keine Grenzwerte: keine Messung des Messpunkts nennt ihre Kanaleinteilung."));
}

// An archive of the version before keeps what it kept then (every value of
// a channel, sound carriers, no day for a two-digit year); opened now, its
// levels and days are made anew from the stored bytes.
TEST_P(MeasArchiveVerdicts, AnOlderArchiveIsMadeAnewFromItsBytes)
{
    // One file with only E21's sound carrier, dated with a two-digit year.
    const QString soundOnly =
        write("ton.mwd", point("Keller", "Hauptstraße", "Musterstadt", "Max", "Muster", "01.02.24"), {{476.75, 50, 0, 1}});
    withPlainConnection([&](QSqlDatabase &db) {
        QSqlQuery q(db);
        // Steps 1 and 2 give the layout of the version before, and the version row is then set to
        // 2 to match it.
        for (const int step : {1, 2}) {
            for (const QString &sql : ArchiveSchema::stepStatements(step)) {
                ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
            }
        }
        ASSERT_TRUE(q.exec("UPDATE archive_info SET value = '2' WHERE name = 'schema_version'"));
        PlanShelf plans(planFolder());
        const auto r = ArchiveRecords::fromFile(soundOnly, plans);
        ASSERT_TRUE(r);
        // What the earlier program kept: the sound carrier as E21's level.
        QByteArray oldLevels = ArchiveRecords::encodeLevels({{QStringLiteral("E21"), 9535, ArchiveLevel::Role::Value, 500}});
        oldLevels[0] = 1;
        // day is stored as 0 and channel_set as empty, so any date or channel found after opening
        // must come from the stored bytes.
        ASSERT_TRUE(q.prepare(
            "INSERT INTO measurement (sha256, point_name, street, house_no, flat_no, post_code, town, remarks, "
            "first_name, last_name, plan_name, date_text, day, stored_unit, ordered_unit, mode, value_count, "
            "measured, plan_found, point_key, levels, source_path, added_at, channel_set) VALUES (?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?, 0, ?, ?, ?, ?, 1, 1, ?, ?, ?, ?, '')"));
        for (const QVariant &v :
             {QVariant(r->sha256), QVariant(r->name), QVariant(r->street), QVariant(r->houseNo), QVariant(r->flatNo),
              QVariant(r->postCode), QVariant(r->town), QVariant(r->remarks), QVariant(r->firstName),
              QVariant(r->lastName), QVariant(r->planName), QVariant(r->dateText), QVariant(r->storedUnit),
              QVariant(r->orderedUnit), QVariant(r->mode), QVariant(r->valueCount), QVariant(r->pointKey()),
              QVariant(oldLevels), QVariant(soundOnly), QVariant("2023-01-01T00:00:00Z")}) {
            q.addBindValue(v);
        }
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        ASSERT_TRUE(q.prepare("INSERT INTO measurement_file (sha256, content) VALUES (?, ?)"));
        q.addBindValue(r->sha256);
        q.addBindValue(r->content);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    });

    // Opening rebuilds levels and days from measurement_file. A leftover of the old rows would
    // show up as a wrong search result below.
    auto archive = open();
    ASSERT_TRUE(archive);
    ArchiveQuery byDate;
    byDate.from = byDate.to = QDate(2024, 2, 1);
    // The rebuilt day makes the two-digit year searchable as 1 Feb 2024.
    EXPECT_EQ(names(*archive->search(byDate)), QStringList{"Keller"}) << "dated now";
    ArchiveQuery byChannel;
    byChannel.channel = QStringLiteral("E21");
    // After the rebuild the sound carrier no longer counts as E21's level, so the E21 search is
    // empty.
    EXPECT_TRUE(archive->search(byChannel)->entries.isEmpty()) << "a sound carrier is no level of E21";
    const QString key = ArchiveRecords::pointKey("Keller", "Hauptstraße", "12", "3", "12345", "Musterstadt");
    // No channel of this point has a level, so the list of its channels is empty.
    EXPECT_TRUE(archive->channelsOfPoint(key)->isEmpty());
}

LVX_ARCHIVE_ENGINES(MeasArchiveVerdicts);

} // namespace
