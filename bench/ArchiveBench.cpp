// The measurement archive (SQLite in a temporary folder):
// - adding a folder of 10 000 files of 100 values, against reading the same
//   files as the evaluation windows read a file (read, check, load its plan,
//   group its channels), against the plain reader of measurement files alone
//   (the target: within 3x), and against the same rows inserted with plain
//   statements, the records built beforehand (what the engine alone needs);
// - one search on an archive of 10 000 and on one of 100 000 measurements
//   (the same ten hits in both): the figures must be about equal;
// - a point's history over 100 dates, against reading its 100 files and
//   grouping their values into the plan's channels;
// - the memory taken while adding 2 000 and 10 000 files (counter
//   rss_growth_kB): it must not grow with the number of files.
#include "BenchSupport.h"

#include "archive/core/ArchiveRecord.h"
#include "archive/core/MeasArchive.h"
#include "common/FileDialog.h"
#include "common/GridTextFile.h"
#include "common/IniSettings.h"
#include "common/TextGrid.h"
#include "evaluation/EvalFormParts.h"
#include "evaluation/core/Unit_GrapAuswertung.h"
#include "orders/core/MeasCodes.h"
#include "orders/core/Unit_MakeFileForMMC.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <memory>

namespace {

// Every add benchmark checks its outcome against this count, and the read baselines against
// kAddFiles × kValues, so the fixture and the checks change together.
constexpr int kAddFiles = 10000;
constexpr int kValues = 100;
// File index i belongs to point i / kDatesPerPoint and is dated (i % kDatesPerPoint) × 30 days
// after 1 Jan 2000; file 423, for example, is point 42 on its fourth date, 90 days in.
constexpr int kDatesPerPoint = 10;

const QString kPlanName = QStringLiteral("LVXRS232_Kanaele.dat");

// Copies the default plan from the source tree into the plan folder, where the archive and the
// evaluation find it by the name the files carry, then returns its rows from a 12-column grid;
// callers skip row 0.
QVector<QStringList> installedPlan(const QString &planFolder)
{
    const QString plan = planFolder + kPlanName;
    QFile::copy(QStringLiteral(LVX_SOURCE_DIR "/data/Kanaleinteilung/") + kPlanName, plan);
    TextGrid grid(12, 1);
    GridTextFile::load(plan, grid);
    return grid.rows();
}

// `values` values on the first plan channels (picture carrier or centre).
QVector<TMeasValue> planValues(const QVector<QStringList> &plan, int values, int shift)
{
    QVector<TMeasValue> out;
    for (int row = 1; row < plan.size() && out.size() < values; ++row) {
        // Column 5's code is taken, or column 4's when column 5 gives 0; a row where both give 0
        // adds no value, so a file holds fewer than `values` values if the plan runs out of rows.
        const std::uint16_t code =
            TGA::CarrierCode(plan[row].value(5)) ? TGA::CarrierCode(plan[row].value(5)) : TGA::CarrierCode(plan[row].value(4));
        if (code == 0) {
            continue;
        }
        TMeasValue v;
        v.frequency = code;
        // The remainder keeps levels between 400 and 699, and `shift` makes them differ between
        // files: row 1 with shift 0 gives 407, with shift 5 gives 412.
        v.level = std::uint16_t(400 + (row * 7 + shift) % 300);
        v.channelRow = std::uint8_t(row);
        out << v;
    }
    return out;
}

// Street, first and last name, plan name, units, mode and measured bit are the same in every file;
// only point name, town, date and values come from the caller.
void writeFile(const QString &path, const QString &point, const QString &town, const QDate &date,
               const QVector<TMeasValue> &values)
{
    TMeasHeader h = MFFM::ResetMeasHeader();
    h.setText(TMeasHeader::Text::Name, point);
    h.setText(TMeasHeader::Text::Street, QStringLiteral("Hauptstraße"));
    h.setText(TMeasHeader::Text::Town, town);
    h.setText(TMeasHeader::Text::FirstName, QStringLiteral("Max"));
    h.setText(TMeasHeader::Text::LastName, QStringLiteral("Muster"));
    h.setText(TMeasHeader::Text::Date, date.toString(QStringLiteral("dd.MM.yyyy")));
    h.setText(TMeasHeader::Text::PlanName, kPlanName);
    h.setStatusBits(MeasCodes::kMeasuredBit);
    h.setDeviceCode(1);
    h.setStoredLevelUnit(1);
    h.setOrderedLevelUnit(1);
    h.setMode(1);
    h.setValueCount(std::uint32_t(values.size()));
    MFFM::WriteCardMeasFile(path, h, values).ok();
}

// Files of points "Punkt 000000", ... each measured on kDatesPerPoint dates.
QStringList writeFiles(const QString &folder, int first, int count, const QVector<QStringList> &plan, int values)
{
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = first; i < first + count; ++i) {
        // Ten consecutive files share one point and ten consecutive points one town: file 423 is
        // "Punkt 000042" in "Ort 0004", written as m000423.mwd; passing i as shift varies the
        // levels per file.
        const int point = i / kDatesPerPoint;
        const QString path = folder + QStringLiteral("/m%1.mwd").arg(i, 6, 10, QLatin1Char('0'));
        writeFile(path, QStringLiteral("Punkt %1").arg(point, 6, 10, QLatin1Char('0')),
                  QStringLiteral("Ort %1").arg(point / 10, 4, 10, QLatin1Char('0')),
                  QDate(2000, 1, 1).addDays(i % kDatesPerPoint * 30), planValues(plan, values, i));
        paths << path;
    }
    return paths;
}

// The second field of /proc/self/statm counts resident pages, scaled here to KiB (by 4 with
// 4096-byte pages); 0 when the file cannot be opened or has too few fields.
qint64 residentKiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// Removing the database with its -wal and -shm companions makes each archive start empty, with no
// journal of an earlier run left beside it; returns null when the archive cannot be opened.
std::unique_ptr<MeasArchive> openArchive(const QString &file, const QString &planFolder)
{
    QFile::remove(file);
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
    auto archive = MeasArchive::open(ArchiveLocation::sqlite(file), planFolder);
    return archive ? std::move(*archive) : nullptr;
}

// 10 000 files of 100 values, made once for the add benchmarks.
struct AddFiles
{
    // Members are built in declaration order: the folder first, then the plan copied into it, then
    // the 10 000 files written from that plan, so this order must stay.
    BenchFolder folder;
    QString planFolder = folder.path() + QStringLiteral("Kanaleinteilung/");
    QVector<QStringList> plan = installedPlan(planFolder);
    QString files = folder.path() + QStringLiteral("Messdaten/neu");
    QStringList paths = writeFiles(files, 0, kAddFiles, plan, kValues);

    // Built on first use inside a benchmark but before its timed loop, then shared, so the files
    // are written once for all add benchmarks of the run.
    static AddFiles &get()
    {
        static AddFiles fx;
        return fx;
    }
};

void BM_Archive_Baseline_ReadFiles(benchmark::State &state)
{
    AddFiles &fx = AddFiles::get();
    for (auto _ : state) {
        qint64 values = 0;
        // Only reading is timed here: no plan is loaded and no values are grouped into channels.
        for (const QString &path : std::as_const(fx.paths)) {
            TMeasFile file;
            MFFM::ReadWholeMeasFile(path, file);
            values += file.values.size();
        }
        if (values != qint64(kAddFiles) * kValues) {
            state.SkipWithError("files not read");
        }
    }
    state.SetItemsProcessed(state.iterations() * kAddFiles);
}
BENCHMARK(BM_Archive_Baseline_ReadFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reading the files as the evaluation windows read one: read and check it,
// load the plan it names, group its values into the plan's channels.
void BM_Archive_Baseline_LoadForEvaluation(benchmark::State &state)
{
    AddFiles &fx = AddFiles::get();
    FileDialog dialog;
    IniSettings settings;
    for (auto _ : state) {
        qint64 channels = 0;
        for (const QString &path : std::as_const(fx.paths)) {
            // The lookup built from the dialog and settings resolves the plan each file names; a
            // file that fails to load adds no channels, so the total then falls short of kAddFiles
            // × kValues.
            const auto loaded = TGA::loadMeasFile(path, EvalFormParts::askingPlanLookup(dialog, settings));
            channels += loaded ? loaded->channels.size() : 0;
        }
        if (channels != qint64(kAddFiles) * kValues) {
            state.SkipWithError("files not loaded");
        }
    }
    state.SetItemsProcessed(state.iterations() * kAddFiles);
}
BENCHMARK(BM_Archive_Baseline_LoadForEvaluation)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Archive_AddFolder(benchmark::State &state)
{
    AddFiles &fx = AddFiles::get();
    const QString file = fx.folder.path() + QStringLiteral("add.sqlite");
    for (auto _ : state) {
        // Opening deletes and recreates the database, so it stays outside the timing and only
        // addFolder is measured.
        state.PauseTiming();
        auto archive = openArchive(file, fx.planFolder);
        state.ResumeTiming();
        const auto summary = archive->addFolder(fx.files);
        if (!summary || summary->added != kAddFiles) {
            state.SkipWithError("folder not added");
        }
    }
    state.SetItemsProcessed(state.iterations() * kAddFiles);
}
BENCHMARK(BM_Archive_AddFolder)->Unit(benchmark::kMillisecond)->Iterations(1);

// What the database engine alone needs for the same rows: the records read
// and built beforehand, then inserted with plain statements into an archive
// of the same schema, in the same batches, each commit on the disk (the
// team archive's durability); no search terms. The floor any archive on
// this engine stands on, for the record beside the add's figure.
void BM_Archive_Baseline_BareInserts(benchmark::State &state)
{
    AddFiles &fx = AddFiles::get();
    // The records are read and built with the same plans before timing, so the loop below times
    // the inserts alone; the dereference expects every file to give a record.
    const PlanShelf plans(fx.planFolder);
    QVector<ArchiveRecord> records;
    records.reserve(fx.paths.size());
    for (const QString &path : std::as_const(fx.paths)) {
        records << *ArchiveRecords::fromFile(path, plans);
    }
    const QString file = fx.folder.path() + QStringLiteral("bare.sqlite");
    const QString connection = QStringLiteral("bare-inserts");
    for (auto _ : state) {
        state.PauseTiming();
        // Opening and releasing the archive leaves an empty database with the archive's own schema
        // and closes the archive's connection before the plain one opens the file.
        openArchive(file, fx.planFolder).reset(); // the archive's schema, made by the archive
        {
            // The block ends before removeDatabase so the database handle and both queries are
            // gone by then; Qt needs a connection's handles released before it is removed.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(file);
            db.open();
            QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous=FULL"));
            QSqlQuery measurement(db);
            // 27 "?, " plus a closing "?" make 28 placeholders, one per value bound below in the
            // measurement table's column order; a change in that table's columns must change both.
            measurement.prepare(QStringLiteral("INSERT INTO measurement VALUES (") + QStringLiteral("?, ").repeated(27)
                                + QStringLiteral("?)"));
            QSqlQuery content(db);
            content.prepare(QStringLiteral("INSERT INTO measurement_file VALUES (?, ?)"));
            state.ResumeTiming();
            // Batches of 200 rows, one transaction each: 10 000 records give 50 commits, and min()
            // bounds the last batch when the count is not a multiple of 200.
            for (qsizetype first = 0; first < records.size(); first += 200) {
                db.transaction();
                for (qsizetype i = first; i < std::min<qsizetype>(first + 200, records.size()); ++i) {
                    const ArchiveRecord &r = records[i];
                    // Values follow the measurement columns: record i pairs with fx.paths[i]
                    // because records were built in path order; the time stamp is fixed, and
                    // lower-case copies of name, street, town and last name fill their own
                    // columns.
                    for (const QVariant &v : {QVariant(r.sha256), QVariant(r.name), QVariant(r.street),
                                              QVariant(r.houseNo), QVariant(r.flatNo), QVariant(r.postCode),
                                              QVariant(r.town), QVariant(r.remarks), QVariant(r.firstName),
                                              QVariant(r.lastName), QVariant(r.planName), QVariant(r.dateText),
                                              QVariant(r.date.toJulianDay()), QVariant(r.storedUnit),
                                              QVariant(r.orderedUnit), QVariant(r.mode), QVariant(r.valueCount),
                                              QVariant(int(r.measured)), QVariant(int(r.planFound)),
                                              QVariant(r.pointKey()), QVariant(ArchiveRecords::encodeLevels(r.levels)),
                                              QVariant(fx.paths[i]), QVariant(QStringLiteral("2026-12-14T00:00:00Z")),
                                              QVariant(r.name.toLower()), QVariant(r.street.toLower()),
                                              QVariant(r.town.toLower()), QVariant(r.lastName.toLower()),
                                              QVariant(r.planName)}) {
                        measurement.addBindValue(v);
                    }
                    content.addBindValue(r.sha256);
                    content.addBindValue(r.content);
                    if (!measurement.exec() || !content.exec()) {
                        state.SkipWithError("insert failed");
                    }
                }
                db.commit();
            }
            // Pausing before the block closes keeps the connection's close and removeDatabase out
            // of the figure; the ResumeTiming after them pairs with the PauseTiming at the top of
            // the next pass.
            state.PauseTiming();
        }
        QSqlDatabase::removeDatabase(connection);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kAddFiles);
}
BENCHMARK(BM_Archive_Baseline_BareInserts)->Unit(benchmark::kMillisecond)->Iterations(1);

// Peak memory above the start while adding the first N of the files.
void BM_Archive_AddMemory(benchmark::State &state)
{
    AddFiles &fx = AddFiles::get();
    // The part folder holds links to the first n files, named without zero padding, and is made
    // only when missing, so a later run reuses it as it stands.
    const int n = int(state.range(0));
    const QString part = fx.folder.path() + QStringLiteral("Messdaten/teil%1").arg(n);
    if (!QFileInfo::exists(part)) {
        QDir().mkpath(part);
        for (int i = 0; i < n; ++i) {
            QFile::link(fx.paths[i], part + QStringLiteral("/m%1.mwd").arg(i));
        }
    }
    const QString file = fx.folder.path() + QStringLiteral("memory.sqlite");
    qint64 growth = 0;
    for (auto _ : state) {
        auto archive = openArchive(file, fx.planFolder);
        // The start is taken after the archive is open, so its opening is not counted as growth.
        const qint64 start = residentKiB();
        qint64 peak = start;
        // The progress callback samples memory every 100 files and returns true to let the add go
        // on; the sample after addFolder covers the end.
        const auto summary = archive->addFolder(part, [&](qint64 done, qint64, const QString &) {
            if (done % 100 == 0) {
                peak = std::max(peak, residentKiB());
            }
            return true;
        });
        peak = std::max(peak, residentKiB());
        if (!summary || summary->added + summary->alreadyIn != n) {
            state.SkipWithError("folder not added");
        }
        growth = peak - start;
    }
    state.counters["rss_growth_kB"] = double(growth);
}
BENCHMARK(BM_Archive_AddMemory)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Archives of 10 000 and 100 000 measurements of 10 values: 1 000 and
// 10 000 points, each on 10 dates. Made once.
struct SearchArchives
{
    BenchFolder folder;
    QString planFolder = folder.path() + QStringLiteral("Kanaleinteilung/");
    QVector<QStringList> plan = installedPlan(planFolder);
    std::unique_ptr<MeasArchive> small, large;
    QString historyKey;
    QStringList historyFiles;

    // Folder a holds files 0 to 9 999 (points 0 to 999) and b files 10 000 to 99 999 (points 1 000
    // to 9 999); the small archive gets a, the large one a and b, so point 42 has the same ten
    // measurements in both.
    SearchArchives()
    {
        const QString a = folder.path() + QStringLiteral("Messdaten/a");
        const QString b = folder.path() + QStringLiteral("Messdaten/b");
        writeFiles(a, 0, 10000, plan, 10);
        writeFiles(b, 10000, 90000, plan, 10);
        small = openArchive(folder.path() + QStringLiteral("klein.sqlite"), planFolder);
        large = openArchive(folder.path() + QStringLiteral("gross.sqlite"), planFolder);
        small->addFolder(a);
        large->addFolder(a);
        large->addFolder(b);
        // One point measured on 100 dates, with 100 values each.
        const QString h = folder.path() + QStringLiteral("Messdaten/verlauf");
        QDir().mkpath(h);
        for (int d = 0; d < 100; ++d) {
            const QString path = h + QStringLiteral("/r%1.mwd").arg(d);
            writeFile(path, QStringLiteral("Rathaus"), QStringLiteral("Musterstadt"), QDate(2000, 1, 1).addDays(d * 30),
                      planValues(plan, kValues, d));
            historyFiles << path;
        }
        small->addFolder(h);
        // Built from the fields writeFile puts in the header, with house number, flat number and
        // post code empty because writeFile sets none of them.
        historyKey = ArchiveRecords::pointKey(QStringLiteral("Rathaus"), QStringLiteral("Hauptstraße"), QString(),
                                              QString(), QString(), QStringLiteral("Musterstadt"));
    }
    static SearchArchives &get()
    {
        static SearchArchives fx;
        return fx;
    }
};

void searchIn(benchmark::State &state, MeasArchive &archive)
{
    ArchiveQuery q;
    // Lower case, as in the archive's lower-cased name column; from 1 Jan 2000 covers every date
    // written, the latest 270 days later.
    q.point = QStringLiteral("punkt 000042");
    q.from = QDate(2000, 1, 1);
    for (auto _ : state) {
        const auto found = archive.search(q);
        // Point 42 is files 420 to 429, so ten entries are expected in both archives; on a
        // mismatch the loop stops at once.
        if (!found || found->entries.size() != kDatesPerPoint) {
            state.SkipWithError("search did not find the point's ten measurements");
            break;
        }
    }
}

void BM_Archive_Search_10000(benchmark::State &state)
{
    searchIn(state, *SearchArchives::get().small);
}
BENCHMARK(BM_Archive_Search_10000)->Unit(benchmark::kMicrosecond);

void BM_Archive_Search_100000(benchmark::State &state)
{
    searchIn(state, *SearchArchives::get().large);
}
BENCHMARK(BM_Archive_Search_100000)->Unit(benchmark::kMicrosecond);

QStringList historyChannels(const QVector<QStringList> &plan)
{
    // The names in column 1 of plan rows 1 and 40, so the plan needs at least 41 rows.
    return {plan[1].value(1), plan[40].value(1)};
}

void BM_Archive_Baseline_ReadHistoryFiles(benchmark::State &state)
{
    SearchArchives &fx = SearchArchives::get();
    const QStringList channels = historyChannels(fx.plan);
    const QString unit = TGA::LevelUnitName(1);
    for (auto _ : state) {
        qint64 found = 0;
        for (const QString &path : std::as_const(fx.historyFiles)) {
            TMeasFile file;
            MFFM::ReadWholeMeasFile(path, file);
            // Groups the file's values into the plan's channels; each entry's firstValue indexes
            // file.values, and only the two history channels are counted.
            for (const TEvalChannel &e : TGA::BuildChannelEntries(file.values, fx.plan)) {
                if (channels.contains(e.name)) {
                    const TMeasValue &v = file.values[e.firstValue];
                    found += TGA::LevelTenths(unit, unit, v.level, v.levelOffset) != 0;
                }
            }
        }
        // Two channels on each of 100 dates give 200 levels; fewer means a channel was missing or
        // its level came out as 0.
        if (found != 200) {
            state.SkipWithError("levels not found");
        }
    }
}
BENCHMARK(BM_Archive_Baseline_ReadHistoryFiles)->Unit(benchmark::kMicrosecond);

void BM_Archive_History100Dates(benchmark::State &state)
{
    SearchArchives &fx = SearchArchives::get();
    const QStringList channels = historyChannels(fx.plan);
    for (auto _ : state) {
        const auto history = fx.small->history(fx.historyKey, channels);
        // Expects one row per date and a level in the second channel on the last date; a failure
        // stops the loop.
        if (!history || history->rows.size() != 100 || history->rows.last().levels[1].isEmpty()) {
            state.SkipWithError("history not read");
            break;
        }
    }
}
BENCHMARK(BM_Archive_History100Dates)->Unit(benchmark::kMicrosecond);

} // namespace
